#pragma once

// Put in front of every test's sources by quillora_add_test (-include): a warning, critical or
// fatal message fails the test function it is printed in, and one printed outside every test
// function (the test object's constructor and destructor, the application's, the engines going
// down after the last test) fails the program: the rule holds from before main() to its end. A
// negative case declares the messages it provokes with QTest::ignoreMessage (in a QML TestCase
// ignoreWarning() and testMessages.ignoreCritical()), or with QuilloraTest::AllowedWarnings
// where their number cannot be known; a message of a fault that another open issue mends is
// listed in KnownFaults.cpp while that issue is open, and is printed, not failed.
//
// QTEST_MAIN, QTEST_GUILESS_MAIN and QTEST_APPLESS_MAIN run the tests through
// QuilloraTest::exec() (their wrapper is redefined here); a test with its own main() calls
// QuilloraTest::exec() in place of QTest::qExec(); a Quick Test runner's
// QUICK_TEST_MAIN_WITH_SETUP is redefined by QuickTestMain.h, which quillora_add_test puts in
// front of it next, and its set-up object makes no call for the rule.

#include <QtTest/qtest.h>

#include <QString>

#include <initializer_list>

struct KnownFault
{
    const char* pattern;  // a regular expression
    const char* mendedBy; // the issue, by its tag
};

namespace QuilloraTest {

// The known fault `message` is, or null.
const KnownFault* knownFault(const QString& message);

// Makes every further warning fail the running test function. Call it once Qt Test has started
// logging (QuilloraTest::exec does); calling it again does nothing.
void failOnWarnings();

// QTest::qExec() with failOnWarnings() in force.
int exec(QObject* testObject, int argc = 0, char** argv = nullptr);

// For a test program started again by its test as a child whose output the test reads (its
// own main() chooses the child's part): the child's messages are printed by Qt as the program
// under test prints them, and the rule judges none of them.
void leaveMessagesToQt();

// Declares the warnings (regular expressions) that the scope it lives in may print any number
// of times, where QTest::ignoreMessage cannot say how many: a negative case whose messages
// follow timing, or a test that runs without a display on purpose. They are printed and fail
// nothing.
class AllowedWarnings
{
public:
    explicit AllowedWarnings(std::initializer_list<const char*> patterns);
    ~AllowedWarnings();
    AllowedWarnings(const AllowedWarnings&) = delete;
    AllowedWarnings& operator=(const AllowedWarnings&) = delete;

private:
    qsizetype m_count = 0;
};

} // namespace QuilloraTest

#undef QTEST_MAIN_WRAPPER
#define QTEST_MAIN_WRAPPER(TestObject, ...)                                \
    int main(int argc, char* argv[])                                       \
    {                                                                      \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>(); \
        __VA_ARGS__                                                        \
        TestObject tc;                                                     \
        QTEST_SET_MAIN_SOURCE_PATH                                         \
        return QuilloraTest::exec(&tc, argc, argv);                        \
    }
