#pragma once

#include "platform/linux/LinuxWindowHelpers.h"
#include "test-support/ImageDifference.h"
#include "test-support/XDesktop.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>

// Checks a window that draws `card` on a transparent background over a plain `backdrop`: the
// screen shows the backdrop around the card, never black, and the card inside it. Without a
// compositing manager the window is shaped to what it draws (neither its own corner, nor a point
// 3 pixels beside the card, nor a rounded card's square corner is part of it); with one it keeps
// its whole area, and its transparent corner blends over the backdrop. The caller checks
// QTest::currentTestFailed().
inline void verifyBackdropAroundCard(QQuickWindow* window, QQuickItem* card, const QColor& backdrop)
{
    QVERIFY(window && card);
    // Once it has faded and grown in with whatever holds it, its window included.
    const auto settled = [card] {
        qreal opacity = card->window()->opacity();
        qreal scale = 1;
        for (const QQuickItem* item = card; item; item = item->parentItem()) {
            opacity *= item->opacity();
            scale *= item->scale();
        }
        return card->isVisible() && opacity == 1 && scale == 1;
    };
    QTRY_VERIFY(settled());
    const QRect drawn = card->mapRectToScene(card->boundingRect()).toAlignedRect();
    const QPoint inside = drawn.center();
    const QPoint beside(drawn.left() - 3, drawn.center().y());
    const QPoint corner(1, 1);
    const bool shaped = !linuxCompositingManagerRunning();
    if (shaped) {
        QTRY_VERIFY_WITH_TIMEOUT(window->mask().contains(inside) && !window->mask().contains(beside)
                                     && !window->mask().contains(corner),
                                 XDesktop::kWindowManagerWaitMs);
    } else {
        QVERIFY(window->mask().isEmpty());
    }
    const auto screenAt = [window](const QPoint& point) {
        const QPoint global = window->position() + point;
        return window->screen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage().pixelColor(0, 0);
    };
    const auto isBackdrop = [&backdrop](const QColor& c) { return coloursNear(c, backdrop, 24); };
    // The window manager and the compositor may take a while to put the window's first frame on
    // the screen, and the window manager to shape its frame as the window is: the card first, so
    // that its surroundings are looked at once the window is there, and each of them until the
    // screen shows it (a point the window covers never comes to show the backdrop).
    QTRY_VERIFY2_WITH_TIMEOUT(!isBackdrop(screenAt(inside)), qPrintable(screenAt(inside).name()),
                              XDesktop::kWindowManagerWaitMs);
    QTRY_VERIFY2_WITH_TIMEOUT(isBackdrop(screenAt(corner)), qPrintable(screenAt(corner).name()),
                              XDesktop::kWindowManagerWaitMs);
    if (shaped)
        QTRY_VERIFY2_WITH_TIMEOUT(isBackdrop(screenAt(beside)), qPrintable(screenAt(beside).name()),
                                  XDesktop::kWindowManagerWaitMs);
    // A rounded card's square corner shows the backdrop too where the window is shaped.
    const QPoint cardCorner = drawn.topLeft();
    if (shaped && card->property("radius").toReal() >= 3) {
        QVERIFY(!window->mask().contains(cardCorner));
        QTRY_VERIFY2_WITH_TIMEOUT(isBackdrop(screenAt(cardCorner)), qPrintable(screenAt(cardCorner).name()),
                                  XDesktop::kWindowManagerWaitMs);
    }
}
