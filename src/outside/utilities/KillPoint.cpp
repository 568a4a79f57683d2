#include "outside/utilities/KillPoint.h"

#include <csignal>
#include <cstdlib>
#include <cstring>

namespace KillPoint {

void reach(const char *name)
{
    // Read once: the hook must not cost an environment lookup on every dose.
    static const char *const wanted = std::getenv("MIXORA_KILL_AT");
    if (wanted && std::strcmp(wanted, name) == 0) {
        std::raise(SIGKILL);
        std::_Exit(137); // not reached
    }
}

} // namespace KillPoint
