/*
 * Turns scene and template JSON into trees of game objects. A build first counts the objects the
 * files would make and refuses a total beyond the limit, then creates objects and components while
 * queueing their field data, and last loads the queued fields, so a reference may name an object
 * that appears later in the file. Ids are kept per file, so two copies of one template do not
 * clash. Counter and builder read parsed files from the same cache, and the queued fields point
 * into it. Faulty data ends the build with a DataError.
 */
#include "engine/data/AssetLoader.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/data/JsonCheck.h"

#ifndef FH_SOURCE_ASSETS
// Fallback when the build sets no asset folder; being relative, it depends on the working
// directory.
#define FH_SOURCE_ASSETS "assets"
#endif

namespace fh {

namespace fs = std::filesystem;

// Applied to each scene or template build separately; a total equal to the limit still passes.
int AssetLoader::maxObjectsPerLoad = 100000;

namespace {

// Ids of the objects of one file (a scene, or one template copy).
struct Scope {
  // A list per id, because duplicates are accepted while building; a reference to such an id is
  // what fails, in FileLoadContext::object.
  std::map<std::string, std::vector<GameObject*>> ids;
};

// Field data waiting for LoadFields. Nothing here is owned: the component belongs to the tree,
// data points into the loader's JSON cache and scope into the builder or its caller, so all three
// must outlive the queue.
struct PendingFields {
  Component* component;
  const json* data;
  Scope* scope;
  std::string file;
  std::string objectPath;
};

// Names from the root down, as "Boss/Arm/Hand", found by walking up the parents.
std::string PathOf(GameObject* o) {
  std::string p = o->name;
  for (Transform* t = o->transform().parent(); t; t = t->parent()) p = t->gameObject().name + "/" + p;
  return p;
}

}  // namespace

// The error position and reference scope for one file. Callers set objectPath and field as they
// move through the data, and fail() puts whatever is set at that moment into the message, so a
// stale field name would blame the wrong place.
class FileLoadContext : public LoadContext {
 public:
  FileLoadContext(AssetLoader& loader, std::string file) : loader_(loader), file_(std::move(file)) {}
  std::string objectPath, field;
  // Null while objects are being built, since the ids are still incomplete then; LoadFields sets
  // it.
  Scope* scope = nullptr;

  GameObject* object(const std::string& id) override {
    if (!scope) fail("object references are not allowed here");
    auto it = scope->ids.find(id);
    // The whole string is tried as an id first, so an id that itself contains a slash wins over
    // the path reading.
    if (it == scope->ids.end() && id.find('/') != std::string::npos) return objectBelow(id);
    if (it == scope->ids.end()) fail("no object with id '" + id + "' in this file");
    if (it->second.size() > 1)
      fail("reference '" + id + "' is ambiguous: " + std::to_string(it->second.size()) +
           " objects have that id (give them distinct \"id\"s)");
    return it->second.front();
  }
  // "id/Child/Grandchild": an object of a template copy, reached by names
  // from an object of this file.
  GameObject* objectBelow(const std::string& ref) {
    const size_t cut = ref.find('/');
    // The part before the first slash has no slash left, so this call cannot come back here. For
    // "boss/Arm/Hand" it looks up "boss", then the loop finds "Arm" below it and "Hand" below
    // that.
    GameObject* o = object(ref.substr(0, cut));
    std::string rest = ref.substr(cut + 1);
    while (true) {
      const size_t next = rest.find('/');
      const std::string part = rest.substr(0, next);
      GameObject* found = nullptr;
      // Among children of the same name the first one is taken; the ambiguity check covers ids,
      // not these names.
      for (Transform* ch : o->transform().children())
        if (ch->gameObject().name == part) { found = &ch->gameObject(); break; }
      if (!found) fail("reference '" + ref + "': no object '" + part + "' under '" + o->name + "'");
      o = found;
      if (next == std::string::npos) return o;
      rest = rest.substr(next + 1);
    }
  }
  std::string asset(const std::string& path) override {
    std::string full = loader_.Resolve(path);
    if (full.empty()) fail("asset '" + path + "' not found");
    return full;
  }
  void checkTemplate(const std::string& path) override {
    // The inner error names the place inside the template; wrapping it adds the file, object and
    // field that asked for the template.
    try {
      loader_.CheckTemplate(path);
    } catch (const DataError& e) {
      fail(std::string("template '") + path + "' is broken: " + e.what());
    }
  }
  [[noreturn]] void fail(const std::string& message) override {
    std::string where = file_;
    if (!objectPath.empty()) where += ": object '" + objectPath + "'";
    if (!field.empty()) where += ": field '" + field + "'";
    throw DataError(where + ": " + message);
  }
  const std::string& file() const { return file_; }

 private:
  AssetLoader& loader_;
  std::string file_;
};

namespace {

// Builds in two steps: BuildObject for each root, then LoadFields once. If either throws, the
// objects made so far are freed with tree.owned, so a half-built tree does not reach the caller.
class TreeBuilder {
 public:
  explicit TreeBuilder(AssetLoader& loader) : loader_(loader) {}

  // BuildObject fills owned and order, a parent before its children; the caller adds the roots.
  BuiltTree tree;

  // Builds one OBJECT (plain or template instance) under parent.
  GameObject* BuildObject(const json& j, Transform* parent, Scope& scope, const std::string& file, int depth) {
    FileLoadContext ctx(loader_, file);
    // Child nesting and template copies both add to the depth, so levels 0 to 32 are accepted
    // whichever way they are mixed.
    if (depth > 32) ctx.fail("objects nested too deeply (a template that contains itself?)");
    if (!j.is_object()) ctx.fail("expected an object description {...}");
    // A name that is not a string counts as empty here and is refused later by ApplyCommon.
    std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
    ctx.objectPath = parent ? PathOf(&parent->gameObject()) + "/" + name : name;

    GameObject* obj = nullptr;
    if (j.contains("template")) {
      if (!j["template"].is_string()) ctx.fail("\"template\" must be a path string");
      std::string tfile = AssetLoader::TemplateFile(j["template"].get<std::string>());
      // This reference is held while the nested build may add more files to the cache.
      const json& tj = JsonOrFail(tfile, ctx);
      auto inner = std::make_unique<Scope>();
      // The template's root becomes this object; no extra object is made for the instance. The
      // fresh scope keeps the template's ids apart from those of the file that copies it.
      obj = BuildObject(tj, parent, *inner, tfile, depth + 1);
      // Queued fields already point at this scope. Moving the unique_ptr leaves the scope itself
      // where it is, so those pointers stay valid until LoadFields.
      scopes_.push_back(std::move(inner));
      // Applied after the template's own values, so name, tag, pose and the like given by the
      // instance replace them.
      for (auto& [key, value] : j.items()) {
        if (key == "template" || key == "id") continue;
        if (key == "components") ctx.fail("a template instance cannot add \"components\"; use \"override\"");
        if (key == "override" || key == "children") continue;
        ApplyCommon(obj, key, value, ctx);
      }
      if (j.contains("children")) {
        // Added under the copy's root, after the template's own children;
        // their ids belong to the instance's file.
        const json& ch = j["children"];
        ctx.field = "children";
        if (!ch.is_array()) ctx.fail("\"children\" must be a list");
        ctx.field.clear();
        for (auto& cj : ch) BuildObject(cj, &obj->transform(), scope, file, depth + 1);
      }
      if (j.contains("override")) {
        // The name may have come from the template, so the path is taken again from the finished
        // object.
        ctx.objectPath = PathOf(obj);
        const json& ov = j["override"];
        if (!ov.is_object()) ctx.fail("\"override\" must map component types to field values");
        for (auto& [key, fields] : ov.items()) {
          // "Type" is a component of the copy's root; "Child/Grandchild/Type"
          // one of the object reached by those names below the root.
          ctx.field = "override." + key;
          // The last slash splits path and type: "Arm/Hand/Weapon" gives the path "Arm/Hand" and
          // the type "Weapon". The loop below then steps to "Arm", leaves "Hand" as the rest,
          // steps to it and ends with an empty rest. Children added by the instance are already in
          // place and can be reached too.
          const size_t slash = key.rfind('/');
          const std::string typeName = slash == std::string::npos ? key : key.substr(slash + 1);
          GameObject* holder = obj;
          std::string holderPath = ctx.objectPath;
          if (slash != std::string::npos) {
            std::string rest = key.substr(0, slash);
            while (!rest.empty()) {
              const size_t cut = rest.find('/');
              const std::string part = rest.substr(0, cut);
              rest = cut == std::string::npos ? "" : rest.substr(cut + 1);
              GameObject* next = nullptr;
              for (Transform* ch : holder->transform().children())
                if (ch->gameObject().name == part) { next = &ch->gameObject(); break; }
              if (!next) ctx.fail("the template '" + tfile + "' has no object '" + part + "' under '" + holder->name + "'");
              holder = next;
              holderPath += "/" + part;
            }
          }
          Component* target = nullptr;
          // Matches the exact registered name, not a base class, and takes the first when the
          // object carries several of that type.
          for (auto& c : holder->components())
            if (c->type().name == typeName) { target = c.get(); break; }
          if (!target)
            ctx.fail("object '" + holder->name + "' of the template '" + tfile + "' carries no " + typeName);
          if (!fields.is_object()) ctx.fail("must be an object of fields {\"field\": value}");
          // Queued after the template's own fields, so the override is loaded later and its value
          // stands; an outer instance's override likewise follows an inner one. The scope is that
          // of the instance's file, so references inside an override name objects of that file,
          // not of the template.
          pending_.push_back({target, &fields, &scope, file, holderPath});
        }
        ctx.field.clear();
      }
    } else {
      auto owned = std::make_unique<GameObject>();
      obj = owned.get();
      tree.owned.push_back(std::move(owned));
      tree.order.push_back(obj);
      obj->name = name;
      if (parent) obj->transform().SetParent(parent, false);
      for (auto& [key, value] : j.items()) {
        // These keys have their own handling below; anything else that ApplyCommon does not know
        // is an error.
        if (key == "components" || key == "children" || key == "id") continue;
        ApplyCommon(obj, key, value, ctx);
      }
      if (j.contains("components")) {
        const json& comps = j["components"];
        if (!comps.is_array()) ctx.fail("\"components\" must be a list");
        for (auto& cj : comps) {
          if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
            ctx.fail("each component needs a \"type\" string");
          std::string type = cj["type"].get<std::string>();
          const TypeInfo* ti = Registry::Get().find(type);
          // A registered abstract class has no create function and is reported like an unknown
          // type.
          if (!ti || !ti->create) ctx.fail("unknown component type '" + type + "'");
          Component* c = obj->AddComponent(*ti);
          // Only queued: the fields may refer to objects that have not been built yet.
          pending_.push_back({c, &cj, &scope, file, ctx.objectPath});
        }
      }
      if (j.contains("children")) {
        const json& ch = j["children"];
        if (!ch.is_array()) ctx.fail("\"children\" must be a list");
        for (auto& cj : ch) BuildObject(cj, &obj->transform(), scope, file, depth + 1);
      }
    }
    // The name serves as id unless an "id" is given. This is the name written in this description,
    // so a copy with neither gets no entry in this scope, even though its template may name it.
    std::string id = name;
    if (j.contains("id")) {
      if (!j["id"].is_string()) ctx.fail("\"id\" must be a string");
      id = j["id"].get<std::string>();
    }
    if (!id.empty()) scope.ids[id].push_back(obj);
    return obj;
  }

  // Runs once the whole tree stands, so every id of every scope is known. Entries load in queue
  // order, which is what lets overrides replace template values.
  void LoadFields() {
    for (auto& p : pending_) {
      FileLoadContext ctx(loader_, p.file);
      ctx.objectPath = p.objectPath;
      ctx.scope = p.scope;
      const TypeInfo& ti = p.component->type();
      for (auto& [key, value] : p.data->items()) {
        if (key == "type") continue;
        ctx.field = ti.name + "." + key;
        const FieldInfo* f = ti.field(key);
        // Fields declared with state() have no loader; they appear in the dump but are refused in
        // scene data.
        if (!f || !f->load) ctx.fail("unknown field of " + ti.name);
        f->load(*p.component, value, ctx);
      }
    }
  }

  // Keeps the id tables of template copies alive until LoadFields has resolved the references in
  // them.
  std::vector<std::unique_ptr<Scope>> scopes_;

 private:
  const json& JsonOrFail(const std::string& file, FileLoadContext& ctx) {
    if (loader_.Resolve(file).empty()) ctx.fail("template file '" + file + "' not found");
    return loader_.Json(file);
  }

  // Handles the keys that plain objects and template instances share. ctx.field is set first so
  // that an error names the key, and cleared at the end so that later errors about the object do
  // not.
  static void ApplyCommon(GameObject* obj, const std::string& key, const json& v, FileLoadContext& ctx) {
    ctx.field = key;
    if (key == "name") {
      if (!v.is_string()) ctx.fail("expected a string");
      obj->name = v.get<std::string>();
    } else if (key == "tag") {
      if (!v.is_string()) ctx.fail("expected a string");
      obj->tag = v.get<std::string>();
    } else if (key == "active") {
      if (!v.is_boolean()) ctx.fail("expected true or false");
      obj->SetActive(v.get<bool>());
    } else if (key == "position") {
      FieldTraits<Vec3>::load(obj->transform().localPosition, v, ctx);
    } else if (key == "rotation") {
      if (!v.is_number()) ctx.fail("expected degrees");
      CheckFloat(v, ctx);
      obj->transform().localRotation = v.get<float>();
    } else if (key == "scale") {
      // A two-number scale gets z = 1, so [2, 3] becomes (2, 3, 1). The Vec3 loader would fill in
      // 0, which is right for a position but would flatten the object.
      Vec3 s{1, 1, 1};
      if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) {
        CheckFloat(v[0], ctx);
        CheckFloat(v[1], ctx);
        s = Vec3(v[0].get<float>(), v[1].get<float>(), 1);
      } else {
        FieldTraits<Vec3>::load(s, v, ctx);
      }
      obj->transform().localScale = s;
    } else {
      ctx.fail("unknown key (expected name, id, tag, active, position, rotation, scale, components, children, template, override)");
    }
    ctx.field.clear();
  }

  AssetLoader& loader_;
  std::vector<PendingFields> pending_;
};


// Counts, from the files alone, the objects a build would make, before any
// is made: a few small templates that each copy the next ten times would
// otherwise fill the memory. It follows the chain of template copies too,
// so a template copied inside a copy of itself is refused naming the file
// where the loop closes.
class CopyCounter {
 public:
  // The chain starts with the root file, so a template that copies itself is caught at its first
  // inner copy.
  CopyCounter(AssetLoader& loader, const std::string& rootFile) : loader_(loader), chain_{rootFile} {}

  // Objects made by a list of OBJECTs of file (a scene's).
  uint64_t CountAll(const json& list, const std::string& file) {
    uint64_t n = 0;
    for (auto& j : list) n = Add(n, Count(j, file, ""));
    return n;
  }

  // Objects made by OBJECT j of file under the object at path parent
  // (broken parts count one; the builder names them).
  uint64_t Count(const json& j, const std::string& file, const std::string& parent) {
    if (!j.is_object()) return 1;
    const bool copy = j.contains("template") && j["template"].is_string();
    const std::string tfile = copy ? AssetLoader::TemplateFile(j["template"].get<std::string>()) : "";
    const std::string name = NameOf(j);
    const std::string path = parent.empty() ? name : parent + "/" + name;
    // A copy already includes its root, so the instance adds just its own children: a template of
    // 5 objects with 2 plain children added makes 7.
    uint64_t n = copy ? CountCopy(tfile, file, path) : 1;
    if (j.contains("children") && j["children"].is_array())
      for (auto& child : j["children"]) n = Add(n, Count(child, file, path));
    return n;
  }

  // Refuses a build of total objects beyond the limit, naming the smallest
  // template one copy of which is already too many, else the root file.
  void CheckTotal(uint64_t total) const {
    const uint64_t limit = static_cast<uint64_t>(AssetLoader::maxObjectsPerLoad);
    if (total <= limit) return;
    const std::string allowed = "more than the " + std::to_string(limit) + " allowed per scene load or template copy";
    // When no single template is too big, the root file is blamed for the sum.
    if (!culprit_.empty())
      throw DataError(culprit_ + ": one copy makes " + std::to_string(culpritCount_) + " objects, " + allowed +
                      " (copies: " + culpritChain_ + "; the whole load would make " + std::to_string(total) + ")");
    throw DataError(chain_.front() + ": would make " + std::to_string(total) + " objects, " + allowed);
  }

 private:
  // The name the builder gives the object of j: its own, else that of the
  // root of the template it copies (followed a few levels).
  std::string NameOf(const json& j, int depth = 0) {
    if (!j.is_object()) return "";
    if (j.contains("name") && j["name"].is_string()) return j["name"].get<std::string>();
    // Count asks for the name before CountCopy looks for loops, so this depth limit is what ends a
    // template that copies itself without giving a name.
    if (depth > 32 || !j.contains("template") || !j["template"].is_string()) return "";
    const std::string tfile = AssetLoader::TemplateFile(j["template"].get<std::string>());
    return loader_.Resolve(tfile).empty() ? "" : NameOf(loader_.Json(tfile), depth + 1);
  }

  // Objects one copy of tfile makes, for the object at path of file.
  uint64_t CountCopy(const std::string& tfile, const std::string& file, const std::string& path) {
    // Tested before the stored counts; a file on the chain has none yet, because its count is
    // stored once it is complete.
    if (std::find(chain_.begin(), chain_.end(), tfile) != chain_.end())
      throw DataError(file + ": object '" + path + "': copies the template '" + tfile +
                      "' inside a copy of itself (copies: " + Chain(tfile) + ")");
    if (auto it = perCopy_.find(tfile); it != perCopy_.end()) return it->second;
    // Counts as one object, leaving the builder to report the missing file with its full position.
    if (loader_.Resolve(tfile).empty()) return 1;
    chain_.push_back(tfile);
    const json& tj = loader_.Json(tfile);
    uint64_t n = 1;  // the copy's root is the object at path
    // A template whose root is itself a copy shares that root, so the inner count replaces the 1
    // instead of adding to it. A plain root with 10 children, each copying a template of 11
    // objects, gives 1 + 10 * 11 = 111.
    if (tj.is_object() && tj.contains("template") && tj["template"].is_string())
      n = CountCopy(AssetLoader::TemplateFile(tj["template"].get<std::string>()), tfile, path);
    if (tj.is_object() && tj.contains("children") && tj["children"].is_array())
      for (auto& child : tj["children"]) n = Add(n, Count(child, tfile, path));
    chain_.pop_back();
    perCopy_[tfile] = n;  // a copy makes the same objects wherever it stands
    // Inner templates are finished before the outer ones, so the first to pass the limit is one
    // whose nested copies each stayed within it. The chain has been popped by now, so Chain() adds
    // the file exactly once.
    if (n > static_cast<uint64_t>(AssetLoader::maxObjectsPerLoad) && culprit_.empty()) {
      culprit_ = tfile;
      culpritCount_ = n;
      culpritChain_ = Chain(tfile);
    }
    return n;
  }

  std::string Chain(const std::string& last) const {
    std::string out;
    for (auto& f : chain_) out += f + " > ";
    return out + last;
  }

  // Saturates at 2^62. Both inputs are at most that, so their sum is at most 2^63 and fits in 64
  // bits; without the cap, deeply multiplied copies could wrap round to a small, allowed total.
  static uint64_t Add(uint64_t a, uint64_t b) {
    constexpr uint64_t kMax = uint64_t(1) << 62;
    return a + b > kMax ? kMax : a + b;
  }

  AssetLoader& loader_;
  std::map<std::string, uint64_t> perCopy_;  // template file -> objects one copy makes
  std::vector<std::string> chain_;  // the root file, then each template being copied
  std::string culprit_, culpritChain_;
  uint64_t culpritCount_ = 0;
};

}  // namespace

AssetLoader::AssetLoader(std::string builtinDir, std::string overlayDir)
    : builtin_(std::move(builtinDir)), overlay_(std::move(overlayDir)) {}

// Gives the full path of a regular file, with the overlay ahead of the built-in folder. An empty
// string means not found, and also covers an empty or absolute path and one with a ".." part.
std::string AssetLoader::Resolve(const std::string& rel) const {
  fs::path p(rel);
  if (rel.empty() || p.is_absolute()) return "";
  for (auto& part : p)
    if (part == "..") return "";  // assets stay inside their folders
  // With an error code these checks report a failure as false instead of throwing a filesystem
  // error.
  std::error_code ec;
  if (!overlay_.empty()) {
    fs::path o = fs::path(overlay_) / p;
    if (fs::is_regular_file(o, ec)) return o.string();
    // Something else in the file's place (a folder, a pipe) is a mistake in
    // the overlay, not a reason to quietly take the built-in file.
    if (fs::exists(o, ec)) throw DataError(rel + ": " + o.string() + " in the assets overlay is not a regular file");
  }
  fs::path b = fs::path(builtin_) / p;
  if (fs::is_regular_file(b, ec)) return b.string();
  return "";
}

// In one read of the file's size: copying through a string stream went a
// character at a time, a tenth of a second of the web page's start for the
// sounds alone. A pipe (no size) is read to its end.
std::string AssetLoader::ReadFile(const std::string& fullPath, const std::string& where) {
  std::ifstream in(fullPath, std::ios::binary);
  if (!in) throw DataError(where + ": cannot read the file");
  std::string out;
  std::streamoff size = -1;
  // A stream that cannot seek leaves size at -1, which selects the read-to-end branch; an empty
  // file has size 0 and takes the sized one.
  if (in.seekg(0, std::ios::end)) size = in.tellg();
  if (size >= 0) {
    out.resize(static_cast<size_t>(size));
    if (!in.seekg(0) || !in.read(out.data(), size)) throw DataError(where + ": cannot read the file");
  } else {
    in.clear();
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return out;
}

json AssetLoader::ParseJson(const std::string& text, const std::string& where) { return ParseJsonText(text, where); }

std::string AssetLoader::ReadBytes(const std::string& rel) const {
  std::string full = Resolve(rel);
  if (full.empty()) throw DataError(rel + ": file not found");
  return ReadFile(full, rel);
}

// Parses a file on first use and hands out the cached value afterwards. Callers hold these
// references while further files are loaded, so cache_ must keep its entries in place when it
// grows. A failed read or parse throws before anything is stored.
const json& AssetLoader::Json(const std::string& rel) {
  auto it = cache_.find(rel);
  if (it != cache_.end()) return it->second;
  json j = ParseJson(ReadBytes(rel), rel);
  return cache_.emplace(rel, std::move(j)).first->second;
}

std::string AssetLoader::DefaultBuiltinDir() {
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("FH_ASSETS_DIR"); env && *env) return env;
  return FH_SOURCE_ASSETS;
}

AssetLoader& AssetLoader::Current() {
  if (Engine::HasCurrent()) return Engine::Current().assets();
  // Made on first use, without an overlay, and kept from then on, so a later change of
  // FH_ASSETS_DIR does not affect it.
  static AssetLoader builtin(DefaultBuiltinDir(), "");
  return builtin;
}

std::string AssetLoader::TemplateFile(const std::string& path) {
  // The size test comes first because size() - 5 would wrap round for a shorter path.
  // "templates/a" becomes "templates/a.json", and "templates/a.json" stays as it is.
  if (path.size() > 5 && path.compare(path.size() - 5, 5, ".json") == 0) return path;
  return path + ".json";
}

BuiltTree AssetLoader::BuildScene(const std::string& name) {
  std::string file = "scenes/" + name + ".json";
  const json& j = Json(file);
  FileLoadContext ctx(*this, file);
  if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array())
    ctx.fail("a scene file is {\"objects\": [...]}");
  CopyCounter counter(*this, file);
  // Must come before the builder, which would otherwise create the objects before their number is
  // known.
  counter.CheckTotal(counter.CountAll(j["objects"], file));
  TreeBuilder b(*this);
  // One scope for all roots, so objects anywhere in the scene file can refer to each other. It has
  // to live until LoadFields returns.
  Scope scope;
  for (auto& oj : j["objects"]) b.tree.roots.push_back(b.BuildObject(oj, nullptr, scope, file, 0));
  b.LoadFields();
  // The tree is a member of b, so a plain return would not move it out.
  return std::move(b.tree);
}

// The same steps as BuildScene, with the file itself being the single root object.
BuiltTree AssetLoader::BuildTemplate(const std::string& path) {
  std::string file = TemplateFile(path);
  const json& j = Json(file);
  CopyCounter counter(*this, file);
  counter.CheckTotal(counter.Count(j, file, ""));
  TreeBuilder b(*this);
  Scope scope;
  b.tree.roots.push_back(b.BuildObject(j, nullptr, scope, file, 0));
  b.LoadFields();
  return std::move(b.tree);
}

void AssetLoader::CheckTemplate(const std::string& path) {
  std::string file = TemplateFile(path);
  // Templates may name each other in fields, for example A spawning B and B spawning A. Building A
  // loads the field that checks B, which checks A again; checking_ ends that round. This is not a
  // copy loop, so CopyCounter does not refuse it.
  if (checked_.count(file) || checking_.count(file)) return;
  checking_.insert(file);
  try {
    BuiltTree t = BuildTemplate(path);  // built and thrown away
  } catch (...) {
    // Taken out on failure too, so the next request checks the template again instead of passing
    // it as being in progress.
    checking_.erase(file);
    throw;
  }
  checking_.erase(file);
  checked_.insert(file);
}

// Null and an empty string both give an empty reference. The path is kept as written, without an
// added ".json", and is dumped that way.
void FieldTraits<TemplateRef>::load(TemplateRef& v, const json& j, LoadContext& ctx) {
  if (j.is_null()) { v.path.clear(); return; }
  if (!j.is_string()) ctx.fail("expected a template path");
  v.path = j.get<std::string>();
  if (v.path.empty()) return;
  // Called for its error alone: a missing file is reported as not found before checkTemplate could
  // call it broken.
  ctx.asset(AssetLoader::TemplateFile(v.path));
  ctx.checkTemplate(v.path);
}

}  // namespace fh
