#include "test-support/QuilloraTest.h"

#include <QRegularExpression>

// Faults the tests see that another open issue mends: the message and the issue by its tag. A
// warning matching one is printed and does not fail the test; the issue that mends a fault
// removes its line. Nothing else goes on this list: a fault that is cheap to mend where it is
// found is mended there.
static constexpr KnownFault knownFaults[] = {
    // The options panel has no control yet for a tool's toggle group, the artboard's rectangle
    // and its background fill.
    {"\\[ToolOptionControlFactory\\] Unsupported property type: (toggleGroup|artboardRect|backgroundFill)", "[T]"},
    // The service contract (service_contract): members the interface calls that do not exist.
    {"^WindowManager\\.(cancelQuit|saveDocumentsForQuit|confirmQuit) ", "[Q]"},
};

const KnownFault* QuilloraTest::knownFault(const QString& message)
{
    for (const KnownFault& fault : knownFaults) {
        if (message.contains(QRegularExpression(QString::fromUtf8(fault.pattern))))
            return &fault;
    }
    return nullptr;
}
