#pragma once

// The tray menu of a running Quillora, chosen from as a user does: with the pointer and the keys.

#include "app/tests/RunningQuillora.h"
#include "test-support/XDesktop.h"

#include <QPoint>
#include <QString>
#include <QTest>

#include <functional>

// Chooses the tray menu's item `fromTheEnd` items up from its end (1: Quit, 2: Settings) until
// `chosen` holds. The tray host holds the icon at the screen's top-left corner; the keys go once
// the program has logged the menu opening (it runs at the DEBUG level), and a menu that had not
// taken the keyboard when they came is closed and opened again.
inline bool chooseFromTrayMenu(RunningQuillora& app, int fromTheEnd, const std::function<bool()>& chosen)
{
    const QString opening = QStringLiteral("Tray menu opening");
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0)
            XDesktop::xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        const qsizetype opened = app.count(opening);
        XDesktop::click(QPoint(12, 12), 3);
        if (!QTest::qWaitFor([&] { return app.count(opening) > opened; }, XDesktop::kWindowManagerWaitMs))
            continue;
        for (int step = 0; step < fromTheEnd; ++step)
            XDesktop::xdotool({QStringLiteral("key"), QStringLiteral("Up")});
        XDesktop::xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        if (QTest::qWaitFor(chosen, XDesktop::kWindowManagerWaitMs))
            return true;
    }
    return false;
}
