/*
 * Loads the two font files independently, so one failing does not stop the other, and maps the
 * requested family name where needed.
 */
#include "app/InterfaceFonts.h"

#include "core/Logger.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

#include <utility>

void loadInterfaceFonts()
{
    static bool loaded = false;
    // The flag is set before loading, so a failed attempt is not repeated either.
    if (std::exchange(loaded, true))
        return;
    const QString upright = QStringLiteral(":/qt/qml/com/bramblecove/components/assets/Inter-VF.ttf");
    const QString italic = QStringLiteral(":/qt/qml/com/bramblecove/components/assets/Inter-Italic-VF.ttf");
    const int uprightId = QFontDatabase::addApplicationFont(upright);
    const int italicId = QFontDatabase::addApplicationFont(italic);
    if (uprightId == -1) {
        LOG_WARN("Main", QStringLiteral("Failed to load Inter font from: %1").arg(upright));
    } else {
        QStringList families = QFontDatabase::applicationFontFamilies(uprightId);
        families.removeDuplicates();
        LOG_INFO("Main", QStringLiteral("Loaded Inter font families: %1").arg(families.join(QStringLiteral(", "))));
        // If the file reports only "Inter Variable", for instance, a request for "Inter" is
        // redirected to that family. When "Inter" is among the names, no substitution is needed.
        if (!families.isEmpty() && !families.contains(QStringLiteral("Inter"))) {
            LOG_INFO(
                "Main",
                QStringLiteral("Creating font substitution: %1 -> %2").arg(QStringLiteral("Inter"), families.first()));
            QFont::insertSubstitution(QStringLiteral("Inter"), families.first());
        }
    }
    if (italicId == -1)
        LOG_WARN("Main", QStringLiteral("Failed to load Inter Italic font from: %1").arg(italic));
}
