#pragma once

#include <QJSValue>
#include <QList>
#include <QObject>

#include <functional>
#include <memory>

class QMimeData;

namespace sys {
class ClipboardReader;
}

// The editor's paste, asked of the clipboard without holding the interface (the QML singleton
// `ClipboardPaste`). read() takes what another program holds on the clipboard (the annotations
// of the private type first, else an image) ahead, on a connection of its own, and then runs
// the paste, which reads it through PasteContents::current(): the interface answers meanwhile,
// a program that hangs costs the paste and nothing else (readFailed says so once it has been
// silent for kSilenceMs), and a quit never waits on it. The application's own clipboard is
// read at once. A read asked for while one runs joins it.
//
// readText() reads plain text the same way for a text being edited: the text comes to the
// function given, or readFailed says why none came.
//
// GUI thread only; the paste runs on the GUI thread from the event loop.
class ClipboardPaste : public QObject
{
    Q_OBJECT

public:
    static constexpr int kSilenceMs = 5000;
    // More than anything of ours a paste takes (a picture's file, a document's annotations).
    static constexpr qint64 kMaxBytes = qint64(512) << 20;
    // Far more text than an annotation holds.
    static constexpr qint64 kMaxTextBytes = qint64(4) << 20;

    explicit ClipboardPaste(QObject* parent = nullptr);
    ~ClipboardPaste() override;

    // `paste` is a QML function with no arguments.
    Q_INVOKABLE void read(const QJSValue& paste);
    void read(std::function<void()> paste);
    // `paste` is a QML function taking the text.
    Q_INVOKABLE void readText(const QJSValue& paste);
    void readText(std::function<void(const QString&)> paste);

signals:
    void readFailed(const QString& reason);

private:
    void runPastes(const QMimeData* contents);
    void runTextPastes(const QString& text);

    std::unique_ptr<sys::ClipboardReader> m_reader;
    QList<std::function<void()>> m_pastes;
    std::unique_ptr<sys::ClipboardReader> m_textReader;
    QList<std::function<void(const QString&)>> m_textPastes;
};
