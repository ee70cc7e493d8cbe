#pragma once
// Runs the real game binary headless on a scenario of tests/scenarios/ in
// a fresh folder, and reads the dumps it writes there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace fh::test {

// A fresh folder <TempDir>/fh_<name>_<pid>: this test process's own, so that
// runs of the suite side by side do not meet.
inline std::filesystem::path ProcessFolder(const std::string& name) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(testing::TempDir()) / ("fh_" + name + "_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// The shell command that runs tests/scenarios/<scenario>.json with seed 1
// inside `dir` (store in dir/profile, standard error in dir/stderr.txt);
// `extra` adds options such as "--bot" or "--dump end.json".
inline std::string ScenarioCommand(const std::filesystem::path& dir, const std::string& scenario,
                                   const std::string& extra = "") {
  namespace fs = std::filesystem;
  fs::path file = fs::path(FH_TEST_FIXTURES) / ".." / "scenarios" / (scenario + ".json");
  return "cd '" + dir.string() + "' && " + FH_BINARY + " --headless --seed 1 --profile profile --scenario '" +
         file.string() + "' " + extra + " 2> stderr.txt";
}

// A dump file the game wrote; null when it is missing or not JSON.
inline nlohmann::json ReadDump(const std::filesystem::path& file) {
  std::ifstream in(file);
  return in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
}

struct ScenarioRun {
  std::filesystem::path dir;
  int status = -1;  // the binary's exit status; -1 when it did not exit

  // Runs tests/scenarios/<name>.json with seed 1 in <TempDir>/fh_<name>.
  explicit ScenarioRun(const std::string& name) {
    namespace fs = std::filesystem;
    dir = fs::path(testing::TempDir()) / ("fh_" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    int rc = std::system(ScenarioCommand(dir, name, "--dump end.json").c_str());
    if (WIFEXITED(rc)) status = WEXITSTATUS(rc);
  }
  bool ok() const { return status == 0; }
  std::string stderrPath() const { return (dir / "stderr.txt").string(); }

  // A dump the scenario wrote into its folder ("end.json": the last frame).
  nlohmann::json Dump(const std::string& file) const { return ReadDump(dir / file); }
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
