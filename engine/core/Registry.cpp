/*
 * Keeps the process-wide table of component types and turns a type's name into a working
 * component. Registrars call add while static objects are being initialised, then fill in the
 * returned TypeInfo; loading and dumping later find it by name or C++ type and go through its
 * stored functions. The colour loader at the end serves those same field functions.
 */
#include "engine/core/Registry.h"

#include <cstdio>

#include "engine/core/Contact.h"

namespace fh {

const std::string& Contact::tag() const {
  // Static, so the returned reference stays valid when there is no other object.
  static const std::string none;
  return other ? other->tag : none;
}

const FieldInfo* TypeInfo::field(const std::string& n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OpInfo* TypeInfo::op(const std::string& n) const {
  for (auto& o : ops)
    if (o.name == n) return &o;
  return nullptr;
}

std::unique_ptr<Component> TypeInfo::make() const {
  if (!create) throw std::logic_error("component type " + name + " cannot be created (abstract)");
  auto c = create();
  // IsA looks up its memo by this index; until it is set, the index is -1 and each check costs a
  // dynamic_cast.
  c->type_ = this;
  c->typeIndex_ = index;
  return c;
}

json TypeInfo::dump(const Component& c) const {
  json j = json::object();
  j["type"] = name;
  for (auto& f : fields) j[f.name] = f.dump(c);
  return j;
}

Registry& Registry::Get() {
  // Built on first call, so registrars in other source files can use it whatever their
  // initialisation order.
  static Registry r;
  return r;
}

TypeInfo& Registry::add(const std::string& name, std::type_index t) {
  if (byName_.count(name)) {
    std::fprintf(stderr, "component type registered twice: %s\n", name.c_str());
    std::abort();
  }
  // Held by pointer so that growing types_ never moves a TypeInfo: both maps and every made
  // component keep its address.
  types_.push_back(std::make_unique<TypeInfo>());
  TypeInfo* ti = types_.back().get();
  ti->index = static_cast<int>(types_.size()) - 1;
  ti->name = name;
  ti->cppType = t;
  byName_[name] = ti;
  byType_[t] = ti;
  return *ti;
}

const TypeInfo* Registry::find(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* Registry::find(std::type_index t) const {
  auto it = byType_.find(t);
  return it == byType_.end() ? nullptr : it->second;
}

json Registry::DumpShared() const {
  json j = json::object();
  for (auto& [name, ti] : byName_) {
    if (ti->shared.empty()) continue;
    json s = json::object();
    for (auto& f : ti->shared) s[f.name] = f.dump();
    j[name] = s;
  }
  return j;
}

void Registry::ResetShared() const {
  for (auto& ti : types_)
    for (auto& f : ti->shared) f.reset();
}

namespace {
int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}
}  // namespace

void FieldTraits<Color>::load(Color& v, const json& j, LoadContext& ctx) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') ctx.fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    float ch[4] = {1, 1, 1, 1};
    // "#ff8000" has 7 characters, so i stops at 3 and alpha stays 1; green is 0x80, 128 / 255 =
    // 0.502.
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
      int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
      if (hi < 0 || lo < 0) ctx.fail("bad hex digit in colour \"" + s + "\"");
      ch[i] = (hi * 16 + lo) / 255.0f;
    }
    v = Color{ch[0], ch[1], ch[2], ch[3]};
    return;
  }
  if (!j.is_array() || j.size() < 3 || j.size() > 4) ctx.fail("expected a colour [r, g, b] or [r, g, b, a]");
  for (auto& e : j) {
    if (!e.is_number()) ctx.fail("expected numbers in a colour");
    CheckFloat(e, ctx);
  }
  v = Color{j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() > 3 ? j[3].get<float>() : 1.0f};
}

}  // namespace fh
