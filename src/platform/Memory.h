#pragma once

namespace platform {

// How the C library keeps memory for this program, set once at start-up
// before any other thread exists (the program's main, and benchmarks that
// measure it as it runs):
//
// - Two arenas. Every clip played runs on threads that live only as long as
//   it does (GStreamer's streaming threads, the sound server's, the open's
//   worker). glibc gives each new thread an arena of its own, up to eight a
//   core, and keeps what is freed in them: over a day of clicks the program
//   would hold hundreds of megabytes it no longer uses.
// - Large blocks from the arenas, kept when freed. Each activation of the
//   main screen replaces its pictures (eight photos are 64 MB of pixels and
//   48 MB of file bytes); blocks fresh from the system have every page
//   cleared and mapped at its first touch, which costs more than decoding
//   the photos. Kept, the next activation's pictures take the same memory.
//   Free memory beyond 256 MB at an arena's top still goes back.
void setUpMemory();

}  // namespace platform
