/*
 * Feeds two kinds of fatal end, Qt fatal messages and uncaught exceptions, into recordCrash. The
 * handlers carry no context of their own, so they find the service and the earlier message handler
 * in two atomics that install fills and that may be read from other threads. A null service means
 * that nothing is reported, while forwarding and aborting go on as before.
 */
#include "app/CrashHandlers.h"

#include "services/AnalyticsService.h"

#include <QMessageLogContext>
#include <QString>

#include <atomic>
#include <cstdlib>
#include <exception>

namespace {

std::atomic<AnalyticsService*> s_crashReportService = nullptr;
std::atomic<QtMessageHandler> s_previousMessageHandler = nullptr;

QString contextText(const char* text)
{
    return text ? QString::fromUtf8(text) : QStringLiteral("unknown");
}

QString uncaughtExceptionMessage()
{
    QString message = QStringLiteral("The application ended because an exception was not caught.");
    // There is no current exception when terminate was reached another way, such as destroying a
    // joinable thread; the general sentence then stands, as it does for a thrown value not derived
    // from std::exception.
    if (const std::exception_ptr inFlight = std::current_exception()) {
        try {
            std::rethrow_exception(inFlight);
        } catch (const std::exception& exception) {
            message = QString::fromUtf8(exception.what());
        } catch (...) {
        }
    }
    return message;
}

} // namespace

void installCrashHandlers(AnalyticsService* analytics)
{
    s_crashReportService = analytics;
    s_previousMessageHandler = qInstallMessageHandler(crashReportingMessageHandler);
    std::set_terminate(crashReportingTerminateHandler);
}

void uninstallCrashHandlers()
{
    // Cleared first, so a message arriving before the handler is swapped back is still forwarded
    // but no longer reaches the service.
    s_crashReportService = nullptr;
    if (QtMessageHandler previous = s_previousMessageHandler)
        qInstallMessageHandler(previous);
}

void crashReportingMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Recorded before the hand-over below, because Qt ends the process after a fatal message has
    // been handled.
    if (type == QtFatalMsg) {
        if (AnalyticsService* analytics = s_crashReportService) {
            const QString trace =
                QStringLiteral("File: %1:%2\nFunction: %3")
                    .arg(contextText(context.file), QString::number(context.line), contextText(context.function));
            analytics->recordCrash(message, trace, true);
        }
    }
    if (QtMessageHandler previous = s_previousMessageHandler)
        previous(type, context, message);
}

void crashReportingTerminateHandler()
{
    if (AnalyticsService* analytics = s_crashReportService)
        analytics->recordCrash(uncaughtExceptionMessage(), QString(), true);
    std::abort();
}
