#pragma once

#include <QtGlobal>

class AnalyticsService;
class QMessageLogContext;
class QString;

// The process-wide crash path: a Qt message handler that reports every fatal Qt message as a
// crash and hands every message on to the handler installed before it, and a terminate handler
// that reports an uncaught exception as a crash and aborts.
//
// installCrashHandlers runs once on the GUI thread, after start-up and before any handler can
// fire; the handlers then run on whichever thread emits the message or fails.
// uninstallCrashHandlers runs before the analytics service goes: from then on nothing reaches
// the service and messages go to the previous handler directly.
void installCrashHandlers(AnalyticsService* analytics);
void uninstallCrashHandlers();

void crashReportingMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);
[[noreturn]] void crashReportingTerminateHandler();
