// fourheroes: the game, windowed or headless, and the settings subcommand.
#include <csignal>
#include <cstdio>
#include <functional>

#include "autopilot/Attract.h"
#include "autopilot/Bot.h"
#include "app/Headless.h"
#include "app/Options.h"
#include "app/Replay.h"
#include "engine/ads/AdService.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/journal/Journal.h"
#include "engine/platform/Window.h"
#include "engine/store/SettingsCommand.h"

namespace {
// A signal can interrupt the program at any point, so the handler does no more than pass on the
// request to quit.
void OnSignal(int) { fh::Engine::SignalQuit(); }
}  // namespace

int main(int argc, char** argv) {
  fh::Options opt;
  std::string error;
  if (!fh::ParseOptions(argc, argv, opt, error)) {
    std::fprintf(stderr, "fourheroes: %s\n%s", error.c_str(), fh::UsageText());
    return 2;
  }
  if (opt.help) {
    std::fputs(fh::UsageText(), stdout);
    return 0;
  }
  if (opt.settingsCommand) return fh::RunSettingsCommand(opt.settingsArgs, opt.profileDir);
  if (!opt.replay.empty()) return fh::RunReplay(opt);

  fh::JournalSystem::runScenes() = {"boss", "endless"};  // the runs a killed game can continue
  std::signal(SIGTERM, OnSignal);
  std::signal(SIGINT, OnSignal);
  try {
    fh::Scenario scenario;
    if (!opt.scenario.empty()) {
      if (!opt.headless && fh::windowOptions().screenshotPath.empty())
        throw fh::DataError(opt.scenario + ": scenarios run only with --headless, or in a window with --screenshot");
      scenario = fh::LoadScenario(opt.scenario);
    }
    fh::EngineOptions eo;
    eo.headless = opt.headless;
    eo.profileDir = opt.profileDir;
    eo.assetsOverlay = opt.assetsOverlay;
    eo.seed = opt.seed;
    eo.adCardTemplate = "templates/ui/advert_card";  // the house advert: title, tagline, the heroes
    fh::Engine engine(eo);
    fh::PresetSettings(engine, scenario.settings, opt.scenario);
    std::string scene = !scenario.scene.empty() && !opt.sceneGiven ? scenario.scene : opt.scene;
    if (!opt.record.empty() && !fh::JournalSystem::Current()->Record(opt.record, scene, fh::adNetworkOptions().text(), error)) {
      std::fprintf(stderr, "fourheroes: error: %s\n", error.c_str());
      return 1;
    }
    engine.LoadSceneNow(scene);
    if (opt.headless) return fh::RunHeadless(engine, opt, scenario);
    // --ahead: undrawn frames first, to a moment late in a run.
    std::function<bool()> ahead;
    if (opt.aheadSeconds > 0) ahead = [&] { return engine.clock().unscaledTime < opt.aheadSeconds; };
    if (opt.bot) {
      fh::Bot bot(fh::BotOptionsFrom(opt));
      engine.AddDumpSection("bot", [&bot] { return bot.Report(); });
      // To the wave, or until the bot has nothing more to do there.
      if (opt.aheadWave) ahead = [&] { return !bot.finished() && bot.Report()["wave"] < opt.aheadWave; };
      return fh::RunWindowed(engine, [&] { bot.BeforeFrame(engine); }, ahead);
    }
    if (!opt.scenario.empty()) {  // a screenshot of where the steps lead (fixed 1/60 s frames)
      fh::ScenarioSteps steps(scenario);
      int frame = 0;
      return fh::RunWindowed(engine, [&] { steps.Before(engine, ++frame); });
    }
    // The demo behind the title screen: after the idle time (0: never by
    // itself), and whenever "Watch the bot" asks for one.
    fh::Attract attract({opt.attractIdle});
    return fh::RunWindowed(engine, [&] { attract.BeforeFrame(engine); }, ahead);
  } catch (const fh::DataError& e) {
    std::fprintf(stderr, "fourheroes: error: %s\n", e.what());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fourheroes: internal error: %s\n", e.what());
    return 3;
  }
}
