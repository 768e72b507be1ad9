#include "platform/linux/KeyboardHold.h"

#include <QWindow>

KeyboardHold::KeyboardHold(QObject* parent)
    : QObject(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &KeyboardHold::attempt);
}

KeyboardHold::~KeyboardHold()
{
    release();
}

bool KeyboardHold::hold(QWindow* window)
{
    if (m_window != window)
        release();
    if (!window)
        return false;
    // A held grab is renewed on the timer: asking again every time would cost a round trip to
    // the display each time.
    if (m_held)
        return true;
    if (!m_timer.isActive())
        m_reported = false;
    m_window = window;
    attempt();
    return m_held;
}

void KeyboardHold::release()
{
    m_timer.stop();
    if (m_held && m_window)
        m_window->setKeyboardGrabEnabled(false);
    m_held = false;
    m_window = nullptr;
}

void KeyboardHold::attempt()
{
    if (!m_window) {
        release();
        return;
    }
    // A window that is not mapped cannot hold a grab; it is asked again once it may.
    const bool held = m_window->isVisible() && m_window->handle() && m_window->setKeyboardGrabEnabled(true);
    m_timer.start(held ? kRenewMs : kRetryMs);
    if (held == m_held && m_reported)
        return;
    m_held = held;
    m_reported = true;
    if (onHeldChanged)
        onHeldChanged(held);
}
