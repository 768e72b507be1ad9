#include "test-support/QuilloraTest.h"

#include <QRegularExpression>

#include <array>

// Faults the tests see that another open issue mends: the message and the issue by its tag. A
// message matching one is printed and does not fail the test; the issue that mends a fault
// removes its line. Nothing else goes on this list: a fault that is cheap to mend where it is
// found is mended there, and an entry whose issue has ended goes.
static constexpr std::array<KnownFault, 0> knownFaults{};

const KnownFault* QuilloraTest::knownFault(const QString& message)
{
    for (const KnownFault& fault : knownFaults) {
        if (message.contains(QRegularExpression(QString::fromUtf8(fault.pattern))))
            return &fault;
    }
    return nullptr;
}
