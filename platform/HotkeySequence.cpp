#include "platform/HotkeySequence.h"

#include "core/HotkeyTable.h"

#include <QCoreApplication>
#include <QTranslator>

QKeySequence qhotkeySequence(const QString& stored)
{
    return QKeySequence::fromString(hotkeyToQtConvention(stored), QKeySequence::NativeText);
}

namespace {

// Answers only Qt's name of the Meta key; every other text stays Qt's own.
class SuperKeyName : public QTranslator
{
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* sourceText, const char* disambiguation, int n) const override
    {
        Q_UNUSED(disambiguation)
        Q_UNUSED(n)
        if (qstrcmp(context, "QShortcut") == 0 && qstrcmp(sourceText, "Meta") == 0)
            return QStringLiteral("Super");
        return {};
    }
};

} // namespace

void installSuperKeyName()
{
    static SuperKeyName* installed = nullptr;
    if (installed || !QCoreApplication::instance())
        return;
    installed = new SuperKeyName(QCoreApplication::instance());
    QCoreApplication::installTranslator(installed);
}
