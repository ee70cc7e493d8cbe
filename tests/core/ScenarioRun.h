#pragma once
// Runs the real game binary headless on a scenario of tests/scenarios/ in
// a fresh folder, and reads the dumps it writes there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

namespace fh::test {

struct ScenarioRun {
  std::filesystem::path dir;
  int status = -1;  // the binary's exit status; -1 when it did not exit

  // Runs tests/scenarios/<name>.json with seed 1 in <TempDir>/fh_<name>.
  explicit ScenarioRun(const std::string& name) {
    namespace fs = std::filesystem;
    dir = fs::path(testing::TempDir()) / ("fh_" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::path scenario = fs::path(FH_TEST_FIXTURES) / ".." / "scenarios" / (name + ".json");
    std::string cmd = "cd '" + dir.string() + "' && " + FH_BINARY + " --headless --seed 1 --profile profile --scenario '" +
                      scenario.string() + "' --dump end.json 2> stderr.txt";
    int rc = std::system(cmd.c_str());
    if (WIFEXITED(rc)) status = WEXITSTATUS(rc);
  }
  bool ok() const { return status == 0; }
  std::string stderrPath() const { return (dir / "stderr.txt").string(); }

  // A dump the scenario wrote into its folder ("end.json": the last frame).
  nlohmann::json Dump(const std::string& file) const {
    std::ifstream in(dir / file);
    return nlohmann::json::parse(in);
  }
};

// The object of that name in a dump, and one of its components; null when missing.
inline const nlohmann::json* DumpObject(const nlohmann::json& dump, const std::string& name) {
  for (const nlohmann::json& o : dump["objects"])
    if (o["name"] == name) return &o;
  return nullptr;
}
inline const nlohmann::json* DumpComponent(const nlohmann::json& object, const std::string& type) {
  for (const nlohmann::json& c : object["components"])
    if (c["type"] == type) return &c;
  return nullptr;
}

}  // namespace fh::test
