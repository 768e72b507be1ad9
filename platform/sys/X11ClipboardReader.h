#pragma once

#include "platform/sys/ClipboardReader.h"
#include "platform/sys/X11Connection.h"

#include <QObject>
#include <QTimer>

#include <memory>

namespace sys {

class X11EventReader;

// ClipboardReader over the selection protocol, on a connection and an unmapped window of its
// own: the CLIPBOARD selection is converted to TARGETS and then to the type chosen, each
// answer a SelectionNotify with the bytes in a property of the window, sent whole or, for large
// ones, in pieces (INCR, each piece announced by a PropertyNotify). A round trip to the server
// answers at once; only the other program's answers are waited for, by events, so nothing
// blocks.
class X11ClipboardReader : public QObject, public ClipboardReader
{
    Q_OBJECT

public:
    X11ClipboardReader(const QStringList& wanted, qint64 maxBytes, int silenceMs,
                       std::function<void(const Contents&)> done);
    ~X11ClipboardReader() override;

    bool isValid() const { return m_window != 0; }

private:
    enum class Step { Targets, Data, Pieces, Done };

    void readEvents();
    void onSelectionNotify(xcb_atom_t property);
    void onNewPiece();
    // The property's bytes, deleted as they are read; false when it cannot be read or passes
    // the bound.
    bool takeProperty(QByteArray* bytes, xcb_atom_t* type);
    void chooseAndAsk(const QByteArray& targets);
    void ask(xcb_atom_t target);
    void finish(const QString& error = {});

    std::unique_ptr<X11Connection> m_connection = X11Connection::open();
    QStringList m_wanted;
    qint64 m_maxBytes;
    std::function<void(const Contents&)> m_done;
    X11EventReader* m_reader = nullptr;
    QTimer m_silence;
    xcb_window_t m_window = 0;
    xcb_atom_t m_clipboard = 0;
    xcb_atom_t m_targets = 0;
    xcb_atom_t m_incr = 0;
    xcb_atom_t m_property = 0;
    Step m_step = Step::Targets;
    // The pieces that come are the list of formats, not the contents.
    bool m_piecesOfTargets = false;
    Contents m_contents;
};

} // namespace sys
