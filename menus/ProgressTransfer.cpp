/*
 * Moves progress in and out of the game as text. Export takes the code from Progress, copies it
 * and then tries the file. Import takes two steps: ImportProgress checks a code and parks it in
 * `pending_`, then Replace hands it on or Cancel drops it. Results and refusals go through Tell to
 * one notice panel, where a later message overwrites an earlier one.
 */
#include "menus/ProgressTransfer.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "progress/Heroes.h"
#include "progress/Keys.h"

namespace fh {

namespace {

// A text in the player's language.
std::string Words(const std::string& english) { return UIText::Translate(english); }

// Whether a text is meant as a progress code (a damaged or newer one too).
bool LooksLikeCode(const std::string& text) {
  // Leading blanks are skipped and just the two letters are compared, so "  FH2-x" passes here and
  // is left to ReadProgressCode, which can give a precise reason. Blank text has no position to
  // compare at and fails.
  const size_t at = text.find_first_not_of(" \t\r\n");
  return at != std::string::npos && text.compare(at, 2, "FH") == 0;
}

int IntOf(const std::map<std::string, SettingsStore::Value>& values, const char* key, int def) {
  auto it = values.find(key);
  // get_if yields null when the value is not an int, so such a value falls back to `def` just as a
  // missing key does.
  const int* v = it == values.end() ? nullptr : std::get_if<int>(&it->second);
  return v ? *v : def;
}

// What a code holds, as the question shows it: the coins, and each hero it
// owns with its level.
std::string Holdings(const std::map<std::string, SettingsStore::Value>& values) {
  std::string heroes;
  for (const HeroEntry& h : kHeroRoster) {
    // A hero without an ownedKey is always listed; one with a key needs the value 1. A listed hero
    // with no stored level shows as level 1.
    if (h.ownedKey && IntOf(values, h.ownedKey, 0) != 1) continue;
    heroes += (heroes.empty() ? "" : ", ") + Words(h.word) + " " + std::to_string(IntOf(values, h.levelKey, 1));
  }
  return Words("this code holds:") + "\n" + Words("coins") + ": " + std::to_string(IntOf(values, keys::coinAmount, 0)) +
         "\n" + Words("hero levels") + ":\n" + heroes;
}

}  // namespace

std::string ProgressTransfer::RefusalText(ProgressRefusal why) {
  // This text stays in place for a reason that has no case of its own below.
  const char* text = "this code holds a value the game does not allow";
  switch (why) {
    case ProgressRefusal::NotCode: text = "this is not a progress code (it starts with FH1-)"; break;
    case ProgressRefusal::Newer:
      text = "this code comes from a newer version of the game: update the game to import it";
      break;
    case ProgressRefusal::Damaged: text = "this code is damaged: copy it again, whole"; break;
    case ProgressRefusal::Save: text = "the progress could not be saved"; break;
    default: break;
  }
  return Words(text) + "\n" + Words("nothing was changed");
}

void ProgressTransfer::OnStart() {
  // In a browser tab the page's own progress panel copies, downloads and
  // uploads the code.
  if (buttons && (!offered || !Clipboard::available())) buttons->SetActive(false);
}

void ProgressTransfer::Click() {
  if (click) click->Play();
}

void ProgressTransfer::Tell(const std::string& title, const std::string& text, const std::string& code) {
  // The title is handed over in English as the Say's default text, while `text` must arrive
  // already translated by the caller.
  if (noticeTitle) noticeTitle->defaultText = title;
  if (noticeText) noticeText->text = text;
  if (noticeCode) noticeCode->text = code;
  if (notice) notice->SetActive(true);
}

void ProgressTransfer::ExportProgress() {
  Click();
  const std::string code = Progress::Code();
  Clipboard::SetText(code);
  const std::string file = Progress::codeFile();
  std::string text = Words("copied to the clipboard");
  // With an empty path nothing is written, and the notice speaks of the clipboard alone.
  if (!file.empty()) {
    std::string why;
    const bool saved = Progress::SaveCodeFile(code, why);
    text += "\n" + Words(saved ? "and saved in this file:" : "the file could not be written:") + "\n" + file;
  }
  Tell("export progress", text, code);
}

void ProgressTransfer::ImportProgress() {
  Click();
  const std::string clip = Clipboard::Text();
  // A clipboard text that looks like a code wins even if it is damaged: the player then learns
  // what is wrong with it, instead of getting an older code from the file.
  const std::string code = LooksLikeCode(clip) ? clip : Progress::CodeFromFile();
  if (!LooksLikeCode(code)) {
    Tell("cannot import",
         Words("there is no progress code on the clipboard or in the file") + "\n" + Progress::codeFile(), "");
    return;
  }
  std::map<std::string, SettingsStore::Value> values;
  std::string error;
  ProgressRefusal why = ProgressRefusal::None;
  if (!ReadProgressCode(code, values, error, &why)) {
    // The detailed error goes to the log; the player gets the translated sentence for `why`.
    Log::Info("progress code refused: " + error);
    Tell("cannot import", RefusalText(why), "");
    return;
  }
  // Set only once the code has been read successfully, so the question and Replace deal with a
  // code that passed the check.
  pending_ = code;
  if (questionText) questionText->text = Holdings(values);
  if (question) question->SetActive(true);
}

void ProgressTransfer::Replace() {
  Click();
  if (question) question->SetActive(false);
  // Empty after a Cancel or an earlier Replace, so another press imports nothing.
  if (pending_.empty()) return;
  // The answer comes later, when this object may be gone with its scene, so the callback tests the
  // Ref before it shows anything.
  Ref<ProgressTransfer> self(this);
  Progress::ImportAfterFrame(pending_, [self](bool ok, ProgressRefusal why) {
    if (!ok && self) self->Tell("cannot import", RefusalText(why), "");
  });
  pending_.clear();
}

void ProgressTransfer::Cancel() {
  Click();
  pending_.clear();
  if (question) question->SetActive(false);
}

void ProgressTransfer::CloseNotice() {
  Click();
  if (notice) notice->SetActive(false);
}

void ProgressTransfer::Describe(TypeBuilder<ProgressTransfer>& t) {
  using P = ProgressTransfer;
  t.field("offered", &P::offered)
      .field("buttons", &P::buttons)
      .field("notice", &P::notice)
      .field("noticeTitle", &P::noticeTitle)
      .field("noticeText", &P::noticeText)
      .field("noticeCode", &P::noticeCode)
      .field("question", &P::question)
      .field("questionText", &P::questionText)
      .field("click", &P::click)
      .state("pending", [](const P& p) { return json(!p.pending().empty()); })
      .op("ExportProgress", &P::ExportProgress)
      .op("ImportProgress", &P::ImportProgress)
      .op("Replace", &P::Replace)
      .op("Cancel", &P::Cancel)
      .op("CloseNotice", &P::CloseNotice);
}

FH_REGISTER(ProgressTransfer)

}  // namespace fh
