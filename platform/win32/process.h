// Process-wide set-up of the Windows program, done once before anything else.
#pragma once

namespace platform {

// No system error box ever (a log path on an empty floppy or CD drive asks
// nothing), and the x87 unit's precision control at 53 bits, so that every
// operation rounds exactly as double precision does (60 / 800 * 100 is 7.5,
// not 7.4999999999999997 from an 80-bit intermediate).
void Start();

}  // namespace platform
