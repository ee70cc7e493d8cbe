#include "progress/GameLanguage.h"

#include "engine/ui/UI.h"
#include "progress/Keys.h"

namespace fh {

Ref<GameLanguage> GameLanguage::gl;

void GameLanguage::OnStart() {
  gl = this;
  if (Settings::HasKey(keys::gameLanguage)) currentLanguage = Settings::GetString(keys::gameLanguage);
  else ResetLanguage();
  Log::Info("Current language: " + currentLanguage);
  WordDefine();
  // The advert card and other texts the engine draws: Turkish where the
  // table knows the text, else as written.
  UIText::SetTranslator([](const std::string& text) {
    if (!gl || gl->currentLanguage != "tr") return text;
    auto it = gl->langID.find(text);
    return it != gl->langID.end() ? it->second : text;
  });
}

void GameLanguage::Setlanguage(const std::string& langCode) {
  Settings::SetString(keys::gameLanguage, langCode);
  currentLanguage = langCode;
}

void GameLanguage::ResetLanguage() { Setlanguage("en"); }

std::string GameLanguage::Say(const std::string& text) const {
  if (currentLanguage == "tr") return FindInDict(langID, text);
  return text;
}

std::string GameLanguage::FindInDict(const WordTable& selectedLang, const std::string& text) {
  auto it = selectedLang.find(text);
  return it != selectedLang.end() ? it->second : "Untranslated";
}

void GameLanguage::WordDefine() {
  langID = WordTable{
      {"Standart", "normal"},
      {"Endless", "sonsuz"},
      {"exit", "\u00e7\u0131k\u0131s"},
      {"select", "se\u00e7"},
      {"buy", "sat\u0131n al"},
      {"mystery character", "gizemli karakter"},
      {"coming soon!", "yak\u0131nda gelecek!"},
      {"resume", "devam et"},
      {"restart", "yeniden oyna"},
      {"game paused", "oyun durdu"},
      {"game over", "oyun bitti"},
      {"earn 2x", "2x kazan"},
      {"settings", "ayarlar"},
      {"BACK", "geri"},
      {"music", "m\u00fczik"},
      {"language", "dil"},
      {"congratulations you finished the game", "tebrikler oyunu bitirdiniz"},
      // In-run HUD: the level-up notice, the character panel's hero names
      // and the first-run hint for the abilities.
      {"LEVEL UP!", "SEV\u0130YE ATLADIN!"},
      {"warrior", "sava\u015f\u00e7\u0131"},
      {"enchantress", "b\u00fcy\u00fcc\u00fc"},
      {"cyborg", "siborg"},
      {"spearman", "m\u0131zrak\u00e7\u0131"},
      {"Double tap to use your ability", "Yetene\u011fini kullanmak i\u00e7in \u00e7ift dokun"},
      {"Ability ready!", "Yetenek haz\u0131r!"},
      // Menu, panels and pause.
      {"Four Heroes", "D\u00f6rt Kahraman"},
      {"choose a mode", "bir mod se\u00e7"},
      {"continue", "s\u00fcrd\u00fcr"},
      {"This run cannot be continued after an update", "Bu oyun bir g\u00fcncellemeden sonra s\u00fcrd\u00fcr\u00fclemez"},
      {"standard", "normal"},
      {"endless", "sonsuz"},
      {"shop", "ma\u011faza"},
      {"quit", "\u00e7\u0131k\u0131\u015f"},
      {"standard mode", "normal mod"},
      {"endless mode", "sonsuz mod"},
      {"choose your hero", "kahraman\u0131n\u0131 se\u00e7"},
      {"bought", "al\u0131nd\u0131"},
      {"heroes for sale", "sat\u0131l\u0131k kahramanlar"},
      {"your coins", "paran"},
      {"sound effects", "ses efektleri"},
      {"English", "English"},
      {"T\u00fcrk\u00e7e", "T\u00fcrk\u00e7e"},
      {"community", "topluluk"},
      {"join the community", "toplulu\u011fa kat\u0131l"},
      {"menu", "men\u00fc"},
      // Death and finish screens, and the advert card.
      {"revive", "canlan"},
      {"watch an advert to revive", "canlanmak i\u00e7in reklam izle"},
      {"coins", "alt\u0131n"},
      {"ADVERT", "REKLAM"},
      {"FOUR HEROES", "D\u00d6RT KAHRAMAN"},
      {"Four heroes. Endless waves. One thumb.", "D\u00f6rt kahraman. Sonsuz dalgalar. Tek ba\u015fparmak."},
      {"PLAY FREE", "BEDAVA OYNA"},  // short enough for the card's button
      {"Thanks for watching", "\u0130zledi\u011finiz i\u00e7in te\u015fekk\u00fcrler"},
      // The boss's health bar (its name is the end screens' "boss").
      {"stage 1", "a\u015fama 1"},
      {"stage 2", "a\u015fama 2"},
      // The demo run behind the title screen.
      {"DEMO - touch to play", "DEMO - oynamak i\u00e7in dokun"},
      // The comfort page and the pause panel's game speed.
      {"comfort", "konfor"},
      {"left-handed", "solak"},
      {"joystick size", "joystick boyutu"},
      {"dead zone", "\u00f6l\u00fc b\u00f6lge"},
      {"UI size", "aray\u00fcz boyutu"},
      {"screen shake", "ekran sars\u0131nt\u0131s\u0131"},
      {"flashes", "parlamalar"},
      {"damage numbers", "hasar say\u0131lar\u0131"},
      {"vibration", "titre\u015fim"},
      {"game speed", "oyun h\u0131z\u0131"},
      {"frame cap", "kare s\u0131n\u0131r\u0131"},
      {"move up", "yukar\u0131"},
      {"move down", "a\u015fa\u011f\u0131"},
      {"move left", "sola"},
      {"move right", "sa\u011fa"},
      {"ability", "yetenek"},
      {"pause", "duraklat"},
      {"on", "a\u00e7\u0131k"},
      {"off", "kapal\u0131"},
      {"press a key", "bir tu\u015fa bas"},
      {"<", "<"},
      {">", ">"},
      // One style in each language: lower case, as the labels above; the
      // heroes' names on the cards are the HUD's words.
      {"enchanter", "b\u00fcy\u00fcc\u00fc"},
      {"back", "geri"},
      {"you died", "\u00f6ld\u00fcn"},
      {"congratulations, you finished the game!", "tebrikler, oyunu bitirdiniz!"},
      {"watch the bot", "botu izle"},
      {"watch last run", "son oyunu izle"},
      {"REPLAY", "TEKRAR"},
      // The end screens' account of the run.
      {"wave", "dalga"},
      {"time", "s\u00fcre"},
      {"enemies killed", "yenilen d\u00fc\u015fman"},
      {"boss", "boss"},
      // The advert buttons' badge, the advert card's footers, the notice
      // of a store that cannot be written and the browser page's notices.
      {"AD", "REKLAM"},
      {"Reward earned - close the advert to collect it", "\u00d6d\u00fcl kazan\u0131ld\u0131 - almak i\u00e7in reklam\u0131 kapat\u0131n"},
      {"Closing before the end gives no reward", "Sonuna kadar izlemeden kapatmak \u00f6d\u00fcl vermez"},
      {"Progress will not be saved (the save file cannot be written)",
       "\u0130lerleme kaydedilmeyecek (kay\u0131t dosyas\u0131 yaz\u0131lam\u0131yor)"},
      {"Thanks for playing. Reload the page to play again.",
       "Oynad\u0131\u011f\u0131n i\u00e7in te\u015fekk\u00fcrler. Yeniden oynamak i\u00e7in sayfay\u0131 yenile."},
      {"The game stopped with an error (see the console).", "Oyun bir hatayla durdu (konsola bak)."},
      // The shop's question before a purchase, and its refusal.
      {"buy this hero?", "bu kahraman\u0131 sat\u0131n alal\u0131m m\u0131?"},
      {"yes", "evet"},
      {"no", "hay\u0131r"},
      {"not enough coins", "yeterli alt\u0131n yok"},
      // The notices of a store that a lock kept from saving at the last quit.
      {"The last game's progress was kept aside and is saved now",
       "Son oyunun ilerlemesi bir kenarda tutuldu ve \u015fimdi kaydedildi"},
      {"The last game's progress is kept aside and will be saved",
       "Son oyunun ilerlemesi bir kenarda tutuluyor ve kaydedilecek"},
      // The settings panel's progress code: export, import and its refusals.
      {"export progress", "ilerlemeyi d\u0131\u015fa aktar"},
      {"import progress", "ilerlemeyi i\u00e7e aktar"},
      {"copied to the clipboard", "panoya kopyaland\u0131"},
      {"and saved in this file:", "ve bu dosyaya kaydedildi:"},
      {"the file could not be written:", "dosya yaz\u0131lamad\u0131:"},
      {"ok", "tamam"},
      {"replace your progress?", "ilerlemen de\u011fi\u015ftirilsin mi?"},
      {"this code holds:", "bu kodda olanlar:"},
      {"hero levels", "kahraman seviyeleri"},
      {"replace", "de\u011fi\u015ftir"},
      {"cancel", "vazge\u00e7"},
      {"cannot import", "i\u00e7e aktar\u0131lamad\u0131"},
      {"there is no progress code on the clipboard or in the file", "panoda da dosyada da ilerleme kodu yok"},
      {"this is not a progress code (it starts with FH1-)", "bu bir ilerleme kodu de\u011fil (FH1- ile ba\u015flar)"},
      {"this code comes from a newer version of the game: update the game to import it",
       "bu kod oyunun daha yeni bir s\u00fcr\u00fcm\u00fcnden: i\u00e7e aktarmak i\u00e7in oyunu g\u00fcncelle"},
      {"this code is damaged: copy it again, whole", "bu kod bozuk: yeniden, eksiksiz kopyala"},
      {"this code holds a value the game does not allow", "bu kodda oyunun izin vermedi\u011fi bir de\u011fer var"},
      {"the progress could not be saved", "ilerleme kaydedilemedi"},
      {"nothing was changed", "hi\u00e7bir \u015fey de\u011fi\u015ftirilmedi"},
  };
}

void GameLanguage::Describe(TypeBuilder<GameLanguage>& t) {
  t.shared("gl", &GameLanguage::gl)
      .field("currentLanguage", &GameLanguage::currentLanguage)
      .state("langID", [](const GameLanguage& g) { return json(g.langID.size()); })
      .op("Setlanguage(en)", &GameLanguage::SetlanguageEn)
      .op("Setlanguage(tr)", &GameLanguage::SetlanguageTr)
      .op("ResetLanguage", &GameLanguage::ResetLanguage)
      .op("WordDefine", &GameLanguage::WordDefine);
}

FH_REGISTER(GameLanguage)

}  // namespace fh
