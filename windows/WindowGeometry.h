#pragma once

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QVariantList>

class QQmlEngine;
class QJSEngine;
class QQuickWindow;
class QWindow;

// Puts top-level windows where they were asked to be, and keeps them there through the window
// system's own placement: a placed rectangle is applied at once and once more on the next turn
// of the event loop (a show, move or resize in between schedules that pass). Also centres a
// window on a screen, makes one cover a screen and answers a window's available area. A Qt
// Quick window of an opaque colour shows that colour from the moment it is mapped until its
// first frame is in.
//
// One process-wide object (also the QML singleton `WindowGeometry`), an event filter on the
// application object. GUI thread only.
class WindowGeometry : public QObject
{
    Q_OBJECT

public:
    static WindowGeometry* instance();
    static WindowGeometry* create(QQmlEngine*, QJSEngine*);

    Q_INVOKABLE void place(QWindow* window, const QRect& geometry);
    Q_INVOKABLE void centerAt(QWindow* window, const QPoint& globalPoint);
    Q_INVOKABLE void coverScreen(QWindow* window, int screenIndex);
    Q_INVOKABLE QRect availableGeometry(QWindow* window) const;
    // A window that draws one rounded card on a transparent background: where no compositing
    // manager blends translucent windows over the screen, the window is shaped to the card
    // (`card` in window coordinates), so that the transparent rest shows the screen rather
    // than black; with one, the whole window stays, for the card's drawn shadow.
    Q_INVOKABLE void shapeToCard(QWindow* window, const QRect& card, int radius);
    // A window that draws a few items on a transparent background, some of them moving: with
    // `shaped` (no compositing manager when the window showed) the window is shaped to the
    // outlines of those of `items` that are visible now (turned and scaled as on screen, rounded
    // by their `radius`), and to nothing when none is; without, it keeps no shape. Call it once
    // per frame while things move; an unchanged outline sends nothing to the window system.
    Q_INVOKABLE void shapeToItems(QWindow* window, const QVariantList& items, bool shaped);
    // A transparent window that, for a while, draws only a frame `width` pixels wide along the
    // inside of `outer` (window coordinates): where no compositing manager runs, the window is
    // shaped to that frame (to nothing for an empty `outer`), so the live screen shows around
    // it rather than black; with one, it keeps no shape. unshape() gives it its whole area back.
    Q_INVOKABLE void shapeToFrame(QWindow* window, const QRect& outer, int width);
    Q_INVOKABLE void unshape(QWindow* window);
    // A window over much of the screen that should take the mouse only where it draws: its
    // pointer input is limited to the outlines of those of `items` that are visible now, as
    // shapeToItems() reckons them, with or without a compositing manager; elsewhere clicks,
    // wheel and drags (drag-and-drop targets too) reach the windows below. Call it as the
    // items move; an unchanged outline sends nothing to the window system, but the outline is
    // sent again each time the window is mapped and shows (its window manager's new frame learns
    // it only then).
    Q_INVOKABLE void takeInputOver(QWindow* window, const QVariantList& items);
    // The outline takeInputOver() last gave the window (window coordinates); empty for none.
    QRegion inputRegion(QWindow* window) const;

    static void apply(QWindow* window, const QRect& geometry);
    bool hasEntry(QWindow* window) const { return m_windows.contains(window); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry
    {
        QRect pendingGeometry;
        bool scheduled = false;
    };

    explicit WindowGeometry(QObject* parent);
    void observe(QWindow* window);
    void schedule(QWindow* window);
    void placeNowAndLater(QWindow* window, const QRect& geometry);
    static void showOwnColourUntilFirstFrame(QQuickWindow* window);

    QHash<QWindow*, Entry> m_windows;
    struct InputRegion
    {
        quint64 nativeWindow = 0;
        QRegion region;
        // Whether the region went out while the window was on the screen, in its present frame.
        bool sentWhileMapped = false;
    };
    void sendInputRegion(QWindow* window, InputRegion& input);
    QHash<QWindow*, InputRegion> m_inputRegions;
};
