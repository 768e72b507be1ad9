#include "platform/ClipboardOffer.h"

#include "core/Logger.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

namespace ClipboardOffer {

namespace {

// The object the toolkit holds for one offer. Every read goes to the contents it began with.
class Offer : public QMimeData
{
public:
    Offer(quint64 number, std::shared_ptr<const Contents> contents)
        : m_number(number)
        , m_contents(std::move(contents))
    {
    }

    quint64 number() const { return m_number; }
    bool isBeingRead() const { return m_reads > 0; }
    void setContents(std::shared_ptr<const Contents> contents) { m_contents = std::move(contents); }

    QStringList formats() const override
    {
        const Reading reading(this);
        return reading.contents->formats();
    }
    bool hasFormat(const QString& mimeType) const override
    {
        const Reading reading(this);
        return reading.contents->hasFormat(mimeType);
    }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override
    {
        const Reading reading(this);
        return reading.contents->read(mimeType, type);
    }

private:
    struct Reading
    {
        explicit Reading(const Offer* offer);
        ~Reading();
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;

        const Offer* offer;
        const std::shared_ptr<const Contents> contents;
    };

    const quint64 m_number;
    std::shared_ptr<const Contents> m_contents;
    mutable int m_reads = 0;
};

quint64 s_lastNumber = 0;
// The offer on the clipboard: the toolkit deletes it once another copy replaces it.
QPointer<Offer> s_held;
// A copy put while the held offer was being read, and whether it is asked to go up.
std::unique_ptr<Offer> s_waiting;
bool s_waitingAsked = false;

void goUp(std::unique_ptr<Offer> offer)
{
    s_held = offer.get();
    QGuiApplication::clipboard()->setMimeData(offer.release(), QClipboard::Clipboard);
}

void putWaiting()
{
    s_waitingAsked = false;
    if (!s_waiting || (s_held && s_held->isBeingRead()))
        return;
    // What the read was answered from has since been replaced by a copy made after this one.
    if (!s_held) {
        s_waiting.reset();
        return;
    }
    goUp(std::move(s_waiting));
}

Offer::Reading::Reading(const Offer* offer)
    : offer(offer)
    , contents(offer->m_contents)
{
    ++offer->m_reads;
}

Offer::Reading::~Reading()
{
    if (--offer->m_reads > 0 || !s_waiting || s_waitingAsked || s_held.data() != offer)
        return;
    // Not from here: whoever reads still holds this offer when the read returns.
    s_waitingAsked = true;
    QMetaObject::invokeMethod(QCoreApplication::instance(), &putWaiting, Qt::QueuedConnection);
}

} // namespace

quint64 put(std::shared_ptr<const Contents> contents)
{
    auto offer = std::make_unique<Offer>(++s_lastNumber, std::move(contents));
    const quint64 number = offer->number();
    if (!QGuiApplication::clipboard())
        return number;
    if (s_held && s_held->isBeingRead()) {
        LOG_DEBUG("ClipboardOffer",
                  QStringLiteral("The clipboard is being read: the new copy goes up once it returns"));
        s_waiting = std::move(offer);
        return number;
    }
    s_waiting.reset();
    goUp(std::move(offer));
    return number;
}

bool replace(quint64 offer, std::shared_ptr<const Contents> contents)
{
    if (s_waiting) {
        if (s_waiting->number() != offer)
            return false;
        s_waiting->setContents(std::move(contents));
        return true;
    }
    if (!s_held || s_held->number() != offer)
        return false;
    s_held->setContents(std::move(contents));
    return true;
}

} // namespace ClipboardOffer
