// The web build's floating-point to_chars/from_chars (web/compat/charconv.h)
// against the standard's results, as the desktop's library gives them.
// Built with em++ and run under node by tests/web/run.sh.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

namespace {
int failed = 0, passed = 0;

// A failure is printed and counted but does not stop the run, so one run lists every mismatch;
// main turns the count into the exit code.
void Check(bool ok, const std::string& what) {
  if (ok) ++passed;
  else { ++failed; std::printf("FAIL %s\n", what.c_str()); }
}

std::string Text(float v, bool fixed) {
  char buf[64];
  auto r = fixed ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed) : std::to_chars(buf, buf + sizeof buf, v);
  // The end comes from r.ptr because to_chars writes no terminating zero.
  return std::string(buf, r.ptr);
}
}  // namespace

int main() {
  // With no format given, to_chars picks the shorter notation: 100000 takes six characters and
  // 1e+05 five, so scientific wins, while 16777216 stays as it is.
  struct { float v; const char* general; const char* fixed; } out[] = {
      {2.5f, "2.5", "2.5"},     {0.1f, "0.1", "0.1"},       {3.0f, "3", "3"},
      {-0.75f, "-0.75", "-0.75"}, {100000.f, "1e+05", "100000"}, {1e-7f, "1e-07", "0.0000001"},
      {123.456f, "123.456", "123.456"}, {16777216.f, "16777216", "16777216"}, {0.f, "0", "0"},
  };
  for (const auto& c : out) {
    Check(Text(c.v, false) == c.general, "to_chars " + std::string(c.general) + " gave " + Text(c.v, false));
    Check(Text(c.v, true) == c.fixed, "to_chars fixed " + std::string(c.fixed) + " gave " + Text(c.v, true));
  }
  // "123.5" needs five characters, so two must give an error.
  char small[2];
  Check(std::to_chars(small, small + 2, 123.5f).ec == std::errc::value_too_large, "too small a buffer");

  // The field whole tells whether parsing must reach the end of the text. "1e" yields 1 and stops
  // before the e, "0x10" yields 0 and stops before the x, and a leading space or plus sign is
  // refused.
  struct { const char* text; bool whole; std::errc ec; float v; } in[] = {
      {"1.5", true, std::errc(), 1.5f},  {"-2", true, std::errc(), -2.f},   {"1e3", true, std::errc(), 1000.f},
      {" 1", false, std::errc::invalid_argument, 0}, {"+1", false, std::errc::invalid_argument, 0},
      {"", false, std::errc::invalid_argument, 0},   {"1e", false, std::errc(), 1.f},
      {"0x10", false, std::errc(), 0.f},             {"1e99", false, std::errc::result_out_of_range, 0},
      {"abc", false, std::errc::invalid_argument, 0},
  };
  for (const auto& c : in) {
    float v = 0;
    const char* end = c.text + std::strlen(c.text);
    auto r = std::from_chars(c.text, end, v);
    Check(r.ec == c.ec, std::string("from_chars error for \"") + c.text + "\"");
    // After an error from_chars leaves v untouched, so value and end are compared only on success.
    if (c.ec == std::errc()) {
      Check(v == c.v, std::string("from_chars value of \"") + c.text + "\"");
      Check((r.ptr == end) == c.whole, std::string("from_chars end of \"") + c.text + "\"");
    }
  }
  std::printf("charconv: %d passed, %d failed\n", passed, failed);
  return failed ? 1 : 0;
}
