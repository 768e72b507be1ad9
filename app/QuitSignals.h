#pragma once

#include <functional>

// SIGTERM, SIGINT and SIGHUP (the end of the session among them) are handled in the event loop
// by `onSignal`: nobody can answer a dialog then, so it quits without asking and loses nothing.
// A later call replaces the handler; without one a signal quits the application directly.
void installQuitOnTerminationSignals(std::function<void()> onSignal);
