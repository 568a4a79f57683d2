#pragma once

// A named step of work that must survive the program being killed at that very moment.
// When the environment variable MIXORA_KILL_AT names the step, the program kills itself
// there (SIGKILL: no clean-up, no flush), so that a test can cut it at exactly that point
// and check what the next start makes of it. Without the variable this costs one compare.
namespace KillPoint {
void reach(const char *name);
}
