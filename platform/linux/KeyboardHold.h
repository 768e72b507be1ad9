#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class QWindow;

// Keeps the keyboard with one window of ours that never takes the focus (a capture overlay),
// through the toolkit's keyboard grab, whichever window has the focus. The display refuses
// the grab while another client holds the keyboard, and the hotkey that opened the overlay is
// such a client until its key is let go (its passive grab is on a connection of its own): a
// refused grab is asked for again every 20 ms until it holds. A held grab is renewed every
// 100 ms, since any keyboard ungrab of this process lets it go and so does the window being
// unmapped. The grab goes when the hold is released or destroyed.
//
// GUI thread only.
class KeyboardHold : public QObject
{
public:
    static constexpr int kRetryMs = 20;
    static constexpr int kRenewMs = 100;

    explicit KeyboardHold(QObject* parent = nullptr);
    ~KeyboardHold() override;

    // Holds the keyboard for `window` from now on (for another window, that one takes it over),
    // asking for the grab at once unless it holds already; whether it holds.
    bool hold(QWindow* window);
    void release();

    QWindow* window() const { return m_window.data(); }
    bool isHeld() const { return m_held; }

    // Told of the first attempt's outcome, then each time the grab comes to hold or is refused.
    std::function<void(bool held)> onHeldChanged;

private:
    void attempt();

    QPointer<QWindow> m_window;
    QTimer m_timer;
    bool m_held = false;
    bool m_reported = false; // the outcome of this hold's first attempt was told
};
