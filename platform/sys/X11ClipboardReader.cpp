#include "platform/sys/X11ClipboardReader.h"

#include "platform/sys/X11EventReader.h"

#include <cstdlib>

namespace sys {

namespace {

// A property is read in pieces of this many 32-bit units (1 MiB): one reply never holds more.
constexpr quint32 kLongsAPiece = 256 * 1024;

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

} // namespace

std::unique_ptr<ClipboardReader> ClipboardReader::start(const QStringList& wanted, qint64 maxBytes, int silenceMs,
                                                        std::function<void(const Contents&)> done)
{
    auto reader = std::make_unique<X11ClipboardReader>(wanted, maxBytes, silenceMs, std::move(done));
    if (!reader->isValid())
        return nullptr;
    return reader;
}

X11ClipboardReader::X11ClipboardReader(const QStringList& wanted, qint64 maxBytes, int silenceMs,
                                       std::function<void(const Contents&)> done)
    : m_wanted(wanted)
    , m_maxBytes(maxBytes)
    , m_done(std::move(done))
{
    if (!m_connection)
        return;
    xcb_connection_t* c = m_connection->connection();
    m_clipboard = m_connection->atom("CLIPBOARD");
    m_targets = m_connection->atom("TARGETS");
    m_incr = m_connection->atom("INCR");
    m_property = m_connection->atom("QUILLORA_PASTE");
    if (!m_clipboard || !m_targets || !m_incr || !m_property)
        return;
    // The window the other program writes its answers to; the pieces of a large answer are
    // announced by changes of its property.
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, m_connection->root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    m_window = window;
    m_reader = new X11EventReader(*m_connection, [this] { readEvents(); }, this);
    m_silence.setSingleShot(true);
    m_silence.setInterval(silenceMs);
    connect(&m_silence, &QTimer::timeout, this,
            [this] { finish(QStringLiteral("The program that holds the clipboard did not answer")); });
    // Asked once the caller has the reader: its callback never runs inside start().
    QTimer::singleShot(0, this, [this] { ask(m_targets); });
}

X11ClipboardReader::~X11ClipboardReader()
{
    if (m_window && m_connection) {
        xcb_destroy_window(m_connection->connection(), m_window);
        xcb_flush(m_connection->connection());
    }
}

void X11ClipboardReader::ask(xcb_atom_t target)
{
    xcb_connection_t* c = m_connection->connection();
    xcb_convert_selection(c, m_window, m_clipboard, target, m_property, XCB_CURRENT_TIME);
    xcb_flush(c);
    m_silence.start();
}

void X11ClipboardReader::readEvents()
{
    xcb_connection_t* c = m_connection->connection();
    if (xcb_connection_has_error(c)) {
        m_reader->stop();
        finish(QStringLiteral("The connection to the display was lost"));
        return;
    }
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        const Reply<xcb_generic_event_t> owned(event, &std::free);
        if (m_step == Step::Done)
            continue;
        switch (event->response_type & 0x7f) {
        case XCB_SELECTION_NOTIFY: {
            const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
            if (notify->requestor == m_window && notify->selection == m_clipboard)
                onSelectionNotify(notify->property);
            break;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (change->window == m_window && change->atom == m_property && change->state == XCB_PROPERTY_NEW_VALUE
                && m_step == Step::Pieces)
                onNewPiece();
            break;
        }
        default: break;
        }
    }
}

void X11ClipboardReader::onSelectionNotify(xcb_atom_t property)
{
    if (m_step != Step::Targets && m_step != Step::Data)
        return;
    if (property == XCB_ATOM_NONE) {
        // No program holds the clipboard, or the one that does has nothing of that type.
        finish(m_step == Step::Data ? QStringLiteral("The program that holds the clipboard did not give its contents")
                                    : QString());
        return;
    }
    QByteArray bytes;
    xcb_atom_t type = XCB_ATOM_NONE;
    if (!takeProperty(&bytes, &type))
        return;
    if (type == m_incr) {
        // A large answer comes in pieces, the next one each time the last has been taken (the
        // property's deletion above asked for the first).
        m_piecesOfTargets = m_step == Step::Targets;
        m_step = Step::Pieces;
        m_silence.start();
        return;
    }
    if (m_step == Step::Targets) {
        chooseAndAsk(bytes);
        return;
    }
    m_contents.data = std::move(bytes);
    finish();
}

void X11ClipboardReader::onNewPiece()
{
    QByteArray piece;
    xcb_atom_t type = XCB_ATOM_NONE;
    if (!takeProperty(&piece, &type))
        return;
    // An empty piece ends the answer.
    if (piece.isEmpty()) {
        if (m_piecesOfTargets)
            chooseAndAsk(std::exchange(m_contents.data, {}));
        else
            finish();
        return;
    }
    if (qint64(m_contents.data.size()) + piece.size() > m_maxBytes) {
        finish(QStringLiteral("The clipboard holds more than %1 MB").arg(m_maxBytes >> 20));
        return;
    }
    m_contents.data += piece;
    m_silence.start();
}

bool X11ClipboardReader::takeProperty(QByteArray* bytes, xcb_atom_t* type)
{
    xcb_connection_t* c = m_connection->connection();
    quint32 offset = 0;
    for (;;) {
        // Deleted with the read that reaches its end: the other program then sends the next
        // piece of a large answer.
        Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(
                c, xcb_get_property(c, 1, m_window, m_property, XCB_GET_PROPERTY_TYPE_ANY, offset, kLongsAPiece),
                nullptr),
            &std::free);
        // Events that came with the reply wait in xcb's queue.
        m_reader->readQueued();
        if (!reply) {
            finish(QStringLiteral("The clipboard's contents could not be read"));
            return false;
        }
        *type = reply->type;
        const int length = xcb_get_property_value_length(reply.get());
        if (qint64(m_contents.data.size()) + bytes->size() + length + qint64(reply->bytes_after) > m_maxBytes) {
            xcb_delete_property(c, m_window, m_property);
            xcb_flush(c);
            finish(QStringLiteral("The clipboard holds more than %1 MB").arg(m_maxBytes >> 20));
            return false;
        }
        bytes->append(static_cast<const char*>(xcb_get_property_value(reply.get())), length);
        if (reply->bytes_after == 0)
            return true;
        offset += quint32(length / 4);
    }
}

void X11ClipboardReader::chooseAndAsk(const QByteArray& targets)
{
    xcb_connection_t* c = m_connection->connection();
    const qsizetype count = targets.size() / qsizetype(sizeof(xcb_atom_t));
    const auto* atoms = reinterpret_cast<const xcb_atom_t*>(targets.constData());
    // The names asked for all at once: one wait for the server, not one for each.
    QList<xcb_get_atom_name_cookie_t> cookies;
    cookies.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        cookies.append(xcb_get_atom_name(c, atoms[i]));
    QList<xcb_atom_t> offeredAtoms;
    for (qsizetype i = 0; i < count; ++i) {
        Reply<xcb_get_atom_name_reply_t> name(xcb_get_atom_name_reply(c, cookies.at(i), nullptr), &std::free);
        if (!name)
            continue;
        m_contents.offered.append(
            QString::fromLatin1(xcb_get_atom_name_name(name.get()), xcb_get_atom_name_name_length(name.get())));
        offeredAtoms.append(atoms[i]);
    }
    m_reader->readQueued();
    for (const QString& wanted : std::as_const(m_wanted)) {
        const bool anyImage = wanted == QLatin1String("image/*");
        for (qsizetype i = 0; i < m_contents.offered.size(); ++i) {
            const QString& offered = m_contents.offered.at(i);
            if (offered == wanted || (anyImage && offered.startsWith(QLatin1String("image/")))) {
                m_contents.format = offered;
                m_step = Step::Data;
                ask(offeredAtoms.at(i));
                return;
            }
        }
    }
    finish();
}

void X11ClipboardReader::finish(const QString& error)
{
    if (m_step == Step::Done)
        return;
    m_step = Step::Done;
    m_silence.stop();
    if (!error.isEmpty()) {
        m_contents.error = error;
        m_contents.data.clear();
    }
    // Answered from the event loop: the callback may destroy the reader.
    QMetaObject::invokeMethod(this, [this] {
        if (const auto done = std::exchange(m_done, {}))
            done(m_contents);
    }, Qt::QueuedConnection);
}

} // namespace sys
