/*
 * Parses a journal and checks it before any engine exists, so a file that cannot be replayed is
 * turned down early. The journal then supplies the seed, the advert settings and the first scene,
 * and the journal system is stepped once ahead of each frame, by the window's callback or by the
 * headless loop. Both paths meet at the optional state dump.
 */
#include "app/Replay.h"

#include <cstdio>

#include "app/Headless.h"
#include "autopilot/Attract.h"
#include "engine/ads/AdService.h"
#include "engine/core/Engine.h"
#include "engine/data/AssetLoader.h"
#include "engine/journal/Journal.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"

namespace fh {

int RunReplay(const Options& options) {
  const std::string& path = options.replay;
  try {
    Journal j = Journal::Parse(AssetLoader::ReadFile(path, path), path);
    if (j.frames < 0) throw DataError(path + ": cut short (no 'end' line): the journal of an unfinished run");
    if (j.build != BuildVersion())
      throw DataError(path + ": recorded by build " + j.build + "; this is build " + BuildVersion() +
                      ", whose game may differ: not replayed");
    if (j.width != RenderSystem::kHeadlessWidth || j.height != RenderSystem::kHeadlessHeight)
      throw DataError(path + ": recorded on a " + std::to_string(j.width) + "x" + std::to_string(j.height) +
                      " screen; replays run on 1280x720");
    std::string error;
    // The text main stored with Record is read back into the shared advert options, ahead of the
    // engine's construction.
    if (!ParseAdNetwork(j.ads, adNetworkOptions(), error)) throw DataError(path + ": line 5: " + error);
    EngineOptions eo;
    eo.headless = options.headless;  // profile left empty: a replay plays on a store of its own
    eo.assetsOverlay = options.assetsOverlay;
    eo.seed = j.seed;
    Engine engine(eo);
    JournalSystem& js = *JournalSystem::Current();
    // Frame count and scene are copied out here because the move into Replay below gives j away.
    const long long frames = j.frames;
    const std::string scene = j.scene;
    js.Replay(std::move(j));
    engine.LoadSceneNow(scene);
    int code = 0;
    if (!options.headless) {
      code = RunWindowed(engine, [&] {
        if (js.replayInterrupted() || js.replayFramesLeft() == 0) engine.RequestQuit();
        js.BeforeFrame();
        Attract::ShowReplayBanner();
      });
    } else {
      // A journal of 0 frames runs none, yet the dump below is still written, showing the freshly
      // loaded scene.
      for (long long f = 1; f <= frames && !engine.quitRequested(); ++f) {
        js.BeforeFrame();
        engine.RunFrame(js.FrameTime());
      }
    }
    // A failed dump returns 1 whatever code the window run gave.
    if (!options.dumpPath.empty() && !WriteDump(engine, options.dumpPath)) return 1;
    return code;
  } catch (const DataError& e) {
    std::fprintf(stderr, "fourheroes: error: %s\n", e.what());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fourheroes: internal error: %s\n", e.what());
    return 3;
  }
}

}  // namespace fh
