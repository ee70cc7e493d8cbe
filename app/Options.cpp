/*
 * Turns the command line into an Options object, or into an error text and a false return.
 * ParseOptions goes through the arguments once, checking each value by itself, and tests which
 * options may go together only after the loop, so their order does not matter. Some settings go
 * outside Options: the frame count is also copied to windowOptions(), adverts go to
 * adNetworkOptions(), and arguments not known here are offered to ParseWindowOption.
 */
#include "app/Options.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/ads/AdService.h"
#include "autopilot/BotMenu.h"
#include "engine/platform/Window.h"

namespace fh {

// The defaults and ranges in this text are written by hand, so a change to a limit in ParseOptions
// has to be repeated here.
const char* UsageText() {
  return "usage: fourheroes [options]\n"
         "       fourheroes settings list | get KEY | set KEY int|float|string VALUE | delete KEY [--profile DIR]\n"
         "options:\n"
         "  --headless          run without window or audio device\n"
         "  --scene NAME        first scene (default Menu)\n"
         "  --frames N          headless: number of frames to run (default 600)\n"
         "  --dt SECONDS        headless: fixed frame time (default 1/60)\n"
         "  --seed N            seed of the random generator (default 1)\n"
         "  --profile DIR       where the settings store and log live\n"
         "  --assets DIR        folder laid over the built-in assets\n"
         "  --scenario FILE     headless: scripted input, calls, presets and dumps (also in a\n"
         "                      window with --screenshot, to picture the screen they lead to)\n"
         "  --dump FILE         headless: write the state dump after the last frame (- for stdout)\n"
         "  --record FILE       write the run's journal to FILE (see README, \"Run journal\")\n"
         "  --replay FILE       play a journal back: headless, and write its dump (--dump);\n"
         "                      or in a window at the recorded speed until a tap or key\n"
         "  --ads load=N|fail|never  advert requests load after N frames (default 30), fail, or never answer\n"
         "  --bot               the autopilot plays (headless or in the window)\n"
         "  --bot-then WHAT     after its revive or the finish: stop (default), restart or menu\n"
         "  --bot-mode MODE     on the menu the bot starts standard (default) or endless\n"
         "  --bot-hero HERO     on the menu it picks warrior, spearman, enchanter or cyborg\n"
         "                      (default: the hero last chosen; one not bought gives the warrior)\n"
         "  --attract           headless: the attract mode runs as in a window (a demo after\n"
         "                      the menu sits idle; a tap ends it)\n"
         "  --attract-idle S    idle seconds on the menu before a demo (default 20; 0: none)\n"
         "  --ahead S|waveN     in a window: play S seconds of 1/60 s frames, or with --bot until\n"
         "                      it reaches wave N, without drawing or sound before the first\n"
         "                      drawn frame (to look at a late moment of a run)\n"
         "  --window WxH        window size in pixels (default 1280x720)\n"
         "  --fullscreen        start in fullscreen (F11 or Alt+Enter toggles)\n"
         "  --screenshot PATH   save the last frame as PNG and quit (fixed 1/60 s frames;\n"
         "                      with --frames N after N frames, else after 30)\n";
}

// A variable that is set but empty counts as unset; otherwise the path would start at the root, as
// "/fourheroes". The last resort is relative to the working directory.
std::string DefaultProfileDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/fourheroes";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/fourheroes";
  return ".fourheroes";
}

// On failure o may already hold the options read before the bad one, so it is not to be used after
// a false return.
bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
  auto need = [&](int& i, const char* flag) -> const char* {
    if (i + 1 >= argc) {
      error = std::string(flag) + " needs a value";
      return nullptr;
    }
    // Moves the caller's i onto the value, so the loop's own step then passes it. The value is
    // taken whatever it looks like: "--dump --bot" writes to a file named "--bot" and starts no
    // bot.
    return argv[++i];
  };
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    const char* v = nullptr;
    // After the word "settings", everything but --profile is kept as it stands for that command,
    // even words that would otherwise be options here.
    if (o.settingsCommand) {
      if (a == "--profile") {
        if (!(v = need(i, "--profile"))) return false;
        o.profileDir = v;
      } else {
        o.settingsArgs.push_back(a);
      }
      continue;
    }
    // Recognised only as the first argument; later on the word gets no special treatment.
    if (a == "settings" && i == 1) {
      o.settingsCommand = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--scene") {
      if (!(v = need(i, "--scene"))) return false;
      o.scene = v;
      o.sceneGiven = true;
    } else if (a == "--frames") {
      if (!(v = need(i, "--frames"))) return false;
      char* end = nullptr;
      // strtoll sets errno on overflow but does not clear it on success, so an older ERANGE would
      // refuse a good number.
      errno = 0;
      long long n = std::strtoll(v, &end, 10);
      // end == v means that no digits were read, and a non-zero *end that something follows them,
      // as in "10x". The number is read as a long long so that 3000000000 is seen to be too large
      // before the cast to int.
      if (end == v || *end || n < 0 || n > INT_MAX || errno == ERANGE) {
        error = "--frames needs a whole number from 0 to " + std::to_string(INT_MAX);
        return false;
      }
      o.frames = static_cast<int>(n);
      o.framesGiven = true;
      windowOptions().frames = o.frames;  // the windowed loop stops after them too
    } else if (a == "--dt") {
      if (!(v = need(i, "--dt"))) return false;
      char* end = nullptr;
      float f = std::strtof(v, &end);
      // An empty value needs no test of its own: strtof gives 0, which is refused. Writing !(f >
      // 0) instead of f <= 0 also catches NaN.
      if (*end || !(f > 0) || f > 1) { error = "--dt needs seconds in (0, 1]"; return false; }
      o.dt = f;
    } else if (a == "--seed") {
      if (!(v = need(i, "--seed"))) return false;
      char* end = nullptr;
      errno = 0;
      unsigned long long n = std::strtoull(v, &end, 10);
      // The minus sign is tested because strtoull accepts it and wraps around: with 64 bits,
      // "-18446744073709551615" would come out as 1 and pass the range test.
      if (end == v || *end || *v == '-' || n > UINT_MAX || errno == ERANGE) {
        error = "--seed needs a whole number from 0 to " + std::to_string(UINT_MAX);
        return false;
      }
      o.seed = static_cast<unsigned>(n);
    } else if (a == "--profile") {
      if (!(v = need(i, "--profile"))) return false;
      o.profileDir = v;
    } else if (a == "--assets") {
      if (!(v = need(i, "--assets"))) return false;
      o.assetsOverlay = v;
    } else if (a == "--scenario") {
      if (!(v = need(i, "--scenario"))) return false;
      o.scenario = v;
    } else if (a == "--record") {
      if (!(v = need(i, "--record"))) return false;
      o.record = v;
    } else if (a == "--replay") {
      if (!(v = need(i, "--replay"))) return false;
      o.replay = v;
    } else if (a == "--bot") {
      o.bot = true;
    } else if (a == "--bot-then") {
      if (!(v = need(i, "--bot-then"))) return false;
      o.botThen = v;
      if (o.botThen != "stop" && o.botThen != "restart" && o.botThen != "menu") {
        error = "--bot-then needs stop, restart or menu";
        return false;
      }
    } else if (a == "--bot-mode") {
      if (!(v = need(i, "--bot-mode"))) return false;
      o.botMode = v;
      if (o.botMode != "standard" && o.botMode != "endless") {
        error = "--bot-mode needs standard or endless";
        return false;
      }
    } else if (a == "--bot-hero") {
      if (!(v = need(i, "--bot-hero"))) return false;
      o.botHero = BotMenu::HeroFromWord(v);
      // 0 is no hero. It is refused here because BotMenu replaces a hero outside 1 to 4 with the
      // stored choice, and a misspelt word would go unnoticed.
      if (!o.botHero) {
        error = "--bot-hero needs " + BotMenu::HeroWords();
        return false;
      }
    } else if (a == "--attract") {
      o.attract = true;
    } else if (a == "--attract-idle") {
      if (!(v = need(i, "--attract-idle"))) return false;
      char* end = nullptr;
      float f = std::strtof(v, &end);
      // Here 0 is a valid value that turns idle demos off, so end == v is needed to tell it from
      // an empty value or a word, for which strtof gives 0 as well.
      if (end == v || *end || !(f >= 0) || f > 3600) {
        error = "--attract-idle needs seconds from 0 to 3600";
        return false;
      }
      o.attractIdle = f;
    } else if (a == "--ahead") {
      if (!(v = need(i, "--ahead"))) return false;
      const std::string w = v;
      const bool wave = w.rfind("wave", 0) == 0;
      // Skips the word, so "wave12" is read from "12" on, while plain seconds are read from the
      // start. "wave" alone leaves nothing to read and fails on end == num.
      const char* num = v + (wave ? 4 : 0);
      char* end = nullptr;
      const float f = std::strtof(num, &end);
      // The upper limit is tested before the cast to int, which is undefined for a float too large
      // for it. A wave must equal its whole part: "wave2.5" fails because 2.5 is not 2, while
      // "2.5" is fine as seconds.
      if (end == num || *end || !(f > 0) || f > 36000 || (wave && (f != static_cast<int>(f) || f > 1000))) {
        error = "--ahead needs seconds from 0 to 36000, or waveN (a whole wave number)";
        return false;
      }
      if (wave) o.aheadWave = static_cast<int>(f);
      else o.aheadSeconds = f;
    } else if (a == "--ads") {
      if (!(v = need(i, "--ads"))) return false;
      if (!ParseAdNetwork(v, adNetworkOptions(), error)) return false;
    } else if (a == "--dump") {
      if (!(v = need(i, "--dump"))) return false;
      o.dumpPath = v;
    } else if (int used = ParseWindowOption(argc, argv, i, error)) {
      // A negative result is an error already described in error, and 0 means the option is not a
      // window option. Otherwise it is the number of arguments used, one of which the loop steps
      // over itself: with 2 used at i = 5, i becomes 6 here and 7 on the next round.
      if (used < 0) return false;
      i += used - 1;
    } else {
      error = "unknown option '" + a + "'";
      return false;
    }
  }
  if (!o.assetsOverlay.empty()) {
    std::error_code ec;
    // The error_code form does not throw; a path that cannot be examined counts as not there.
    if (!std::filesystem::exists(o.assetsOverlay, ec)) {
      error = "--assets: there is no folder '" + o.assetsOverlay + "'";
      return false;
    }
    if (!std::filesystem::is_directory(o.assetsOverlay, ec)) {
      error = "--assets: '" + o.assetsOverlay + "' is not a folder (give the folder laid over assets/)";
      return false;
    }
  }
  if (o.attract && o.bot) {
    error = "--attract is the idle title screen's demo; with --bot the bot already plays";
    return false;
  }
  // aheadWave is not listed because it cannot get through: with --bot the command is refused here,
  // and without it by the next check.
  if (!o.replay.empty() && (!o.record.empty() || !o.scenario.empty() || o.bot || o.attract || o.aheadSeconds > 0)) {
    error = "--replay plays a journal alone (no --record, --scenario, --bot, --attract or --ahead)";
    return false;
  }
  if (o.aheadWave && !o.bot) {
    error = "--ahead waveN needs --bot (the bot plays to that wave)";
    return false;
  }
  if ((o.aheadWave || o.aheadSeconds > 0) && o.headless) {
    error = "--ahead is for a window (headless runs draw nothing anyway: use --frames)";
    return false;
  }
  // Done last, so the environment is consulted only when --profile gave no folder; an empty
  // --profile value gets the default too.
  if (o.profileDir.empty()) o.profileDir = DefaultProfileDir();
  return true;
}

}  // namespace fh
