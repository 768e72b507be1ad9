#pragma once

#include <chrono>
#include <functional>

// How long the quit that a signal asks for may take: the quit waits up to 30 s for running
// saves, and a little more is left for what follows them.
inline constexpr std::chrono::seconds kQuitBound{45};

// SIGTERM, SIGINT and SIGHUP (the end of the session among them) are handled in the event loop
// by `onSignal`: nobody can answer a dialog then, so it quits without asking and loses nothing.
// A later call replaces the handler; without one a signal quits the application directly. The
// quit has `bound` from the first signal: a process whose event loop does not get there within
// it (stuck in some work) ends there and then, as a desktop that ends the session would end it.
void installQuitOnTerminationSignals(std::function<void()> onSignal, std::chrono::seconds bound = kQuitBound);

// Called from the running event loop: a signal taken before it ran is acted on now.
void noteEventLoopRunning();
