#pragma once
// The WebAssembly build's frame loop: the page's animation callback runs
// the frames (emscripten's main loop), with the same frame time rule, frame
// order and physics step as the desktop's loop. Saves are synced to the
// browser's storage by the page (web/pre.js) after each frame.
#include <functional>

namespace fh {

class Engine;
class RenderSystem;

// Starts the browser's loop and never returns to the caller (the caller's
// stack, and the engine on it, stay alive while the page runs).
// ahead: as for RunWindowed, played a slice at each refresh until it says
// no more (the page shows its loading notice meanwhile).
int RunBrowserLoop(Engine& engine, RenderSystem& rs, std::function<void()> beforeFrame,
                   std::function<bool()> ahead);

}  // namespace fh
