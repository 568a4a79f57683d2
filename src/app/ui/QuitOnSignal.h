#pragma once

#include <functional>

// A station stopped from its terminal (Ctrl+C), by a hang-up or by the system (SIGTERM)
// ends as a quit by command does: its markers removed and its machine disconnected, instead
// of leaving a busy marker that tells the shop's programs it is still at work.
namespace QuitOnSignal {

// From the next event on, SIGINT, SIGTERM and SIGHUP call quit on the user-interface
// thread; a second signal while quitting ends the program at once.
void install(std::function<void()> quit);

} // namespace QuitOnSignal
