#pragma once
// Small helpers for tests that run an engine in-process.
#include <string>
#include <vector>

#include <gtest/gtest.h>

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

// Loads a scene that must be refused; returns the error's text ("" and a
// test failure when it loads).
inline std::string LoadError(Engine& e, const std::string& scene) {
  try {
    e.LoadSceneNow(scene);
  } catch (const DataError& err) {
    return err.what();
  }
  ADD_FAILURE() << scene << ": loaded without error";
  return "";
}

// Every text of `mentions` must stand in `message`.
inline void ExpectMentions(const std::string& message, const std::vector<std::string>& mentions,
                           const std::string& label) {
  for (auto& m : mentions) EXPECT_NE(message.find(m), std::string::npos) << label << ": '" << message << "' lacks " << m;
}

}  // namespace fh::test
