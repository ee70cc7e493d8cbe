#pragma once
// The field registry: every component type declares its scene-data fields,
// its shared (static) state and its public operations once, in a static
// Describe(TypeBuilder<T>&). That one declaration is used to load scene data,
// to build template copies, to print the state dump and to call operations by
// name (buttons, slider notifications, animation events, scenarios).
//
//   class Coin : public Behaviour {
//    public:
//     float value = 1;
//     static int collected;
//     void Collect();
//     static void Describe(TypeBuilder<Coin>& t) {
//       t.field("value", &Coin::value).shared("collected", &Coin::collected)
//        .op("Collect", &Coin::Collect);
//     }
//   };
//   FH_REGISTER(Coin)   // in Coin.cpp
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Object.h"

namespace fh {

using json = nlohmann::ordered_json;

// A scene-data error: names the file, the object and the field.
class DataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a field loader can ask of the file being loaded.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  // Object with the given id in the same scene or template copy; fails with
  // a DataError when there is none.
  virtual GameObject* object(const std::string& id) = 0;
  // Checks that an asset exists (relative path under assets/) and returns
  // its path; fails with a DataError when it does not.
  virtual std::string asset(const std::string& path) = 0;
  // Checks a template asset (and what it names in turn); fails when broken.
  virtual void checkTemplate(const std::string& path) { (void)path; }
  // Throws a DataError naming the current file, object and field.
  [[noreturn]] virtual void fail(const std::string& message) = 0;
};

// Loading and dumping of one field value type. Specialise for new types.
template <class V, class Enable = void>
struct FieldTraits;

struct FieldInfo {
  std::string name;
  std::function<void(Component&, const json&, LoadContext&)> load;  // may be empty: dump only
  std::function<json(const Component&)> dump;
};

struct OpInfo {
  std::string name;
  std::function<void(Component&)> call;
};

struct SharedInfo {
  std::string name;
  std::function<json()> dump;
  std::function<void()> reset;  // back to the value at program start
};

class TypeInfo {
 public:
  std::string name;
  std::type_index cppType{typeid(void)};
  int index = 0;  // order of registration: 0, 1, 2, ...
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  std::vector<SharedInfo> shared;
  // What a component of the class tells a reader of the game's own (the
  // autopilot's read model) about itself, by the reader's type.
  std::map<std::type_index, std::function<void(const Component&, void*)>> tells;
  // Whether the class has its own hooks for persist reports and for leaving
  // the camera's view: behaviours that keep Behaviour's empty ones are not
  // called for each touching pair and tick, nor watched by the view test.
  bool hearsTriggerPersist = true;
  bool hearsCollisionPersist = true;
  bool hearsLeftView = true;
  // The same for the tick hooks: a pass over the behaviours skips those
  // whose class keeps the empty one (a pile of pickups ticks for nothing).
  bool hearsTick = true;
  bool hearsLateTick = true;
  bool hearsPhysicsTick = true;

  const FieldInfo* field(const std::string& n) const;
  const OpInfo* op(const std::string& n) const;
  std::unique_ptr<Component> make() const;  // a fresh component with its type set
  json dump(const Component& c) const;
};

class Registry {
 public:
  static Registry& Get();
  TypeInfo& add(const std::string& name, std::type_index t);
  const TypeInfo* find(const std::string& name) const;
  const TypeInfo* find(std::type_index t) const;
  template <class T> const TypeInfo& of() const {
    auto* ti = find(std::type_index(typeid(T)));
    if (!ti) throw std::logic_error(std::string("component type not registered: ") + typeid(T).name());
    return *ti;
  }
  const std::vector<std::unique_ptr<TypeInfo>>& types() const { return types_; }

  // Shared state of all classes, {"ClassName": {"field": value}}.
  json DumpShared() const;
  // Puts every shared field back to its value at program start. Tests only.
  void ResetShared() const;

 private:
  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::map<std::string, TypeInfo*> byName_;
  std::map<std::type_index, TypeInfo*> byType_;
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& ti) : ti_(ti) {}

  // A scene-data field that is loaded, copied and dumped.
  template <class C, class V>
  TypeBuilder& field(const std::string& name, V C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    ti_.fields.push_back(FieldInfo{
        name,
        [member](Component& c, const json& j, LoadContext& ctx) {
          FieldTraits<V>::load(static_cast<T&>(c).*member, j, ctx);
        },
        [member](const Component& c) { return FieldTraits<V>::dump(static_cast<const T&>(c).*member); }});
    return *this;
  }
  // A value shown in the state dump only (not loadable).
  TypeBuilder& state(const std::string& name, std::function<json(const T&)> fn) {
    ti_.fields.push_back(FieldInfo{name, nullptr, [fn](const Component& c) { return fn(static_cast<const T&>(c)); }});
    return *this;
  }
  // A field with its own loader and dump.
  TypeBuilder& custom(const std::string& name, std::function<void(T&, const json&, LoadContext&)> load,
                      std::function<json(const T&)> dump) {
    ti_.fields.push_back(FieldInfo{
        name, [load](Component& c, const json& j, LoadContext& ctx) { load(static_cast<T&>(c), j, ctx); },
        [dump](const Component& c) { return dump(static_cast<const T&>(c)); }});
    return *this;
  }
  // A process-wide static of the class.
  template <class V>
  TypeBuilder& shared(const std::string& name, V* staticField) {
    V initial = *staticField;
    ti_.shared.push_back(SharedInfo{name, [staticField] { return FieldTraits<V>::dump(*staticField); },
                                    [staticField, initial] { *staticField = initial; }});
    return *this;
  }
  // What a component tells a reader of type R about itself (see Tell).
  template <class R>
  TypeBuilder& tells(std::function<void(const T&, R&)> fn) {
    ti_.tells[std::type_index(typeid(R))] = [fn](const Component& c, void* r) {
      fn(static_cast<const T&>(c), *static_cast<R*>(r));
    };
    return *this;
  }
  // A public operation without arguments, callable by name.
  template <class C>
  TypeBuilder& op(const std::string& name, void (C::*fn)()) {
    static_assert(std::is_base_of_v<C, T>);
    ti_.ops.push_back(OpInfo{name, [fn](Component& c) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }

 private:
  TypeInfo& ti_;
};

namespace registry_detail {
// A class has its own hook when the hook's member pointer is not Behaviour's.
// A hook that cannot be named here (private, overloaded) counts as its own.
#define FH_OWN_HOOK(NAME, HOOK, TYPE)                                                                     \
  template <class T, class = void>                                                                       \
  struct NAME : std::true_type {};                                                                       \
  template <class T>                                                                                     \
  struct NAME<T, std::void_t<decltype(&T::HOOK)>>                                                        \
      : std::bool_constant<!std::is_same_v<decltype(&T::HOOK), TYPE>> {};
FH_OWN_HOOK(OwnTriggerPersist, OnTriggerPersist, void (Behaviour::*)(const Contact&))
FH_OWN_HOOK(OwnCollisionPersist, OnCollisionPersist, void (Behaviour::*)(const Contact&))
FH_OWN_HOOK(OwnLeftView, OnLeftView, void (Behaviour::*)())
FH_OWN_HOOK(OwnTick, OnTick, void (Behaviour::*)())
FH_OWN_HOOK(OwnLateTick, OnLateTick, void (Behaviour::*)())
FH_OWN_HOOK(OwnPhysicsTick, OnPhysicsTick, void (Behaviour::*)())
#undef FH_OWN_HOOK
}  // namespace registry_detail

template <class T>
struct Registrar {
  explicit Registrar(const char* name) {
    TypeInfo& ti = Registry::Get().add(name, std::type_index(typeid(T)));
    if constexpr (!std::is_abstract_v<T>) ti.create = [] { return std::unique_ptr<Component>(new T()); };
    if constexpr (std::is_base_of_v<Behaviour, T>) {
      ti.hearsTriggerPersist = registry_detail::OwnTriggerPersist<T>::value;
      ti.hearsCollisionPersist = registry_detail::OwnCollisionPersist<T>::value;
      ti.hearsLeftView = registry_detail::OwnLeftView<T>::value;
      ti.hearsTick = registry_detail::OwnTick<T>::value;
      ti.hearsLateTick = registry_detail::OwnLateTick<T>::value;
      ti.hearsPhysicsTick = registry_detail::OwnPhysicsTick<T>::value;
    } else {
      ti.hearsTriggerPersist = ti.hearsCollisionPersist = ti.hearsLeftView = false;
      ti.hearsTick = ti.hearsLateTick = ti.hearsPhysicsTick = false;
    }
    TypeBuilder<T> b(ti);
    T::Describe(b);
  }
};

#define FH_REGISTER(T) static ::fh::Registrar<T> fh_registrar_##T(#T);

// Lets the component tell the reader what its class declared with tells<R>;
// false when the class tells a reader of that type nothing.
template <class R>
bool Tell(const Component& c, R& reader) {
  const auto& tells = c.type().tells;
  auto it = tells.find(std::type_index(typeid(R)));
  if (it == tells.end()) return false;
  it->second(c, &reader);
  return true;
}

template <class T>
T* GameObject::AddComponent() {
  return static_cast<T*>(AddComponent(Registry::Get().of<T>()));
}

// ---- field traits for the basic types ----

// A JSON number that a float holds (finite, within +-3.4e38); a larger one
// would turn into infinity on the way in.
inline bool FitsFloat(const json& j) {
  if (!j.is_number()) return false;
  double d = j.get<double>();
  return d >= -std::numeric_limits<float>::max() && d <= std::numeric_limits<float>::max();
}
inline void CheckFloat(const json& j, LoadContext& ctx) {
  if (j.is_number() && !FitsFloat(j)) ctx.fail("number out of range: " + j.dump());
}

template <>
struct FieldTraits<bool> {
  static void load(bool& v, const json& j, LoadContext& ctx) {
    if (!j.is_boolean()) ctx.fail("expected true or false");
    v = j.get<bool>();
  }
  static json dump(bool v) { return v; }
};

template <>
struct FieldTraits<int> {
  static void load(int& v, const json& j, LoadContext& ctx) {
    if (!j.is_number_integer()) ctx.fail("expected an integer");
    if (j.is_number_unsigned() ? j.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<int>::max())
                               : j.get<std::int64_t>() < std::numeric_limits<int>::min() ||
                                     j.get<std::int64_t>() > std::numeric_limits<int>::max())
      ctx.fail("number out of range for a 32-bit integer: " + j.dump());
    v = j.get<int>();
  }
  static json dump(int v) { return v; }
};

template <>
struct FieldTraits<float> {
  static void load(float& v, const json& j, LoadContext& ctx) {
    if (!j.is_number()) ctx.fail("expected a number");
    CheckFloat(j, ctx);
    v = j.get<float>();
  }
  static json dump(float v) { return v; }
};

template <>
struct FieldTraits<std::string> {
  static void load(std::string& v, const json& j, LoadContext& ctx) {
    if (!j.is_string()) ctx.fail("expected a string");
    v = j.get<std::string>();
  }
  static json dump(const std::string& v) { return v; }
};

template <>
struct FieldTraits<Vec3> {
  static void load(Vec3& v, const json& j, LoadContext& ctx) {
    if (!j.is_array() || j.size() < 2 || j.size() > 3) ctx.fail("expected [x, y] or [x, y, z]");
    for (auto& e : j) {
      if (!e.is_number()) ctx.fail("expected numbers in [x, y, z]");
      CheckFloat(e, ctx);
    }
    v = Vec3(j[0].get<float>(), j[1].get<float>(), j.size() > 2 ? j[2].get<float>() : 0.0f);
  }
  static json dump(const Vec3& v) { return json::array({v.x, v.y, v.z}); }
};

template <>
struct FieldTraits<Vec2> {
  static void load(Vec2& v, const json& j, LoadContext& ctx) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) ctx.fail("expected [x, y]");
    CheckFloat(j[0], ctx);
    CheckFloat(j[1], ctx);
    v = Vec2(j[0].get<float>(), j[1].get<float>());
  }
  static json dump(const Vec2& v) { return json::array({v.x, v.y}); }
};

// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldTraits<Color> {
  static void load(Color& v, const json& j, LoadContext& ctx);
  static json dump(const Color& v) { return json::array({v.r, v.g, v.b, v.a}); }
};

// How the state dump prints a reference to an object (or to one of its
// components): {"name": ..., "id": ...}, the id telling apart objects that
// share a name; null when empty or once the object has been removed.
inline json DumpReference(const GameObject* o) {
  if (!o) return nullptr;
  return json{{"name", o->name}, {"id", o->id()}};
}

// A reference to an object of the same file, by its id (or name).
template <>
struct FieldTraits<Ref<GameObject>> {
  static void load(Ref<GameObject>& v, const json& j, LoadContext& ctx) {
    if (j.is_null()) { v.reset(); return; }
    if (!j.is_string()) ctx.fail("expected an object id");
    v = ctx.object(j.get<std::string>());
  }
  static json dump(const Ref<GameObject>& v) { return DumpReference(v.get()); }
};

// A reference to a component: the id of the object that carries it.
template <class T>
struct FieldTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static void load(Ref<T>& v, const json& j, LoadContext& ctx) {
    if (j.is_null()) { v.reset(); return; }
    if (!j.is_string()) ctx.fail("expected an object id");
    GameObject* o = ctx.object(j.get<std::string>());
    T* c = o->GetComponent<T>();
    if (!c) ctx.fail("object '" + o->name + "' has no " + Registry::Get().of<T>().name);
    v = c;
  }
  static json dump(const Ref<T>& v) { return DumpReference(v ? &v->gameObject() : nullptr); }
};

template <class V>
struct FieldTraits<std::vector<V>> {
  static void load(std::vector<V>& v, const json& j, LoadContext& ctx) {
    if (!j.is_array()) ctx.fail("expected a list");
    v.clear();
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) FieldTraits<V>::load(v[i], j[i], ctx);
  }
  static json dump(const std::vector<V>& v) {
    json a = json::array();
    for (auto& e : v) a.push_back(FieldTraits<V>::dump(e));
    return a;
  }
};

}  // namespace fh
