#pragma once

// Put in front of the sources of every test that links Qt Quick Test, after QuilloraTest.h:
// QUICK_TEST_MAIN_WITH_SETUP runs the runner through QuilloraTest::quickTestMain(), which puts
// the rule of QuilloraTest.h in force before the first QML file is read. A Quick Test runner's
// set-up object needs no call of its own for it.

#include <QtQuickTest/quicktest.h>

class QObject;

namespace QuilloraTest {

// quick_test_main_with_setup() with the rule in force from before the first file loads; an
// undeclared message printed outside any test function (while a file loads) fails the runner.
int quickTestMain(int argc, char** argv, const char* name, const char* sourceDir, QObject* setup);

// How many undeclared messages were printed outside any test function so far.
int undeclaredOutsideTests();

} // namespace QuilloraTest

#undef QUICK_TEST_MAIN_WITH_SETUP
#define QUICK_TEST_MAIN_WITH_SETUP(name, QuickTestSetupClass)                                 \
    int main(int argc, char** argv)                                                           \
    {                                                                                         \
        QTEST_SET_MAIN_SOURCE_PATH                                                            \
        QuickTestSetupClass setup;                                                            \
        return QuilloraTest::quickTestMain(argc, argv, #name, QUICK_TEST_SOURCE_DIR, &setup); \
    }
