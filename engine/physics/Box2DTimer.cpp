// Box2D times every step, and every island's solve within it, into the
// world's b2Profile: about seven clock reads per island, some 470 per tick
// for a hundred enemies walking apart, each a call into the system clock.
// The engine never reads that profile, so its timer is defined here as one
// that reads no clock. These definitions take the place of the library's
// own: the shared library calls its timer through its symbol table, where
// the program's definitions come first; a static library's timer is never
// linked in, as these already define it. PhysicsTest checks that they do.
#include <box2d/b2_timer.h>

b2Timer::b2Timer() {}
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const { return 0.0f; }
