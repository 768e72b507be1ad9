#include "test-support/QuilloraTest.h"

#include <QtTest/private/qtestlog_p.h>

#include <QList>
#include <QRecursiveMutex>
#include <QRegularExpression>

#include <cstdio>

namespace {

QtMessageHandler testlibHandler = nullptr;
// Recursive: handing a warning on may print another one on the same thread.
QRecursiveMutex handlerMutex;
QList<QRegularExpression> allowedWarnings;

bool allowed(const QString& message)
{
    for (const QRegularExpression& pattern : std::as_const(allowedWarnings)) {
        if (message.contains(pattern))
            return true;
    }
    return false;
}

void failingHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    QMutexLocker locker(&handlerMutex);
    // Outside a test function (the engines going down after the last test, when Qt Test's own
    // handler is gone) a message is printed as it is and fails nothing.
    if (!QTest::currentTestFunction()) {
        const QString line = qFormatLogMessage(type, context, message);
        std::fprintf(stderr, "%s\n", qPrintable(line));
        return;
    }
    // Qt Test fails a warning that matches a fail-on-warning pattern, after it has looked for the
    // warning among the declared (ignored) messages. The catch-all pattern is set for this one
    // warning only: the next one (known, allowed) is judged afresh.
    const bool fails = type == QtWarningMsg && !QuilloraTest::knownFault(message) && !allowed(message);
    if (fails)
        QTest::failOnWarning();
    testlibHandler(type, context, message);
    if (fails)
        QTestLog::clearFailOnWarnings();
}

} // namespace

void QuilloraTest::failOnWarnings()
{
    const QtMessageHandler current = qInstallMessageHandler(failingHandler);
    if (current != failingHandler)
        testlibHandler = current;
}

int QuilloraTest::exec(QObject* testObject, int argc, char** argv)
{
    QTest::qInit(testObject, argc, argv);
    failOnWarnings();
    const int result = QTest::qRun();
    QTest::qCleanup();
    return result;
}

QuilloraTest::AllowedWarnings::AllowedWarnings(std::initializer_list<const char*> patterns)
{
    QMutexLocker locker(&handlerMutex);
    for (const char* pattern : patterns) {
        allowedWarnings.append(QRegularExpression(QString::fromUtf8(pattern)));
        ++m_count;
    }
}

QuilloraTest::AllowedWarnings::~AllowedWarnings()
{
    QMutexLocker locker(&handlerMutex);
    allowedWarnings.resize(allowedWarnings.size() - m_count);
}
