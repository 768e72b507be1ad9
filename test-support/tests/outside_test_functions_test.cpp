// The rule on messages outside the test functions, run one function at a time: the function
// named on the command line says where the program prints an undeclared warning (the test
// object's constructor or destructor, or the application's end after the last test function),
// and the registrations of those must fail; quietOutside prints none and passes.
#include <QCoreApplication>
#include <QTest>

namespace {

bool asked(const char* function)
{
    return QCoreApplication::arguments().contains(QString::fromLatin1(function));
}

// Warns as the application ends, after Qt Test has given its result.
class WarnsAtTheEnd : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~WarnsAtTheEnd() override { qWarning("a warning as the application ends"); }
};

} // namespace

class OutsideTestFunctions : public QObject
{
    Q_OBJECT

public:
    OutsideTestFunctions()
    {
        if (asked("warnInConstructor"))
            qWarning("a warning in the test object's constructor");
    }
    ~OutsideTestFunctions() override
    {
        if (asked("warnInDestructor"))
            qWarning("a warning in the test object's destructor");
    }

private slots:
    void quietOutside() {}
    void warnInConstructor() {}
    void warnInDestructor() {}
    void warnAfterTheLastTestFunction() { new WarnsAtTheEnd(QCoreApplication::instance()); }
};

QTEST_GUILESS_MAIN(OutsideTestFunctions)
#include "outside_test_functions_test.moc"
