// Runs the real binary headless, as players' bug reports and bots do.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

struct RunResult {
  int status;
  std::string err;
};

fs::path TempDir(const std::string& name) {
  fs::path d = fs::path(testing::TempDir()) / ("fh_headless_" + name);
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

RunResult RunGame(const std::string& args, const fs::path& dir) {
  std::string cmd = std::string(FH_BINARY) + " " + args + " 2> " + (dir / "stderr.txt").string();
  int rc = std::system(cmd.c_str());
  std::ifstream in(dir / "stderr.txt");
  std::stringstream ss;
  ss << in.rdbuf();
  return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, ss.str()};
}

nlohmann::json ReadJson(const fs::path& p) {
  std::ifstream in(p);
  return nlohmann::json::parse(in);
}

// Scenes of the character-choice fixture: "Menu" with a manager, "boss" places the hero.
const std::string kFixtures = FH_TEST_FIXTURES "/progress";

TEST(HeadlessRun, ScenarioPresetsCallsAndDumpsAtGivenFrames) {
  fs::path dir = TempDir("scenario");
  std::ofstream(dir / "s.json") << R"({
    "scene": "Menu", "frames": 30,
    "settings": {"characterInt": 2, "volume": 0.5, "name": "x"},
    "steps": [
      {"frame": 10, "dump": ")" << (dir / "f10.json").string() << R"("},
      {"frame": 20, "call": {"object": "Select", "op": "EnchanterStandart"}},
      {"frame": 25, "call": {"object": "Ghost", "op": "Choose"}}
    ]})";
  RunResult r = RunGame("--headless --profile " + (dir / "profile").string() + " --assets " + kFixtures + " --scenario " +
                      (dir / "s.json").string() + " --dump " + (dir / "end.json").string(),
                  dir);
  ASSERT_EQ(r.status, 0) << r.err;
  auto f10 = ReadJson(dir / "f10.json");
  EXPECT_EQ(f10["frame"], 10);
  EXPECT_EQ(f10["scene"], "Menu");
  EXPECT_EQ(f10["settings"]["characterInt"], 2);
  EXPECT_EQ(f10["shared"]["CaharacterSelectManager"]["characterInt"], 2);
  EXPECT_FLOAT_EQ(f10["settings"]["volume"].get<float>(), 0.5f);
  auto end = ReadJson(dir / "end.json");
  EXPECT_EQ(end["frame"], 30);
  EXPECT_EQ(end["scene"], "boss") << "the call at frame 20 changed scene";
  EXPECT_EQ(end["settings"]["characterInt"], 3);
  bool placed = false;
  for (auto& o : end["objects"]) placed |= o["name"] == "Hero 3";
  EXPECT_TRUE(placed);
  bool logged = false;
  for (auto& l : end["log"]) logged |= l["text"].get<std::string>().find("Ghost") != std::string::npos;
  EXPECT_TRUE(logged) << "a step naming a missing object is logged";
  EXPECT_TRUE(fs::exists(dir / "profile" / "settings.db"));
  EXPECT_TRUE(fs::exists(dir / "profile" / "fourheroes.log"));
}

TEST(HeadlessRun, BadInputExitsWithStatusTwoAndAClearMessage) {
  fs::path dir = TempDir("bad");
  fs::create_directories(dir / "assets/scenes");
  std::ofstream(dir / "assets/scenes/Menu.json") << R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})";
  std::ofstream(dir / "bad_scenario.json") << R"({"steps": [{"frame": 0, "joystick": [1, 0]}]})";
  struct Case { std::string args; std::vector<std::string> mentions; };
  const Case cases[] = {
      {"--headless --assets " + (dir / "assets").string(), {"scenes/Menu.json", "'X'", "Nope"}},
      {"--headless --assets " + kFixtures + " --scene nowhere", {"scenes/nowhere.json", "not found"}},
      {"--headless --scenario " + (dir / "bad_scenario.json").string(), {"bad_scenario.json", "step 1", "frame"}},
      {"--headless --frames many", {"--frames"}},
      {"--bogus", {"unknown option"}},
  };
  for (const Case& c : cases) {
    RunResult r = RunGame(c.args + " --profile " + (dir / "profile").string(), dir);
    EXPECT_EQ(r.status, 2) << c.args << "\n" << r.err;
    for (auto& m : c.mentions) EXPECT_NE(r.err.find(m), std::string::npos) << c.args << ": " << r.err;
  }
}

TEST(HeadlessRun, SameSeedSameDump) {
  fs::path dir = TempDir("repeat");
  std::string dumps[2];
  for (int i = 0; i < 2; ++i) {
    fs::path out = dir / ("d" + std::to_string(i) + ".json");
    fs::remove_all(dir / "profile");
    RunResult r = RunGame("--headless --seed 7 --frames 60 --scene boss --assets " + kFixtures + " --profile " +
                        (dir / "profile").string() + " --dump " + out.string(),
                    dir);
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream in(out);
    std::stringstream ss;
    ss << in.rdbuf();
    dumps[i] = ss.str();
  }
  EXPECT_EQ(dumps[0], dumps[1]);
}

// SIGTERM ends a run cleanly: status 0, the store committed.
TEST(HeadlessRun, TerminationSignalQuitsCleanlyAndKeepsTheStore) {
  fs::path dir = TempDir("sigterm");
  std::ofstream(dir / "s.json") << R"({"scene": "Menu", "frames": 100000000,
    "steps": [{"frame": 2, "set": {"coinAmount": 77}}]})";
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::string profile = (dir / "profile").string(), scenario = (dir / "s.json").string();
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 2);
    execl(FH_BINARY, FH_BINARY, "--headless", "--assets", kFixtures.c_str(), "--profile", profile.c_str(),
          "--scenario", scenario.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  kill(pid, SIGTERM);
  int status = 0;
  for (int i = 0; i < 100 && waitpid(pid, &status, WNOHANG) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (waitpid(pid, &status, WNOHANG) == 0 && !WIFEXITED(status)) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    FAIL() << "the game did not quit on SIGTERM";
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  RunResult r = RunGame("settings get coinAmount --profile " + (dir / "profile").string() + " > " +
                            (dir / "out.txt").string(),
                        dir);
  std::ifstream in(dir / "out.txt");
  std::string value;
  in >> value;
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(value, "77");
}

}  // namespace
