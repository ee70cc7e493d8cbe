/*
 * Turns the named progress keys of a settings store into a checksummed text code and back, and
 * carries such codes between the running game, a file and the store. Export gathers the keys into
 * JSON, encodes it and appends a checksum of the unencoded text. Import first reads the whole code
 * into a map without touching the store, then writes the map and commits, putting the old values
 * back if the commit fails. Both directions depend on one shared key list: while it is empty,
 * export yields an empty object and a code holding any key is refused.
 */
#include "engine/store/ProgressCode.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/SafeFile.h"

namespace fh {

namespace {

constexpr const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Emits six bits at a time and keeps the remainder in the low `have` bits. The single byte 0x4D
// gives 19 ("T"), then its last two bits, shifted up to 16 ("Q"): "TQ", with no "=" padding.
std::string Base64Url(const std::string& in) {
  std::string out;
  unsigned bits = 0;
  int have = 0;
  for (unsigned char c : in) {
    bits = (bits << 8) | c;
    have += 8;
    while (have >= 6) {
      have -= 6;
      out += kAlphabet[(bits >> have) & 63];
    }
  }
  if (have > 0) out += kAlphabet[(bits << (6 - have)) & 63];
  return out;
}

bool FromBase64Url(const std::string& in, std::string& out) {
  unsigned bits = 0;
  int have = 0;
  for (char c : in) {
    // strchr also finds the terminator of the alphabet, so a zero character has to be ruled out
    // first or it would count as index 64.
    const char* at = c ? std::strchr(kAlphabet, c) : nullptr;
    if (!at) return false;
    bits = (bits << 6) | static_cast<unsigned>(at - kAlphabet);
    have += 6;
    if (have >= 8) {
      have -= 8;
      out += static_cast<char>((bits >> have) & 0xff);
    }
  }
  // "TQ" leaves four zero bits and passes; "TR" would give the same byte but leaves 0001, so it is
  // refused.
  return (bits & ((1u << have) - 1)) == 0;  // the padding bits of a whole code are zero
}

unsigned Crc32(const std::string& s) {
  unsigned crc = 0xffffffffu;
  for (unsigned char c : s) {
    crc ^= c;
    // Subtracting the low bit from zero makes a mask of all ones or all zeros, which applies the
    // polynomial only when the bit shifted out was set.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Lower case and zero-padded; the reader compares this as text, so a checksum typed in capitals
// does not match.
std::string Hex8(unsigned v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08x", v);
  return buf;
}

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// For messages only: %g prints 1 as "1", but keeps six significant digits, so 1000000 comes out as
// "1e+06".
std::string Number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

}  // namespace

std::vector<ProgressKey>& progressKeys() {
  static std::vector<ProgressKey> keys;
  return keys;
}

std::string ExportProgress(const SettingsStore& store) {
  json j = json::object();
  for (const ProgressKey& k : progressKeys()) {
    auto it = store.values().find(k.key);
    // A key the store lacks is left out of the code, and importing that code then removes it.
    if (it == store.values().end()) continue;
    std::visit([&](const auto& v) { j[k.key] = v; }, it->second);
  }
  // Compact output; the replace handler substitutes invalid UTF-8 in a string, where the default
  // handler would throw.
  const std::string payload = j.dump(-1, ' ', false, json::error_handler_t::replace);
  return "FH" + std::to_string(kProgressCodeVersion) + "-" + Base64Url(payload) + "-" + Hex8(Crc32(payload));
}

bool ReadProgressCode(const std::string& text, std::map<std::string, SettingsStore::Value>& out, std::string& error,
                      ProgressRefusal* why) {
  ProgressRefusal ignored;
  ProgressRefusal& kind = why ? *why : ignored;
  // The kind is set ahead of each group of checks, so a refusal inside the group only has to write
  // its message.
  kind = ProgressRefusal::NotCode;
  const std::string code = Trim(text);
  // The payload's alphabet contains "-" itself, so the fields are cut at the first and last dash,
  // and whatever lies between is payload. Equal positions mean there is only one dash.
  const size_t dash = code.find('-'), last = code.rfind('-');
  if (code.rfind("FH", 0) != 0 || dash == std::string::npos || last == dash) {
    error = "this is not a progress code (it starts with FH1-)";
    return false;
  }
  const std::string version = code.substr(2, dash - 2);
  if (version != std::to_string(kProgressCodeVersion)) {
    // The six-digit limit keeps std::stoi from overflowing. "2" counts as newer, while "0", "01"
    // or "x" is reported as not a code.
    const bool newer = !version.empty() && version.find_first_not_of("0123456789") == std::string::npos &&
                       version.size() <= 6 && std::stoi(version) > kProgressCodeVersion;
    if (newer) kind = ProgressRefusal::Newer;
    error = newer ? "this code comes from a newer version of the game (FH" + version + "); update the game to import it"
                  : "this is not a progress code (it starts with FH1-)";
    return false;
  }
  kind = ProgressRefusal::Damaged;
  std::string payload;
  if (!FromBase64Url(code.substr(dash + 1, last - dash - 1), payload) || Hex8(Crc32(payload)) != code.substr(last + 1)) {
    error = "this code is damaged (its checksum does not match): copy it again, whole";
    return false;
  }
  // With exceptions off, a parse failure gives a discarded value, which is not an object either,
  // so the next test covers both cases.
  const json j = json::parse(payload, nullptr, false);
  if (!j.is_object()) {
    error = "this code is damaged (its contents cannot be read)";
    return false;
  }
  kind = ProgressRefusal::Range;
  std::map<std::string, SettingsStore::Value> values;
  for (const auto& [key, v] : j.items()) {
    const ProgressKey* entry = nullptr;
    for (const ProgressKey& k : progressKeys())
      if (k.key == key) entry = &k;
    if (!entry) {
      error = "this code holds \"" + key + "\", which is not part of the progress";
      return false;
    }
    const std::string range = Number(entry->min) + " to " + Number(entry->max);
    switch (entry->type) {
      case ProgressKey::Type::Int:
        // The range is tested as a double before the conversion to int. A number written as 2.0 is
        // not an integer to the JSON library and is refused here.
        if (!v.is_number_integer() || v.get<double>() < entry->min || v.get<double>() > entry->max) {
          error = "\"" + key + "\" is " + v.dump() + " in this code, out of its range (" + range + ")";
          return false;
        }
        values[key] = v.get<int>();
        break;
      case ProgressKey::Type::Float:
        if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < entry->min ||
            v.get<double>() > entry->max) {
          error = "\"" + key + "\" is " + v.dump() + " in this code, out of its range (" + range + ")";
          return false;
        }
        values[key] = v.get<float>();
        break;
      case ProgressKey::Type::String: {
        bool known = v.is_string();
        // An empty choice list accepts any string.
        if (known && !entry->choices.empty()) {
          known = false;
          for (const std::string& c : entry->choices) known |= c == v.get<std::string>();
        }
        if (!known) {
          error = "\"" + key + "\" is " + v.dump() + " in this code, which the game does not know";
          return false;
        }
        values[key] = v.get<std::string>();
        break;
      }
    }
  }
  // The caller's map is assigned only after every key has passed, so a refused code leaves it as
  // it was.
  out = std::move(values);
  kind = ProgressRefusal::None;
  return true;
}

namespace {

// Gives the named progress keys these values; a key without one is removed.
void PutProgress(SettingsStore& store, const std::map<std::string, SettingsStore::Value>& values) {
  // Walks the key list and not the map, so settings outside the progress are never touched.
  for (const ProgressKey& k : progressKeys()) {
    auto it = values.find(k.key);
    if (it == values.end()) {
      if (store.HasKey(k.key)) store.DeleteKey(k.key);
    } else if (const int* i = std::get_if<int>(&it->second)) {
      store.SetInt(k.key, *i);
    } else if (const float* f = std::get_if<float>(&it->second)) {
      store.SetFloat(k.key, *f);
    } else {
      store.SetString(k.key, std::get<std::string>(it->second));
    }
  }
}

}  // namespace

bool ImportProgress(SettingsStore& store, const std::string& code, std::string& error, ProgressRefusal* why) {
  std::map<std::string, SettingsStore::Value> values;
  if (!ReadProgressCode(code, values, error, why)) return false;
  // What the store holds now, put back when it cannot take the new progress.
  std::map<std::string, SettingsStore::Value> before;
  for (const ProgressKey& k : progressKeys()) {
    auto it = store.values().find(k.key);
    if (it != store.values().end()) before.insert(*it);
  }
  // Copied before ClearJournal, since a failed commit has to put the journal back.
  const std::string journal = store.journalText();
  const long long frames = store.journalFrames();
  PutProgress(store, values);
  store.ClearJournal();
  if (!store.Commit()) {
    // Keys the store did not hold earlier are missing from `before`, so this call also deletes
    // those the import added.
    PutProgress(store, before);
    if (!journal.empty()) store.AppendJournal(journal, frames);
    error = "the progress could not be saved (" + store.path() + ")";
    if (why) *why = ProgressRefusal::Save;
    return false;
  }
  return true;
}

std::string ProgressCodeFile(const SettingsStore& store) {
  if (store.path().empty()) return "";
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path dir = fs::absolute(fs::path(store.path()).parent_path(), ec);  // shown to the player
  // If the absolute path cannot be worked out, the folder is used as the store's path gives it.
  return ((ec ? fs::path(store.path()).parent_path() : dir) / "progress-code.txt").lexically_normal().string();
}

std::string Progress::Code() { return Engine::HasCurrent() ? ExportProgress(Engine::Current().store()) : ""; }

std::string Progress::codeFile() { return Engine::HasCurrent() ? ProgressCodeFile(Engine::Current().store()) : ""; }

bool Progress::SaveCodeFile(const std::string& code, std::string& why) {
  const std::string file = codeFile();
  if (file.empty()) {
    why = "the progress is kept in memory only";
    return false;
  }
  // The added newline does no harm on the way back, because reading a code trims white space at
  // both ends.
  if (!WriteFileAtomically(file, code + "\n", why)) {
    Log::Error("cannot write the progress code to " + file + ": " + why);
    return false;
  }
  return true;
}

std::string Progress::CodeFromFile() {
  const std::string file = codeFile();
  std::string text, why;
  // With no file name, text is still empty and is returned as it is. A failed read is logged only
  // when it comes with a reason.
  if (file.empty() || ReadRegularFile(file, text, why)) return text;
  if (!why.empty()) Log::Error("cannot read the progress code from " + file + ": " + why);
  return "";
}

void Progress::ImportAfterFrame(const std::string& code, std::function<void(bool, ProgressRefusal)> done) {
  if (!Engine::HasCurrent()) return;
  Engine& engine = Engine::Current();
  // The code and callback are held by value, because the caller's arguments may be gone by the
  // time the frame ends.
  engine.AfterFrame([&engine, code, done = std::move(done)] {
    std::string error;
    ProgressRefusal why = ProgressRefusal::None;
    const bool ok = ImportProgress(engine.store(), code, error, &why);
    if (ok) Log::Info("imported a progress code");
    else Log::Error("progress code refused: " + error);
    if (done) done(ok, why);
    // A refused code does not reload the scene, so play goes on where it was.
    if (ok) engine.LoadSceneNow(engine.activeScene());
  });
}

}  // namespace fh
