/*
 * Queues paste callbacks, gets the clipboard's contents for them and then runs the whole queue
 * from the event loop. Two parallel paths, one for annotations and images and one for text, have a
 * queue and a reader each. A clipboard the application owns is read on the next turn of the loop,
 * another program's through sys::ClipboardReader. A reader that is set marks a read under way, and
 * later requests only join its queue. An error drops the queue and emits readFailed, while a
 * clipboard with nothing suitable still runs it, with null contents or empty text.
 */
#include "export/ClipboardPaste.h"

#include "core/Logger.h"
#include "document/AnnotationClipboardManager.h"
#include "platform/PasteContents.h"
#include "platform/sys/ClipboardReader.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

namespace {

// The format QMimeData::hasImage() asks for.
const QString kImageFormat = QStringLiteral("application/x-qt-image");

// What was read of another program's clipboard, as the application's clipboard would give it:
// an image's bytes under their type also say that there is an image. The bytes are decoded by
// whoever takes them, with the bounded reader, never here.
class ReadContents : public QMimeData
{
public:
    ReadContents(const QString& format, const QByteArray& data)
        : m_image(format.startsWith(QLatin1String("image/")))
    {
        setData(format, data);
    }

    // Makes hasImage() true for bytes held under a type such as image/png, although no decoded
    // image is there.
    bool hasFormat(const QString& mimeType) const override
    {
        return (m_image && mimeType == kImageFormat) || QMimeData::hasFormat(mimeType);
    }
    QStringList formats() const override
    {
        QStringList all = QMimeData::formats();
        if (m_image)
            all.append(kImageFormat);
        return all;
    }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override
    {
        // imageData() therefore gives an invalid QVariant even though hasImage() is true; a paste
        // has to take the bytes through data() under their real type.
        if (mimeType == kImageFormat)
            return {};
        return QMimeData::retrieveData(mimeType, type);
    }

private:
    bool m_image;
};

} // namespace

ClipboardPaste::ClipboardPaste(QObject* parent)
    : QObject(parent)
{
}

// Defined here, where ClipboardReader is a complete type; the header only declares it, and the
// unique_ptr members need the full type to delete it.
ClipboardPaste::~ClipboardPaste() = default;

void ClipboardPaste::read(const QJSValue& paste)
{
    // Checked before queueing, so a bad value from QML neither starts a read nor reaches the
    // queue.
    if (!paste.isCallable()) {
        LOG_WARN("ClipboardPaste", QStringLiteral("read: the paste is no function"));
        return;
    }
    read([paste]() mutable { paste.call(); });
}

void ClipboardPaste::read(std::function<void()> paste)
{
    // Queued before anything else, so a read under way or a timer already set picks it up. Two
    // requests in one turn may set two timers: the first runs both pastes and the second finds the
    // queue empty.
    m_pastes.append(std::move(paste));
    if (m_reader)
        return;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    // What the application put there itself is read without asking anyone.
    if (!clipboard || clipboard->ownsClipboard()) {
        QTimer::singleShot(0, this, [this] {
            // Another program may have taken the clipboard since, and a later read() started a
            // reader. Its answer will run the whole queue, this paste included.
            if (m_reader)
                return;
            const QClipboard* own = QGuiApplication::clipboard();
            runPastes(own ? own->mimeData(QClipboard::Clipboard) : nullptr);
        });
        return;
    }
    LOG_DEBUG("ClipboardPaste", QStringLiteral("Reading the clipboard of another program for the paste"));
    // In order of preference: the application's own annotations, then PNG, then an image of
    // another type.
    const QStringList wanted{QString::fromLatin1(AnnotationClipboardManager::kMimeType), QStringLiteral("image/png"),
                             QStringLiteral("image/*")};
    m_reader =
        sys::ClipboardReader::start(wanted, kMaxBytes, kSilenceMs, [this](const sys::ClipboardReader::Contents& read) {
        // The reader goes once the paste has run (the contents are its), and not from inside its
        // own answer.
        const std::shared_ptr<sys::ClipboardReader> done(m_reader.release());
        // The empty lambda only keeps the reader alive until the next turn. m_reader is already
        // null here, so a paste that calls read() again starts a new read instead of joining this
        // finished one.
        QTimer::singleShot(0, this, [done] {});
        if (!read.error.isEmpty()) {
            LOG_WARN("ClipboardPaste",
                     QStringLiteral("Nothing pasted: %1 (it offered %2)")
                         .arg(read.error, read.offered.isEmpty() ? QStringLiteral("nothing")
                                                                 : read.offered.join(QStringLiteral(", "))));
            // Cleared before the signal, so that a read() made by a slot of readFailed keeps its
            // paste.
            m_pastes.clear();
            emit readFailed(tr("%1.").arg(read.error));
            return;
        }
        if (read.format.isEmpty()) {
            // Nothing happens in the editor; said here, so that a paste that found nothing is seen.
            LOG_DEBUG("ClipboardPaste", QStringLiteral("Nothing to paste: the clipboard offers %1")
                                            .arg(read.offered.isEmpty() ? QStringLiteral("nothing")
                                                                        : read.offered.join(QStringLiteral(", "))));
            runPastes(nullptr);
            return;
        }
        LOG_DEBUG("ClipboardPaste",
                  QStringLiteral("Read %1 bytes of %2 for the paste").arg(read.data.size()).arg(read.format));
        // Lives on the stack, so the contents are valid only while the pastes run; a paste must
        // copy what it wants to keep.
        const ReadContents contents(read.format, read.data);
        runPastes(&contents);
    });
    // No reader could be started. The pastes still run, without contents, so that none is left
    // waiting in the queue.
    if (!m_reader)
        QTimer::singleShot(0, this, [this] { runPastes(nullptr); });
}

void ClipboardPaste::readText(const QJSValue& paste)
{
    if (!paste.isCallable()) {
        LOG_WARN("ClipboardPaste", QStringLiteral("readText: the paste is no function"));
        return;
    }
    readText([paste](const QString& text) mutable { paste.call({text}); });
}

// Takes the same steps as read(), but with a queue and reader of its own, so a text read and a
// read of annotations can be under way together.
void ClipboardPaste::readText(std::function<void(const QString&)> paste)
{
    m_textPastes.append(std::move(paste));
    if (m_textReader)
        return;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || clipboard->ownsClipboard()) {
        QTimer::singleShot(0, this, [this] {
            if (m_textReader)
                return;
            const QClipboard* own = QGuiApplication::clipboard();
            runTextPastes(own ? own->text(QClipboard::Clipboard) : QString());
        });
        return;
    }
    LOG_DEBUG("ClipboardPaste", QStringLiteral("Reading the text on the clipboard of another program"));
    // UTF-8 first; STRING is Latin-1.
    const QStringList wanted{QStringLiteral("UTF8_STRING"), QStringLiteral("text/plain;charset=utf-8"),
                             QStringLiteral("text/plain"), QStringLiteral("STRING")};
    m_textReader = sys::ClipboardReader::start(wanted, kMaxTextBytes, kSilenceMs,
                                               [this](const sys::ClipboardReader::Contents& read) {
        const std::shared_ptr<sys::ClipboardReader> done(m_textReader.release());
        QTimer::singleShot(0, this, [done] {});
        if (!read.error.isEmpty()) {
            LOG_WARN("ClipboardPaste", QStringLiteral("No text pasted: %1").arg(read.error));
            m_textPastes.clear();
            emit readFailed(tr("%1.").arg(read.error));
            return;
        }
        // The format decides the decoding: byte 0xe9 alone is é in Latin-1 but not valid UTF-8.
        runTextPastes(read.format == QLatin1String("STRING") ? QString::fromLatin1(read.data)
                                                             : QString::fromUtf8(read.data));
    });
    if (!m_textReader)
        QTimer::singleShot(0, this, [this] { runTextPastes(QString()); });
}

void ClipboardPaste::runTextPastes(const QString& text)
{
    // The exchange empties the member before the first paste runs. A paste that asks for text
    // again adds to the new list, not to the one being looped over.
    for (const std::function<void(const QString&)>& paste : std::exchange(m_textPastes, {}))
        paste(text);
}

void ClipboardPaste::runPastes(const QMimeData* contents)
{
    // Set before the first paste and kept until the last returns, so they all see the same
    // contents through PasteContents::current().
    const PasteContents::Scope scope(contents);
    for (const std::function<void()>& paste : std::exchange(m_pastes, {}))
        paste();
}
