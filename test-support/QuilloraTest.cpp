// The rule every test program runs under: a warning, critical or fatal message that the test did
// not declare fails the test function it is printed in, and one printed outside any test
// function fails the program: a QML file loading, between two files, and from the program's
// start to its end (the application and the test object made and destroyed, the engines going
// down after the last test). Debug and informational lines fail nothing. A test declares what
// it provokes with QTest::ignoreMessage (in QML a TestCase's ignoreWarning() and
// testMessages.ignoreCritical()), or QuilloraTest::AllowedWarnings.
// QuilloraTest::exec() (QTEST_MAIN and the programs' own main()) and
// QuilloraTest::quickTestMain() (Quick Test runners) put it in force; no program calls
// QTest::qExec() directly (the no_direct_qexec test).
#include "test-support/QuilloraTest.h"
#include "test-support/QuickTestMain.h"

#include <QtTest/private/qtestlog_p.h>
#include <QtTest/private/qtestresult_p.h>

#include <QList>
#include <QRecursiveMutex>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Qt's own handler, which prints a message while Qt Test is not logging.
QtMessageHandler printingHandler = nullptr;
QtMessageHandler testlibHandler = nullptr;
// Recursive: handing a message on may print another one on the same thread.
QRecursiveMutex handlerMutex;
QList<QRegularExpression> allowedWarnings;
int undeclaredOutside = 0;
// How many of them a result returned by exec() or quickTestMain() has counted.
int undeclaredCounted = 0;

bool allowed(const QString& message)
{
    for (const QRegularExpression& pattern : std::as_const(allowedWarnings)) {
        if (message.contains(pattern))
            return true;
    }
    return false;
}

const char* kindOf(QtMsgType type)
{
    switch (type) {
    case QtWarningMsg: return "warning";
    case QtCriticalMsg: return "critical message";
    default: return "fatal message";
    }
}

void failingHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    QMutexLocker locker(&handlerMutex);
    const bool judged = type == QtWarningMsg || type == QtFatalMsg || type == QtCriticalMsg;
    const bool excused = !judged || QuilloraTest::knownFault(message) || allowed(message);
    // Outside a test function (before Qt Test logs, a QML file loading, the set-up of the next
    // one, after Qt Test has stopped logging) nothing can declare a message: an undeclared one
    // fails the program when it ends.
    const bool logging = QTestLog::hasLoggers();
    if (!logging || !QTest::currentTestFunction()) {
        (logging ? testlibHandler : printingHandler)(type, context, message);
        if (!excused) {
            ++undeclaredOutside;
            std::fprintf(stderr, "FAIL!  : An undeclared %s outside any test function: %s\n", kindOf(type),
                         qPrintable(message));
        }
        return;
    }
    // Qt Test swallows a message that a test declared; one it did not swallow fails the test.
    const int declared = QTestLog::unhandledIgnoreMessages();
    testlibHandler(type, context, message);
    if (excused || type == QtFatalMsg || QTestLog::unhandledIgnoreMessages() < declared)
        return;
    const QByteArray failure =
        QByteArray("Received an undeclared ") + kindOf(type) + " that resulted in a failure:\n" + message.toUtf8();
    QTestResult::addFailure(failure.constData(), context.file, context.line);
}

// The rule from before main() to after it: the handler goes in before the program's first line,
// and a program that printed an undeclared message after its result was given (the test
// object's destructor, the application's) ends failed.
struct WholeProgramRule
{
    WholeProgramRule() { printingHandler = qInstallMessageHandler(failingHandler); }
    ~WholeProgramRule()
    {
        QMutexLocker locker(&handlerMutex);
        if (undeclaredOutside <= undeclaredCounted)
            return;
        std::fprintf(stderr, "FAIL!  : %d undeclared messages were printed after the test functions' results\n",
                     undeclaredOutside - undeclaredCounted);
        std::fflush(nullptr);
        std::_Exit(EXIT_FAILURE);
    }
};
const WholeProgramRule wholeProgramRule;

} // namespace

void QuilloraTest::failOnWarnings()
{
    QMutexLocker locker(&handlerMutex);
    const QtMessageHandler current = qInstallMessageHandler(failingHandler);
    if (current != failingHandler)
        testlibHandler = current;
}

int QuilloraTest::undeclaredOutsideTests()
{
    QMutexLocker locker(&handlerMutex);
    undeclaredCounted = undeclaredOutside;
    return undeclaredOutside;
}

void QuilloraTest::leaveMessagesToQt()
{
    QMutexLocker locker(&handlerMutex);
    qInstallMessageHandler(nullptr);
    undeclaredOutside = undeclaredCounted = 0;
}

int QuilloraTest::exec(QObject* testObject, int argc, char** argv)
{
    QTest::qInit(testObject, argc, argv);
    failOnWarnings();
    const int result = QTest::qRun();
    QTest::qCleanup();
    return std::max(result, undeclaredOutsideTests() > 0 ? 1 : 0);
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
