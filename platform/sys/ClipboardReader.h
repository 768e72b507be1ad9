#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace sys {

// Reads what another program holds on the clipboard without waiting for it: the program is
// asked for the formats it offers and then for the bytes of the first one wanted, and the
// answer comes by callback once it is all there, or once the program has said nothing for a
// while (a program that hangs, or lists formats it never delivers). The interface goes on
// meanwhile, and destroying the reader gives the request up at once (a quit never waits on the
// other program). The X11 implementation is X11ClipboardReader, on a connection of its own.
//
// GUI thread only; the callback runs on the GUI thread, never during start().
class ClipboardReader
{
public:
    struct Contents
    {
        // The format read, empty when none of those wanted was offered (or nothing was read).
        QString format;
        QByteArray data;
        // Every format the program offered, in its order.
        QStringList offered;
        // Why nothing was read although something may have been there (no answer in time, more
        // than the bound, no display); empty otherwise.
        QString error;
    };

    virtual ~ClipboardReader() = default;

    // Starts reading the clipboard: the first of `wanted` (exact types; "image/*" stands for
    // any image type, in the order the program offers them) that the program offers, at most
    // `maxBytes`, each answer waited for at most `silenceMs`. Null when there is no display.
    static std::unique_ptr<ClipboardReader> start(const QStringList& wanted, qint64 maxBytes, int silenceMs,
                                                  std::function<void(const Contents&)> done);
};

} // namespace sys
