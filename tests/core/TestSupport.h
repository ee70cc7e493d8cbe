#pragma once
// Small helpers for tests that run an engine in-process.
#include <string>

#include "engine/core/Engine.h"

namespace fh::test {

// A headless engine with an in-memory store; resets all shared state first.
inline EngineOptions HeadlessOptions(const std::string& overlay = "") {
  Registry::Get().ResetShared();
  EngineOptions o;
  o.headless = true;
  o.assetsOverlay = overlay;
  return o;
}

// Runs n frames of the given length.
inline void Frames(Engine& e, int n, float dt = 1.0f / 60.0f) {
  for (int i = 0; i < n; ++i) e.RunFrame(dt);
}

}  // namespace fh::test
