#pragma once
// Scene and template files (JSON) and the other assets under assets/.
//
// A scene file:   {"objects": [OBJECT, ...]}
// A template file: OBJECT
// OBJECT:
//   {"name": "Hero", "id": "hero" (optional; defaults to the name),
//    "tag": "Player", "active": true,
//    "position": [x, y, z], "rotation": degrees, "scale": [x, y, z],
//    "components": [{"type": "Mover", "speed": 5, "hand": "grip"}, ...],
//    "children": [OBJECT, ...]}
// or an instance of a template inside a scene or another template:
//   {"template": "templates/crate", "name": ..., "id": ..., "tag": ...,
//    "active": ..., "position": ..., "rotation": ..., "scale": ...,
//    "override": {"Button": {"onClick": [{"target": "buttons", "op": "menu"}]},
//                 "Label/Text": {"text": "Menu"},
//                 "Label/Say": {"defaultText": "menu"}}}
// An override key is a component type of the copy's root ("Button"), or a
// path of object names below the root ending in a component type
// ("Label/Text", "Frame/Icon/Image"). Its fields replace the template's
// values after the template's own data (and the overrides of templates
// inside it) are loaded; lists are replaced whole. Object references in an
// override are ids of the instance's file, not of the template. A missing
// object, a component the object lacks and an unknown field are errors
// naming the instance's file, object and override key or field.
//
// An instance may also list "children": OBJECTs added under the copy's root
// after the template's own children, belonging to the instance's file.
//
// Object references are ids within the same file (a template copy has its
// own ids, so references inside a template point to the copy's objects).
// "id/Child/Grandchild" reaches into a template copy from the instance's
// file: the object of that id, then children by name.
// Asset references are paths relative to assets/ ("templates/orb",
// "sounds/hit.wav"). A folder given with --assets is laid over the built-in
// assets: a file there replaces the built-in file of the same path.
//
// A scene load, or one copy of a template, makes at most maxObjectsPerLoad
// objects; a template copied inside a copy of itself is refused. Both are
// found from the files before any object is made.
//
// Every error is a DataError naming the file, the object and the field.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Registry.h"

namespace fh {

struct BuiltTree {
  std::vector<std::unique_ptr<GameObject>> owned;
  std::vector<GameObject*> order;  // creation order, parents before children
  std::vector<GameObject*> roots;
};

class AssetLoader {
 public:
  AssetLoader(std::string builtinDir, std::string overlayDir);

  // Full path of an asset, looking in the overlay first; empty when missing.
  std::string Resolve(const std::string& rel) const;
  bool Exists(const std::string& rel) const { return !Resolve(rel).empty(); }
  // Bytes of an asset. Throws DataError when it is missing or unreadable.
  std::string ReadBytes(const std::string& rel) const;
  // Parsed JSON of an asset, cached. Throws DataError for missing or bad files.
  const json& Json(const std::string& rel);
  // Parses JSON text; a DataError names `where` (a file) on bad JSON.
  static json ParseJson(const std::string& text, const std::string& where);
  // Reads a whole file given by its full path; DataError names `where`.
  static std::string ReadFile(const std::string& fullPath, const std::string& where);

  // The built-in assets folder (FH_ASSETS_DIR, else the source tree's assets/).
  static std::string DefaultBuiltinDir();
  // The current engine's loader, or one over the built-in assets when no
  // engine runs (tools and tests that read assets directly).
  static AssetLoader& Current();

  // Builds (and fully checks) the objects of "scenes/<name>.json".
  BuiltTree BuildScene(const std::string& name);
  // Builds a copy of a template ("templates/orb" or "templates/orb.json").
  BuiltTree BuildTemplate(const std::string& path);
  // Checks a template (and the templates it names) once; throws DataError.
  void CheckTemplate(const std::string& path);
  static std::string TemplateFile(const std::string& path);

  const std::string& builtinDir() const { return builtin_; }

  // Most objects one scene load or template copy may make (tests lower it).
  static int maxObjectsPerLoad;

 private:
  friend class FileLoadContext;
  std::string builtin_, overlay_;
  std::map<std::string, json> cache_;
  std::set<std::string> checked_;
  std::set<std::string> checking_;
};

}  // namespace fh
