#pragma once

// SIGTERM, SIGINT and SIGHUP (the end of the session among them) quit through the event loop,
// so that the application's quit work runs as for any other quit.
void installQuitOnTerminationSignals();
