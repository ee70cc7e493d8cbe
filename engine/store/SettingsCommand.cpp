/*
 * Runs one settings action from the command line and turns its outcome into an exit status. The
 * arguments, a new value and an import code are checked first, because merely constructing the
 * SettingsStore can already change the disk. Reading actions then print from the store's values
 * and return, while set and delete change the values in memory and rely on Finish to write them.
 * Messages go to err and results to out, so that output can be piped.
 */
#include "engine/store/SettingsCommand.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/store/ProgressCode.h"
#include "engine/store/SettingsStore.h"

namespace fh {

namespace {

constexpr const char* kUsage =
    "usage: fourheroes settings list\n"
    "       fourheroes settings get KEY\n"
    "       fourheroes settings set KEY int|float|string VALUE\n"
    "       fourheroes settings delete KEY\n"
    "       fourheroes settings export FILE      (the progress as a code; - for standard output)\n"
    "       fourheroes settings import FILE      (replaces the progress with the code in FILE)\n"
    "       (add --profile DIR to use another profile directory)\n";

// Shortest text that reads back as the same value.
std::string FormatFloat(float f) {
  // to_chars picks the fewest digits that identify the float, so 0.1f prints as 0.1 and not as the
  // longer decimal of its double. It writes no terminating zero, hence the string is built up to
  // res.ptr.
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, f);
  return std::string(buf, res.ptr);
}

struct Printed {
  const char* type;
  std::string text;
};

Printed Print(const SettingsStore::Value& v) {
  if (const int* i = std::get_if<int>(&v)) return {"int", std::to_string(*i)};
  if (const float* f = std::get_if<float>(&v)) return {"float", FormatFloat(*f)};
  return {"string", std::get<std::string>(v)};
}

template <class T>
bool ParseWhole(const std::string& s, T& out) {
  // from_chars stops at the first character it cannot use, so the end must be checked too: "12x"
  // parses 12 but leaves the x and is refused. Empty text, a leading plus sign and an int such as
  // 3000000000 fail as well.
  const char* end = s.data() + s.size();
  auto res = std::from_chars(s.data(), end, out);
  return res.ec == std::errc() && res.ptr == end;
}

// Well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF):
// the game shows these strings and the state dump prints them as JSON.
bool IsUtf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // n is the number of continuation bytes the lead byte announces. For C3 A9, n is 1 and cp
    // starts as 3; the second byte adds its low six bits, (3 << 6) | 0x29 = 0xE9.
    int n = c < 0x80 ? 0 : (c & 0xe0) == 0xc0 ? 1 : (c & 0xf0) == 0xe0 ? 2 : (c & 0xf8) == 0xf0 ? 3 : -1;
    if (n < 0 || i + static_cast<size_t>(n) >= s.size()) return false;
    unsigned cp = n == 0 ? c : n == 1 ? c & 0x1f : n == 2 ? c & 0x0f : c & 0x07;
    for (int k = 1; k <= n; ++k) {
      if (i + k >= s.size()) return false;
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xc0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3f);
    }
    // The smallest code point that needs n continuation bytes. C0 80 decodes to 0, which is below
    // kMin[1] = 0x80, so this overlong form is refused.
    static const unsigned kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
    i += static_cast<size_t>(n) + 1;
  }
  return true;
}

int Usage(std::ostream& err, const std::string& problem) {
  err << "fourheroes settings: " << problem << "\n" << kUsage;
  return 2;
}

}  // namespace

int RunSettingsCommand(const std::vector<std::string>& args, const std::string& profileDir) {
  return RunSettingsCommand(args, profileDir, std::cout, std::cerr);
}

int RunSettingsCommand(const std::vector<std::string>& args, const std::string& profileDir, std::ostream& out,
                       std::ostream& err) {
  if (args.empty()) return Usage(err, "missing action");
  const std::string& action = args[0];
  // want counts the action word itself, and 0 marks an unknown action. The message below takes one
  // off both numbers: "set volume int" has three words, so it reports 3 arguments wanted and 2
  // given.
  size_t want = action == "list"                                                          ? 1
                : action == "get" || action == "delete" || action == "export" || action == "import" ? 2
                : action == "set"                                                           ? 4
                                                                                            : 0;
  if (want == 0) return Usage(err, "unknown action \"" + action + "\"");
  if (args.size() != want)
    return Usage(err, "\"" + action + "\" takes " + std::to_string(want - 1) + " argument(s), got " +
                          std::to_string(args.size() - 1));
  if (profileDir.empty()) return Usage(err, "no profile directory");

  // Check the new value before touching the store.
  SettingsStore::Value value;
  if (action == "set") {
    const std::string& key = args[1];
    const std::string& type = args[2];
    const std::string& text = args[3];
    if (key.empty()) return Usage(err, "empty key");
    if (!IsUtf8(key)) return Usage(err, "the key is not valid UTF-8 text");
    if (type == "int") {
      int i;
      if (!ParseWhole(text, i)) return Usage(err, "\"" + text + "\" is not a 32-bit int (key \"" + key + "\")");
      value = i;
    } else if (type == "float") {
      float f;
      // from_chars also accepts "inf" and "nan", so these parse and have to be refused separately.
      if (!ParseWhole(text, f) || !std::isfinite(f))
        return Usage(err, "\"" + text + "\" is not a finite float (key \"" + key + "\")");
      value = f;
    } else if (type == "string") {
      if (!IsUtf8(text)) return Usage(err, "the value is not valid UTF-8 text (key \"" + key + "\")");
      value = text;
    } else {
      return Usage(err, "unknown type \"" + type + "\" (use int, float or string)");
    }
  }

  std::string code;
  if (action == "import") {
    std::ifstream in(args[1], std::ios::binary);
    std::stringstream text;
    if (in) text << in.rdbuf();
    // An empty file sets the fail bit on text, not on in, so it passes this check and
    // ReadProgressCode gets an empty code to judge.
    if (!in) return Usage(err, "cannot read \"" + args[1] + "\"");
    code = text.str();
    // This parse is only a check and its values are dropped; ImportProgress gets the code itself
    // once the store is open.
    std::map<std::string, SettingsStore::Value> values;
    std::string why;
    if (!ReadProgressCode(code, values, why)) {
      err << "fourheroes settings: " << args[1] << ": " << why << "; nothing was changed\n";
      return 2;
    }
  }

  // Opening creates a missing directory and database and merges a side file, even for list and
  // get. Refusals that need no store therefore come before this line.
  SettingsStore store(profileDir);
  if (action == "export") {
    const std::string text = ExportProgress(store) + "\n";
    if (args[1] == "-") {
      out << text;
      return 0;
    }
    std::ofstream file(args[1], std::ios::binary | std::ios::trunc);
    file << text;
    // A write error may show only when the buffer is flushed, so the flush has to come before the
    // test of file.
    file.flush();
    if (!file) {
      err << "fourheroes settings: could not write " << args[1] << "\n";
      return 1;
    }
    return 0;
  }
  if (action == "import") {
    std::string why;
    if (!ImportProgress(store, code, why)) {
      err << "fourheroes settings: " << why << "\n";
      return 1;
    }
    return 0;
  }
  if (action == "list") {
    for (const auto& [key, v] : store.values()) {
      Printed p = Print(v);
      out << key << '\t' << p.type << '\t' << p.text << '\n';
    }
    return 0;
  }
  const std::string& key = args[1];
  if (action == "get") {
    auto it = store.values().find(key);
    if (it == store.values().end()) {
      err << "fourheroes settings: no key \"" << key << "\" in " << store.path() << "\n";
      return 2;
    }
    out << Print(it->second).text << '\n';
    return 0;
  }
  // Tested before the value branches, because no value was parsed for delete and they would store
  // a default one.
  if (action == "delete") {
    // DeleteKey does nothing for a missing key, so the mistake would otherwise end as a success.
    if (!store.HasKey(key)) {
      err << "fourheroes settings: no key \"" << key << "\" in " << store.path() << "\n";
      return 2;
    }
    store.DeleteKey(key);
  } else if (const int* i = std::get_if<int>(&value)) {
    store.SetInt(key, *i);
  } else if (const float* f = std::get_if<float>(&value)) {
    store.SetFloat(key, *f);
  } else {
    store.SetString(key, std::get<std::string>(value));
  }
  // The exit status tells whether the change is in the store when the
  // command ends: Finish waits out a lock as patiently as opening did.
  if (!store.Finish()) {
    err << "fourheroes settings: could not write " << store.path();
    std::error_code ec;
    // Finish returns false even when the side file was written, since the store itself still lacks
    // the change. Writing that file can fail too, so it must exist before the message promises
    // anything.
    if (store.waitingForLock() && std::filesystem::exists(store.sidePath(), ec))
      err << " (locked by another process); the change is kept in " << store.sidePath()
          << " and saved at the next start";
    err << "\n";
    return 1;
  }
  return 0;
}

}  // namespace fh
