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

ClipboardPaste::~ClipboardPaste() = default;

void ClipboardPaste::read(const QJSValue& paste)
{
    if (!paste.isCallable()) {
        LOG_WARN("ClipboardPaste", QStringLiteral("read: the paste is no function"));
        return;
    }
    read([paste]() mutable { paste.call(); });
}

void ClipboardPaste::read(std::function<void()> paste)
{
    m_pastes.append(std::move(paste));
    if (m_reader)
        return;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    // What the application put there itself is read without asking anyone.
    if (!clipboard || clipboard->ownsClipboard()) {
        QTimer::singleShot(0, this, [this] {
            if (m_reader)
                return;
            const QClipboard* own = QGuiApplication::clipboard();
            runPastes(own ? own->mimeData(QClipboard::Clipboard) : nullptr);
        });
        return;
    }
    LOG_DEBUG("ClipboardPaste", QStringLiteral("Reading the clipboard of another program for the paste"));
    const QStringList wanted{QString::fromLatin1(AnnotationClipboardManager::kMimeType), QStringLiteral("image/png"),
                             QStringLiteral("image/*")};
    m_reader =
        sys::ClipboardReader::start(wanted, kMaxBytes, kSilenceMs, [this](const sys::ClipboardReader::Contents& read) {
        // The reader goes once the paste has run (the contents are its), and not from inside its
        // own answer.
        const std::shared_ptr<sys::ClipboardReader> done(m_reader.release());
        QTimer::singleShot(0, this, [done] {});
        if (!read.error.isEmpty()) {
            LOG_WARN("ClipboardPaste",
                     QStringLiteral("Nothing pasted: %1 (it offered %2)")
                         .arg(read.error, read.offered.isEmpty() ? QStringLiteral("nothing")
                                                                 : read.offered.join(QStringLiteral(", "))));
            m_pastes.clear();
            emit readFailed(tr("%1.").arg(read.error));
            return;
        }
        if (read.format.isEmpty()) {
            runPastes(nullptr);
            return;
        }
        LOG_DEBUG("ClipboardPaste",
                  QStringLiteral("Read %1 bytes of %2 for the paste").arg(read.data.size()).arg(read.format));
        const ReadContents contents(read.format, read.data);
        runPastes(&contents);
    });
    if (!m_reader)
        QTimer::singleShot(0, this, [this] { runPastes(nullptr); });
}

void ClipboardPaste::runPastes(const QMimeData* contents)
{
    const PasteContents::Scope scope(contents);
    for (const std::function<void()>& paste : std::exchange(m_pastes, {}))
        paste();
}
