#include "platform/sys/X11KeyGrabber.h"

#include "core/Logger.h"
#include "platform/sys/X11EventReader.h"

#include <QTimer>

// xkb.h names a field "explicit", a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <cstdlib>
#include <memory>

namespace sys {

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

constexpr quint8 kBadAccess = 10;
constexpr quint16 kCombinationModifiers = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_2
                                          | XCB_MOD_MASK_3 | XCB_MOD_MASK_4 | XCB_MOD_MASK_5;

} // namespace

KeyGrabber* KeyGrabber::instance()
{
    static X11KeyGrabber* grabber = [] {
        auto* made = new X11KeyGrabber;
        if (!made->isValid()) {
            delete made;
            LOG_WARN("X11KeyGrabber", QStringLiteral("No X display: global hotkeys are unavailable"));
            return static_cast<X11KeyGrabber*>(nullptr);
        }
        return made;
    }();
    return grabber;
}

X11KeyGrabber::X11KeyGrabber()
{
    if (!m_connection)
        return;
    xcb_connection_t* c = m_connection->connection();
    m_keyboard.load(*m_connection);

    const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(c, &xcb_xkb_id);
    if (xkb && xkb->present) {
        Reply<xcb_xkb_use_extension_reply_t> use(
            xcb_xkb_use_extension_reply(c, xcb_xkb_use_extension(c, 1, 0), nullptr), &std::free);
        if (use && use->supported) {
            m_xkbFirstEvent = xkb->first_event;
            Reply<xcb_xkb_per_client_flags_reply_t> flags(
                xcb_xkb_per_client_flags_reply(
                    c,
                    xcb_xkb_per_client_flags(c, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
                                             XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0),
                    nullptr),
                &std::free);
            if (!flags || !(flags->value & XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT))
                LOG_WARN("X11KeyGrabber",
                         QStringLiteral("Detectable auto-repeat unavailable; a held hotkey may fire again"));
            const uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
            const uint16_t mapParts =
                XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP;
            xcb_xkb_select_events_details_t details = {};
            xcb_xkb_select_events_aux(c, XCB_XKB_ID_USE_CORE_KBD, events, 0, events, mapParts, mapParts, &details);
        }
    }
    xcb_flush(c);

    m_reader = new X11EventReader(*m_connection, [this] { readEvents(); }, this);
}

X11KeyGrabber::~X11KeyGrabber()
{
    for (const Combination& combination : std::as_const(m_grabs))
        releaseCombination(combination);
    if (m_connection)
        xcb_flush(m_connection->connection());
}

quint64 X11KeyGrabber::keyOf(int qtKey, Qt::KeyboardModifiers modifiers)
{
    return (static_cast<quint64>(static_cast<quint32>(qtKey)) << 32) | static_cast<quint32>(modifiers.toInt());
}

QList<quint16> X11KeyGrabber::lockVariants(quint16 modifiers, quint16 numLock)
{
    return {modifiers, static_cast<quint16>(modifiers | XCB_MOD_MASK_LOCK), static_cast<quint16>(modifiers | numLock),
            static_cast<quint16>(modifiers | XCB_MOD_MASK_LOCK | numLock)};
}

KeyGrabber::GrabResult X11KeyGrabber::grab(int qtKey, Qt::KeyboardModifiers modifiers)
{
    if (!m_connection)
        return GrabResult::NoDisplay;
    const quint64 key = keyOf(qtKey, modifiers);
    if (m_grabs.value(key).active)
        return GrabResult::Grabbed;
    if (const auto stale = m_grabs.constFind(key); stale != m_grabs.constEnd()) {
        releaseCombination(*stale);
        m_grabs.erase(stale);
    }
    Combination combination;
    combination.qtKey = qtKey;
    combination.modifiers = modifiers;
    const GrabResult result = grabCombination(combination);
    m_reader->readQueued();
    if (result == GrabResult::Grabbed) {
        combination.active = true;
        m_grabs.insert(key, combination);
    }
    return result;
}

KeyGrabber::GrabResult X11KeyGrabber::grabCombination(Combination& combination)
{
    combination.keycodes = m_keyboard.keycodesForQtKey(combination.qtKey);
    combination.x11Modifiers = m_keyboard.toX11Modifiers(combination.modifiers);
    if (combination.keycodes.isEmpty())
        return GrabResult::UnknownKey;

    xcb_connection_t* c = m_connection->connection();
    QList<xcb_void_cookie_t> cookies;
    for (xcb_window_t root : m_connection->roots()) {
        for (xcb_keycode_t keycode : std::as_const(combination.keycodes)) {
            for (quint16 variant : lockVariants(combination.x11Modifiers, m_keyboard.numLockMask()))
                cookies.append(
                    xcb_grab_key_checked(c, 1, root, variant, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        }
    }
    // The checks wait for the server's answer, so the caller learns at once whether the
    // combination is free.
    bool heldElsewhere = false;
    bool failed = false;
    for (const xcb_void_cookie_t& cookie : std::as_const(cookies)) {
        std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(xcb_request_check(c, cookie), &std::free);
        if (!error)
            continue;
        failed = true;
        if (error->error_code == kBadAccess)
            heldElsewhere = true;
    }
    if (!failed)
        return GrabResult::Grabbed;
    releaseCombination(combination);
    xcb_flush(c);
    return heldElsewhere ? GrabResult::HeldElsewhere : GrabResult::UnknownKey;
}

void X11KeyGrabber::releaseCombination(const Combination& combination)
{
    releaseCombination(combination, m_keyboard.numLockMask());
}

void X11KeyGrabber::releaseCombination(const Combination& combination, quint16 numLock)
{
    xcb_connection_t* c = m_connection->connection();
    if (!c)
        return;
    // Ungrabbing only ever releases this client's own grabs, so a combination that another
    // client holds stays theirs.
    for (xcb_window_t root : m_connection->roots()) {
        for (xcb_keycode_t keycode : combination.keycodes) {
            for (quint16 variant : lockVariants(combination.x11Modifiers, numLock))
                xcb_ungrab_key(c, keycode, root, variant);
        }
    }
}

void X11KeyGrabber::ungrab(int qtKey, Qt::KeyboardModifiers modifiers)
{
    const auto found = m_grabs.find(keyOf(qtKey, modifiers));
    if (found == m_grabs.end())
        return;
    releaseCombination(*found);
    for (xcb_keycode_t keycode : std::as_const(found->keycodes))
        m_keysDown.remove(keycode);
    m_grabs.erase(found);
    xcb_flush(m_connection->connection());
    m_reader->readQueued();
}

bool X11KeyGrabber::isGrabbed(int qtKey, Qt::KeyboardModifiers modifiers) const
{
    return m_grabs.value(keyOf(qtKey, modifiers)).active;
}

void X11KeyGrabber::readEvents()
{
    xcb_connection_t* c = m_connection->connection();
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        const quint8 type = event->response_type & 0x7f;
        if (type == XCB_KEY_PRESS) {
            handleKey(reinterpret_cast<xcb_key_press_event_t*>(event), true);
        } else if (type == XCB_KEY_RELEASE) {
            handleKey(reinterpret_cast<xcb_key_press_event_t*>(event), false);
        } else if (type == XCB_MAPPING_NOTIFY) {
            scheduleRegrab();
        } else if (m_xkbFirstEvent != 0 && type == m_xkbFirstEvent) {
            // Every XKB event shares the first event code; the second byte names the kind.
            const quint8 xkbType = reinterpret_cast<const quint8*>(event)[1];
            if (xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || xkbType == XCB_XKB_MAP_NOTIFY)
                scheduleRegrab();
        }
        std::free(event);
    }
    if (xcb_connection_has_error(c)) {
        LOG_ERROR("X11KeyGrabber", QStringLiteral("Connection to the X server lost: global hotkeys stop"));
        m_reader->stop();
    }
}

void X11KeyGrabber::handleKey(const xcb_key_press_event_t* event, bool pressed)
{
    const quint16 state = event->state & kCombinationModifiers & ~m_keyboard.lockMask();
    for (const Combination& combination : std::as_const(m_grabs)) {
        if (!combination.active || combination.x11Modifiers != state || !combination.keycodes.contains(event->detail))
            continue;
        if (pressed) {
            if (m_keysDown.contains(event->detail))
                return;
            m_keysDown.insert(event->detail);
            if (onPressed)
                onPressed(combination.qtKey, combination.modifiers);
        } else {
            m_keysDown.remove(event->detail);
            if (onReleased)
                onReleased(combination.qtKey, combination.modifiers);
        }
        return;
    }
    // A release whose modifiers were let go first still ends the press.
    if (!pressed)
        m_keysDown.remove(event->detail);
}

void X11KeyGrabber::scheduleRegrab()
{
    if (m_regrabScheduled)
        return;
    m_regrabScheduled = true;
    // A mapping change arrives as a burst of events: grab again once, after the burst.
    QTimer::singleShot(0, this, [this] {
        m_regrabScheduled = false;
        regrabAll();
    });
}

void X11KeyGrabber::regrabAll()
{
    // Only combinations whose keys now sit elsewhere are released and grabbed anew: releasing
    // every grab would leave a moment in which a press of an unchanged hotkey goes to the
    // focused window, and would forget which of them are held down.
    const quint16 oldNumLock = m_keyboard.numLockMask();
    m_keyboard.load(*m_connection);
    const bool locksMoved = m_keyboard.numLockMask() != oldNumLock;
    int grabbedAgain = 0;
    for (auto it = m_grabs.begin(); it != m_grabs.end(); ++it) {
        if (it->active && !locksMoved && it->keycodes == m_keyboard.keycodesForQtKey(it->qtKey)
            && it->x11Modifiers == m_keyboard.toX11Modifiers(it->modifiers))
            continue;
        releaseCombination(*it, oldNumLock);
        for (xcb_keycode_t keycode : std::as_const(it->keycodes))
            m_keysDown.remove(keycode);
        it->active = grabCombination(*it) == GrabResult::Grabbed;
        ++grabbedAgain;
        if (!it->active)
            LOG_WARN("X11KeyGrabber",
                     QStringLiteral("Hotkey key %1 could not be grabbed again after a keyboard mapping change")
                         .arg(it->qtKey));
    }
    xcb_flush(m_connection->connection());
    m_reader->readQueued();
    LOG_DEBUG("X11KeyGrabber", QStringLiteral("Keyboard mapping changed; %1 of %2 hotkeys grabbed again")
                                   .arg(grabbedAgain)
                                   .arg(m_grabs.size()));
}

} // namespace sys
