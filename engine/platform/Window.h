#pragma once
// The real-time windowed run: opens the SDL window and runs frames until the
// game quits or the window is closed. Returns the process exit status.
namespace fh {
class Engine;
int RunWindowed(Engine& engine);
}  // namespace fh
