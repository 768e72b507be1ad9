#include "test-support/QuilloraTest.h"

#include <QtTest/private/qtestlog_p.h>

#include <QList>
#include <QMutex>
#include <QRegularExpression>

namespace {

QtMessageHandler testlibHandler = nullptr;
QMutex handlerMutex;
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
