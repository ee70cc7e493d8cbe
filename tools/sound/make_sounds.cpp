// Writes the game's sound files (see Sounds.h).
//   make_sounds [--check] [folder]     folder defaults to assets/sounds
// With --check nothing is written: the files on disk are compared with what
// the generator makes, and the exit status is 1 when any differs.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/sound/Sounds.h"

int main(int argc, char** argv) {
  bool check = false;
  std::string dir = "assets/sounds";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--check") == 0) check = true;
    else dir = argv[i];
  }
  int differ = 0;
  for (const auto& s : fh::synth::SoundBank()) {
    std::string bytes = fh::synth::MakeWav(s);
    std::string path = dir + "/" + s.file;
    if (check) {
      std::ifstream in(path, std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      bool same = in.good() || in.eof() ? ss.str() == bytes : false;
      std::printf("%-20s %s\n", s.file, same ? "same" : "DIFFERS");
      differ += !same;
      continue;
    }
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 2;
    }
    std::printf("%-20s %7zu bytes  %.2f s\n", s.file, bytes.size(), double(bytes.size() - 44) / 2 / fh::synth::kRate);
  }
  return differ ? 1 : 0;
}
