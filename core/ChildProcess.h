#pragma once

class QProcess;

// Ends a child process and waits until it is gone: its input is closed and it is given
// `graceMs` to end on its own (none when 0), then it is killed. A killed child is waited for as
// long as a busy machine takes to schedule its end, so that its process object never goes while
// it runs (which would leave the process behind). GUI thread.
void endChildProcess(QProcess* process, int graceMs);
