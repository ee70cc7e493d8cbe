/*
 * Turns the layer matrix from JSON into one 16-bit mask per layer, which the physics system hands
 * to Box2D as filter bits. Parse collects all names, then resolves each row into bits, then checks
 * that both rows of every pair agree. Current keeps the last parsed matrix and parses again when
 * the loaded JSON differs.
 */
#include "engine/physics/PhysicsLayers.h"

#include <memory>

#include "engine/data/AssetLoader.h"

namespace fh {

PhysicsLayers PhysicsLayers::Parse(const json& j, const std::string& file) {
  // Throws, so the code after each check can rely on what was checked.
  auto fail = [&](const std::string& what) { throw DataError(file + ": " + what); };
  if (!j.is_object() || !j.contains("layers") || !j["layers"].is_object())
    fail("expected {\"layers\": {\"Default\": [...], ...}}");
  const json& rows = j["layers"];
  if (!rows.contains("Default")) fail("layer \"Default\" is missing");
  if (rows.size() > static_cast<size_t>(kMaxLayers)) fail("more than 16 layers");
  PhysicsLayers out;
  out.names_.clear();
  // Goes first whatever the file's order, since index 0 is a collider's initial layer and the
  // fallback for unknown ones.
  out.names_.push_back("Default");
  for (auto it = rows.begin(); it != rows.end(); ++it)
    if (it.key() != "Default") out.names_.push_back(it.key());
  // Sized only once all names are known, because a row may list a layer that comes later.
  out.masks_.assign(out.names_.size(), 0);
  for (size_t i = 0; i < out.names_.size(); ++i) {
    const std::string& n = out.names_[i];
    const json& row = rows[n];
    if (!row.is_array()) fail("layer '" + n + "': expected a list of layer names");
    for (const json& other : row) {
      int k = other.is_string() ? out.Find(other.get<std::string>()) : -1;
      if (k < 0)
        fail("layer '" + n + "': unknown layer " + other.dump() + " (layers: " + out.List() + ")");
      // In the header's example Default, Hero and Pickup are 0, 1 and 2, so Hero's row gives 1 | 4
      // = 5. A name listed twice sets the same bit again.
      out.masks_[i] = static_cast<uint16_t>(out.masks_[i] | (1u << k));
    }
  }
  // Box2D's default filter needs both masks to agree, so a one-sided entry would silently mean no
  // contact.
  for (size_t a = 0; a < out.names_.size(); ++a)
    for (size_t b = a + 1; b < out.names_.size(); ++b) {
      bool ab = out.Meet(static_cast<int>(a), static_cast<int>(b));
      bool ba = out.Meet(static_cast<int>(b), static_cast<int>(a));
      if (ab != ba) {
        const std::string& lists = ab ? out.names_[a] : out.names_[b];
        const std::string& lacks = ab ? out.names_[b] : out.names_[a];
        fail("layer '" + lists + "' meets '" + lacks + "' but '" + lacks + "' does not list '" + lists + "'");
      }
    }
  return out;
}

// The reference lasts only until a call that finds changed contents; PhysicsSystem therefore takes
// a copy.
const PhysicsLayers& PhysicsLayers::Current() {
  // One parsed matrix per file contents: the json a loader caches is compared
  // with the copy parsed last (cheap for a file this small).
  static const PhysicsLayers plain;
  struct Cache {
    json source;
    PhysicsLayers layers;
  };
  static std::unique_ptr<Cache> last;
  AssetLoader& loader = AssetLoader::Current();
  if (!loader.Exists(kFile)) return plain;
  const json& j = loader.Json(kFile);
  if (!last || last->source != j) {
    // Parsed before last is replaced, so a DataError leaves the earlier matrix in place.
    PhysicsLayers parsed = Parse(j, kFile);
    last = std::make_unique<Cache>(Cache{j, std::move(parsed)});
  }
  return last->layers;
}

int PhysicsLayers::Find(const std::string& n) const {
  for (size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == n) return static_cast<int>(i);
  return -1;
}

std::string PhysicsLayers::List() const {
  std::string s;
  for (const std::string& n : names_) s += (s.empty() ? "" : ", ") + n;
  return s;
}

}  // namespace fh
