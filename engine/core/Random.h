#pragma once
// Uniform random numbers from the one generator of the process (seeded by --seed).
namespace fh {

struct Random {
  static float Range(float minInclusive, float maxInclusive);  // closed range
  static int Range(int minInclusive, int maxExclusive);         // half-open; min when empty
  static void Seed(unsigned seed);
};

}  // namespace fh
