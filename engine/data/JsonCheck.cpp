/*
 * Parses JSON text and turns the library's exceptions into a DataError that names the file. When a
 * number is out of range, the text is parsed a second time through Locator, which tracks the open
 * objects and lists and stops at that number. Whatever is on its stack then gives the object,
 * field and path for the message.
 */
#include "engine/data/JsonCheck.h"

#include <vector>

namespace fh {

namespace {

// Follows the parse, keeping the path to the current value, so that a
// number the parser refuses can be named the way the loaders name fields.
class Locator : public nlohmann::json_sax<json> {
 public:
  // One open object or list. The name and type are those read so far, so a "name" that follows the
  // bad number in its object is not reported.
  struct Level {
    bool array = false;
    size_t index = 0;
    std::string key, name, type;
  };
  std::vector<Level> stack;
  std::string token, message;

  bool null() override { return value(); }
  bool boolean(bool) override { return value(); }
  bool number_integer(number_integer_t) override { return value(); }
  bool number_unsigned(number_unsigned_t) override { return value(); }
  bool number_float(number_float_t, const string_t&) override { return value(); }
  bool string(string_t& s) override {
    if (!stack.empty() && !stack.back().array) {
      if (stack.back().key == "name") stack.back().name = s;
      if (stack.back().key == "type") stack.back().type = s;
    }
    return value();
  }
  bool binary(binary_t&) override { return value(); }
  bool start_object(std::size_t) override {
    stack.push_back({});
    return true;
  }
  bool key(string_t& k) override {
    stack.back().key = k;
    return true;
  }
  bool end_object() override {
    // Popped first, so that value() counts the closed object as an element of the list around it.
    stack.pop_back();
    return value();
  }
  bool start_array(std::size_t) override {
    stack.push_back({true, 0, {}, {}, {}});
    return true;
  }
  bool end_array() override {
    stack.pop_back();
    return value();
  }
  bool parse_error(std::size_t, const std::string& last, const nlohmann::detail::exception& ex) override {
    // Returning false ends the parse with the stack still describing where the refused token
    // stands.
    token = last;
    message = ex.what();
    return false;
  }

  // "object 'A/B': field 'Type.key'", the way scene errors read, plus the
  // JSON path for files without named objects.
  std::string Describe() const {
    // For a component of type "Gun" in object "Hero" whose "speed" is 1e400, this gives object
    // 'Hero', field 'Gun.speed' and a path such as /objects/0/components/0/speed.
    std::string objects, pointer, field;
    for (const Level& l : stack) {
      if (l.array) {
        pointer += "/" + std::to_string(l.index);
        continue;
      }
      if (!l.name.empty()) objects += (objects.empty() ? "" : "/") + l.name;
      pointer += "/" + l.key;
    }
    if (!stack.empty() && !stack.back().array) {
      const Level& l = stack.back();
      field = l.type.empty() ? l.key : l.type + "." + l.key;
    } else if (!stack.empty()) {
      // A list element: name the list's field.
      for (size_t i = stack.size(); i-- > 0;)
        if (!stack[i].array) {
          // The nearest enclosing object supplies the key, so a number in nested lists still names
          // the field that holds them.
          field = stack[i].key;
          break;
        }
    }
    std::string out;
    if (!objects.empty()) out += ": object '" + objects + "'";
    if (!field.empty()) out += ": field '" + field + "'";
    return out + ": number out of range: " + token + " (at " + (pointer.empty() ? "/" : pointer) + ")";
  }

 private:
  bool value() {
    // Counts finished elements, which makes index the position of the element being read: in [0,
    // 1e400] it is 1 at the bad number.
    if (!stack.empty() && stack.back().array) ++stack.back().index;
    return true;
  }
};

}  // namespace

json ParseJsonText(const std::string& text, const std::string& where) {
  try {
    return json::parse(text);
  } catch (const json::parse_error& e) {
    throw DataError(where + ": bad JSON: " + e.what());
  } catch (const json::out_of_range&) {
    Locator loc;
    json::sax_parse(text, &loc);
    throw DataError(where + loc.Describe());
  } catch (const json::exception& e) {
    throw DataError(where + ": bad JSON: " + e.what());
  }
}

}  // namespace fh
