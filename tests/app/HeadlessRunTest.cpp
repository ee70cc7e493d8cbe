// Runs the real binary headless, as players' bug reports and bots do.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

namespace {

namespace fs = std::filesystem;

// Outcome of one run of the game: status is the exit code, or -1 if there was no normal exit, and
// err is what the run printed on standard error.
struct RunResult {
  int status;
  std::string err;
};

// Empties the folder before handing it out, so a store or dump left by an earlier run cannot
// satisfy this one. Tests pass different names, because a shared name would let one test delete
// the other's files.
fs::path TempDir(const std::string& name) {
  fs::path d = fs::path(testing::TempDir()) / ("fh_headless_" + name);
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

// Runs the game through the shell and waits for it to end. The shell also acts on redirections
// inside args, which callers use to send standard output elsewhere. stderr.txt is overwritten by
// each run, so err holds only the messages of this call.
RunResult RunGame(const std::string& args, const fs::path& dir) {
  std::string cmd = std::string(FH_BINARY) + " " + args + " 2> " + (dir / "stderr.txt").string();
  int rc = std::system(cmd.c_str());
  std::ifstream in(dir / "stderr.txt");
  std::stringstream ss;
  ss << in.rdbuf();
  // Real exit codes lie between 0 and 255, so -1 cannot match a status that a test expects.
  return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, ss.str()};
}

// Parsing throws on a missing or empty file, so a dump that was not written fails the test here
// instead of comparing null values.
nlohmann::json ReadJson(const fs::path& p) {
  std::ifstream in(p);
  return nlohmann::json::parse(in);
}

// Scenes of the character-choice fixture: "Menu" with a manager, "boss" places the hero.
const std::string kFixtures = FH_TEST_FIXTURES "/progress";

// The preset characterInt of 2 must show in the dump at frame 10. The call at frame 20 then raises
// it to 3 and changes scene, which the dump at the end shows.
TEST(HeadlessRun, ScenarioPresetsCallsAndDumpsAtGivenFrames) {
  fs::path dir = TempDir("scenario");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the game opens it. The raw string is broken off twice to splice in the path of the
  // frame 10 dump.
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
  // Status 0 also covers the call on "Ghost" at frame 25: a step with a missing target is logged
  // and does not end the run.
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
  // The number in the hero's name matches the characterInt of 3 that the call left behind.
  for (auto& o : end["objects"]) placed |= o["name"] == "Hero 3";
  EXPECT_TRUE(placed);
  bool logged = false;
  for (auto& l : end["log"]) logged |= l["text"].get<std::string>().find("Ghost") != std::string::npos;
  EXPECT_TRUE(logged) << "a step naming a missing object is logged";
  EXPECT_TRUE(fs::exists(dir / "profile" / "settings.db"));
  EXPECT_TRUE(fs::exists(dir / "profile" / "fourheroes.log"));
}

// Each case is a set of arguments plus the fragments its message must contain. The files the cases
// point at are built first, then one loop runs them all.
TEST(HeadlessRun, BadInputExitsWithStatusTwoAndAClearMessage) {
  fs::path dir = TempDir("bad");
  fs::create_directories(dir / "assets/scenes");
  std::ofstream(dir / "assets/scenes/Menu.json") << R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})";
  // Frame 0 is refused, and the message counts steps from 1, so this first entry of the list is
  // reported as "step 1".
  std::ofstream(dir / "bad_scenario.json") << R"({"steps": [{"frame": 0, "joystick": [1, 0]}]})";
  // Scenarios with numbers out of range: name, text, what the message names.
  const std::pair<const char*, const char*> scenarios[] = {
      {"dt_overflow", R"({"dt": 1e400})"},
      {"dt_huge", R"({"dt": 1e39})"},
      {"timescale_huge", R"({"steps": [{"frame": 3, "timeScale": 1e30}]})"},
      {"frames_wrap", R"({"frames": 4294967297})"},
      {"stepframe_wrap", R"({"steps": [{"frame": 4294967297, "dump": "x.json"}]})"},
      {"joystick_overflow", R"({"steps": [{"frame": 1, "joystick": [1e400, 0]}]})"},
      {"preset_huge", R"({"settings": {"coinAmount": 10000000000}})"},
  };
  for (auto& [name, text] : scenarios) std::ofstream(dir / (std::string(name) + ".json")) << text;
  auto scenario = [&](const char* name) { return "--headless --scenario " + (dir / (std::string(name) + ".json")).string(); };
  // Here Menu.json is itself a folder, so the path exists but is not a regular file. The overlay
  // beside it does the same with a named pipe.
  fs::create_directories(dir / "dir_overlay/scenes/Menu.json");
  fs::create_directories(dir / "fifo_overlay/scenes");
  ASSERT_EQ(mkfifo((dir / "fifo_overlay/scenes/Menu.json").c_str(), 0600), 0);  // reading it would block
  struct Case { std::string args; std::vector<std::string> mentions; };
  // The limit 2147483647 is 2^31 - 1, the largest signed 32-bit value, and the seed 4294967296 is
  // 2^32, one more than 32 unsigned bits can hold.
  const Case cases[] = {
      {scenario("dt_overflow"), {"dt_overflow.json", "field 'dt'", "out of range"}},
      {scenario("dt_huge"), {"dt_huge.json", "field 'dt'", "(0, 1]"}},
      {scenario("timescale_huge"), {"timescale_huge.json", "step 1", "timeScale", "0 to 100"}},
      {scenario("frames_wrap"), {"frames_wrap.json", "field 'frames'"}},
      {scenario("stepframe_wrap"), {"stepframe_wrap.json", "step 1", "frame"}},
      {scenario("joystick_overflow"), {"joystick_overflow.json", "joystick", "out of range"}},
      {scenario("preset_huge"), {"preset_huge.json", "coinAmount", "out of range"}},
      {"--headless --frames 4294967297", {"--frames", "2147483647"}},
      {"--headless --seed 4294967296", {"--seed"}},
      {"--headless --assets " + (dir / "no_such_folder").string(), {"--assets", "no folder", "no_such_folder"}},
      {"--headless --assets " + (dir / "bad_scenario.json").string(), {"--assets", "not a folder"}},
      {"--headless --assets " + (dir / "dir_overlay").string(), {"scenes/Menu.json", "not a regular file"}},
      {"--headless --assets " + (dir / "fifo_overlay").string(), {"scenes/Menu.json", "not a regular file"}},
      {"--headless --assets " + (dir / "assets").string(), {"scenes/Menu.json", "'X'", "Nope"}},
      {"--headless --assets " + kFixtures + " --scene nowhere", {"scenes/nowhere.json", "not found"}},
      {"--headless --scenario " + (dir / "bad_scenario.json").string(), {"bad_scenario.json", "step 1", "frame"}},
      {"--headless --frames many", {"--frames"}},
      {"--bogus", {"unknown option"}},
  };
  for (const Case& c : cases) {
    RunResult r = RunGame(c.args + " --profile " + (dir / "profile").string(), dir);
    // EXPECT lets the loop go on after a failure, so one run reports every broken case. Status 2
    // stands for bad input, as opposed to the 1 of a dump that cannot be written.
    EXPECT_EQ(r.status, 2) << c.args << "\n" << r.err;
    // All fragments must occur, in any order, which leaves the exact wording of the messages free
    // to change.
    for (auto& m : c.mentions) EXPECT_NE(r.err.find(m), std::string::npos) << c.args << ": " << r.err;
  }
}

// A dump that cannot be written is said and fails the run; a dump prints
// whatever bytes the store holds.
TEST(HeadlessRun, DumpFailuresAreLoudAndAnyStoredBytesPrint) {
  fs::path dir = TempDir("dumpio");
  std::string profile = (dir / "profile").string();
  const std::string base = "--headless --frames 2 --assets " + kFixtures + " --profile " + profile;
  struct Case { std::string dump; const char* mention; };
  // /dev/full accepts being opened but fails writes with "no space left", so the error shows up
  // only when data is written or flushed. In the second case the dash selects standard output,
  // which the shell then redirects to that device.
  const Case cases[] = {
      {"/dev/full", "/dev/full"},                                     // a full disk
      {"- > /dev/full", "standard output"},                           // standard output on a full disk
      {(dir / "missing/dir/d.json").string(), "missing/dir/d.json"},  // no such folder
  };
  for (const Case& c : cases) {
    RunResult r = RunGame(base + " --dump " + c.dump, dir);
    EXPECT_EQ(r.status, 1) << c.dump << "\n" << r.err;
    EXPECT_NE(r.err.find("cannot write the state dump"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.mention), std::string::npos) << r.err;
  }

  // Bytes that are not UTF-8 reached the store behind the game's back.
  ASSERT_EQ(RunGame(base, dir).status, 0);
  // The plain run just above creates the store and its settings table, which the insert below
  // needs.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((profile + "/settings.db").c_str(), &db), SQLITE_OK);
  // The blob is the bytes FF, FE and 41, and the cast relabels them as text without checking that
  // they are valid UTF-8.
  EXPECT_EQ(sqlite3_exec(db, "INSERT INTO settings VALUES('name', 3, CAST(X'FFFE41' AS TEXT))", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  // Closing the connection first leaves the next run alone with the database.
  sqlite3_close(db);
  fs::path out = dir / "d.json";
  RunResult r = RunGame(base + " --dump " + out.string(), dir);
  ASSERT_EQ(r.status, 0) << r.err;
  auto d = ReadJson(out);
  // FF and FE each become U+FFFD, written EF BF BD in UTF-8, and 41 stays "A". The literal is
  // split because a hex escape takes every hex digit that follows, so an "A" joined on would
  // become part of the last escape.
  EXPECT_EQ(d["settings"]["name"], "\xef\xbf\xbd\xef\xbf\xbd" "A");
}

// A dump step can list only some objects; every object has an id of its own,
// so two of the same name are told apart.
TEST(HeadlessRun, DumpStepLimitedToNamesOrTypes) {
  fs::path dir = TempDir("dumpfilter");
  // Both dump steps name frame 2, so this also needs several steps on one frame to be carried out,
  // each with its own filter.
  std::ofstream(dir / "s.json") << R"({"scene": "Menu", "frames": 3, "steps": [
      {"frame": 2, "dump": {"path": ")" << (dir / "named.json").string() << R"(", "names": ["Select"]}},
      {"frame": 2, "dump": {"path": ")" << (dir / "typed.json").string() << R"(", "types": ["CaharacterSelectManager"]}}
    ]})";
  RunResult r = RunGame("--headless --assets " + kFixtures + " --profile " + (dir / "profile").string() +
                            " --scenario " + (dir / "s.json").string() + " --dump " + (dir / "all.json").string(),
                        dir);
  ASSERT_EQ(r.status, 0) << r.err;
  auto all = ReadJson(dir / "all.json"), named = ReadJson(dir / "named.json"), typed = ReadJson(dir / "typed.json");
  // With a single object the unique ids and the filter by name would hold without proving
  // anything.
  ASSERT_GT(all["objects"].size(), 1u);
  std::set<uint64_t> ids;
  for (auto& o : all["objects"]) ids.insert(o["id"].get<uint64_t>());
  // The set drops duplicates, so its size equals the object count only if no id repeats.
  EXPECT_EQ(ids.size(), all["objects"].size()) << "ids are unique";
  ASSERT_EQ(named["objects"].size(), 1u);
  EXPECT_EQ(named["objects"][0]["name"], "Select");
  // Without at least one match the loop below would pass without checking anything.
  ASSERT_GE(typed["objects"].size(), 1u);
  for (auto& o : typed["objects"]) {
    bool has = false;
    // One matching component is enough, since an object may carry others besides.
    for (auto& c : o["components"]) has |= c["type"] == "CaharacterSelectManager";
    EXPECT_TRUE(has) << o["name"];
  }
  EXPECT_TRUE(named.contains("settings") && named.contains("shared")) << "the rest of the dump stays whole";
}

// Compares the dumps as raw text, so key order and number formatting must repeat as well as the
// values.
TEST(HeadlessRun, SameSeedSameDump) {
  fs::path dir = TempDir("repeat");
  std::string dumps[2];
  for (int i = 0; i < 2; ++i) {
    fs::path out = dir / ("d" + std::to_string(i) + ".json");
    // Both runs use the same profile path, so it is removed each time. Otherwise the second run
    // would start from what the first one stored.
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
  // The frame count is far more than the run can reach in the time given, so it should end through
  // the signal. The step at frame 2 puts a value in the store to look for afterwards.
  std::ofstream(dir / "s.json") << R"({"scene": "Menu", "frames": 100000000,
    "steps": [{"frame": 2, "set": {"coinAmount": 77}}]})";
  // RunGame waits for the process to end, so a fork is used here to get a process id that can be
  // signalled while the game runs.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::string profile = (dir / "profile").string(), scenario = (dir / "s.json").string();
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 2);
    // execl returns only on failure. The program path appears twice because the second one is
    // argv[0], and the end marker is cast because a variadic call needs a real char pointer there.
    execl(FH_BINARY, FH_BINARY, "--headless", "--assets", kFixtures.c_str(), "--profile", profile.c_str(),
          "--scenario", scenario.c_str(), static_cast<char*>(nullptr));
    // _exit leaves without running the test program's exit handlers or flushing its copied buffers
    // in the child.
    _exit(127);
  }
  // Gives the game time to start and pass frame 2, where coinAmount becomes 77.
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  kill(pid, SIGTERM);
  int status = 0;
  // waitpid returns 0 while the child still runs, so this polls at most 100 times 50 ms, about 5
  // seconds, and stops as soon as the child is reaped.
  for (int i = 0; i < 100 && waitpid(pid, &status, WNOHANG) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (waitpid(pid, &status, WNOHANG) == 0 && !WIFEXITED(status)) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    FAIL() << "the game did not quit on SIGTERM";
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // A second process reads the value back, so it must have reached the disk and not just the
  // memory of the first. The redirection in the arguments catches standard output, while RunGame
  // takes standard error.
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
