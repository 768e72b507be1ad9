#include "platform/GlobalHotkey.h"

#include "core/Logger.h"
#include "platform/sys/KeyGrabber.h"

#include <QHash>

namespace {

quint64 combinationKey(int key, Qt::KeyboardModifiers modifiers)
{
    return (static_cast<quint64>(static_cast<quint32>(key)) << 32) | static_cast<quint32>(modifiers.toInt());
}

// The process's registry: which hotkey holds each combination.
QHash<quint64, GlobalHotkey*>& registry()
{
    static QHash<quint64, GlobalHotkey*> hotkeys;
    return hotkeys;
}

void ensureDispatch(sys::KeyGrabber* grabber)
{
    if (grabber->onPressed)
        return;
    grabber->onPressed = [](int key, Qt::KeyboardModifiers modifiers) {
        if (GlobalHotkey* hotkey = registry().value(combinationKey(key, modifiers)))
            emit hotkey->activated();
    };
    grabber->onReleased = [](int key, Qt::KeyboardModifiers modifiers) {
        if (GlobalHotkey* hotkey = registry().value(combinationKey(key, modifiers)))
            emit hotkey->released();
    };
}

} // namespace

GlobalHotkey::GlobalHotkey(QObject* parent)
    : QObject(parent)
{
}

GlobalHotkey::GlobalHotkey(const QKeySequence& shortcut, bool autoRegister, QObject* parent)
    : QObject(parent)
{
    setShortcut(shortcut, autoRegister);
}

GlobalHotkey::~GlobalHotkey()
{
    if (m_registered)
        unregisterCombination();
}

bool GlobalHotkey::isRegistered() const
{
    if (!m_registered)
        return false;
    sys::KeyGrabber* grabber = sys::KeyGrabber::instance();
    return grabber && grabber->isGrabbed(m_key, m_modifiers);
}

bool GlobalHotkey::setShortcut(const QKeySequence& shortcut, bool autoRegister)
{
    if (m_registered)
        setRegistered(false);
    m_shortcut = shortcut;
    if (shortcut.isEmpty()) {
        m_key = 0;
        m_modifiers = {};
    } else {
        const QKeyCombination first = shortcut[0];
        m_key = first.key();
        m_modifiers = first.keyboardModifiers() & ~Qt::KeypadModifier;
    }
    return autoRegister ? setRegistered(true) : isRegistered();
}

bool GlobalHotkey::resetShortcut()
{
    return setShortcut(QKeySequence(), false);
}

bool GlobalHotkey::setRegistered(bool registered)
{
    if (registered == m_registered)
        return isRegistered();
    if (registered) {
        if (!registerCombination())
            return false;
    } else {
        unregisterCombination();
    }
    m_registered = registered;
    emit registeredChanged(m_registered);
    return isRegistered();
}

bool GlobalHotkey::registerCombination()
{
    if (m_key == 0 || m_key == Qt::Key_unknown) {
        m_lastFailure = Failure::UnsupportedKey;
        return false;
    }
    const quint64 key = combinationKey(m_key, m_modifiers);
    if (registry().contains(key)) {
        m_lastFailure = Failure::HeldInThisProcess;
        return false;
    }
    sys::KeyGrabber* grabber = sys::KeyGrabber::instance();
    if (!grabber) {
        m_lastFailure = Failure::NoDisplay;
        return false;
    }
    switch (grabber->grab(m_key, m_modifiers)) {
    case sys::KeyGrabber::GrabResult::Grabbed: break;
    case sys::KeyGrabber::GrabResult::HeldElsewhere: m_lastFailure = Failure::HeldByAnotherProgram; return false;
    case sys::KeyGrabber::GrabResult::UnknownKey: m_lastFailure = Failure::UnsupportedKey; return false;
    case sys::KeyGrabber::GrabResult::NoDisplay: m_lastFailure = Failure::NoDisplay; return false;
    }
    ensureDispatch(grabber);
    registry().insert(key, this);
    m_lastFailure = Failure::None;
    LOG_DEBUG("GlobalHotkey", QStringLiteral("Grabbed %1").arg(m_shortcut.toString()));
    return true;
}

void GlobalHotkey::unregisterCombination()
{
    const quint64 key = combinationKey(m_key, m_modifiers);
    if (registry().value(key) != this)
        return;
    registry().remove(key);
    if (sys::KeyGrabber* grabber = sys::KeyGrabber::instance())
        grabber->ungrab(m_key, m_modifiers);
}
