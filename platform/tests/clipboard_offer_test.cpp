// What the application offers on the clipboard, read by xclip (another client of the private X
// server) while it is replaced: a copy put from inside a read (as work that a read waits for
// and that ends on this thread puts its copy) goes up once the read has returned, the reader
// answered from what it asked; of several put meanwhile the newest; and contents replaced in
// place keep the offer that another program's copy then takes over.
#include "platform/ClipboardOffer.h"

#include "test-support/ReadClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

std::shared_ptr<ClipboardOffer::Contents> textContents(const QByteArray& bytes)
{
    auto contents = std::make_shared<ClipboardOffer::Contents>();
    contents->setData(QStringLiteral("text/plain"), bytes);
    return contents;
}

// Contents whose first read puts other copies on the clipboard before it answers, and then goes
// on with its own state.
class ReplacedWhileRead : public ClipboardOffer::Contents
{
public:
    explicit ReplacedWhileRead(QList<QByteArray> putDuringRead)
        : m_putDuringRead(std::move(putDuringRead))
    {
        setData(QStringLiteral("text/plain"), QByteArray());
    }

    mutable int reads = 0;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override
    {
        for (const QByteArray& later : std::exchange(m_putDuringRead, {}))
            ClipboardOffer::put(textContents(later));
        ++reads;
        return mimeType == u"text/plain" ? QVariant(QByteArray("read first")) : Contents::retrieveData(mimeType, type);
    }

private:
    mutable QList<QByteArray> m_putDuringRead;
};

} // namespace

class ClipboardOfferTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty(), "xclip is not installed");
    }

    void aCopyPutWhileTheClipboardIsReadGoesUpOnceTheReadReturns_data()
    {
        QTest::addColumn<QList<QByteArray>>("putDuringRead");
        QTest::newRow("one copy") << QList<QByteArray>{"second"};
        QTest::newRow("two copies: the newer") << QList<QByteArray>{"second", "third"};
    }

    void aCopyPutWhileTheClipboardIsReadGoesUpOnceTheReadReturns()
    {
        QFETCH(QList<QByteArray>, putDuringRead);
        const auto first = std::make_shared<ReplacedWhileRead>(putDuringRead);
        ClipboardOffer::put(first);
        QCOMPARE(readClipboard(QStringLiteral("text/plain")), QByteArray("read first"));
        QCOMPARE(first->reads, 1);
        QCOMPARE(readClipboard(QStringLiteral("text/plain")), putDuringRead.last());
        QVERIFY(QGuiApplication::clipboard()->ownsClipboard());
        QCOMPARE(first->reads, 1);
    }

    // New contents take an offer's place while it is on the clipboard, and not once another
    // program's copy has taken the clipboard.
    void contentsAreReplacedInPlaceWhileTheOfferHoldsTheClipboard()
    {
        const quint64 offer = ClipboardOffer::put(textContents("before"));
        QVERIFY(ClipboardOffer::replace(offer, textContents("after")));
        QCOMPARE(readClipboard(QStringLiteral("text/plain")), QByteArray("after"));
        QVERIFY(!ClipboardOffer::replace(offer + 1, textContents("not ours")));

        QCOMPARE(
            QProcess::execute(QStringLiteral("sh"),
                              {QStringLiteral("-c"),
                               QStringLiteral("printf elsewhere | xclip -selection clipboard -i >/dev/null 2>&1")}),
            0);
        QTRY_VERIFY(!QGuiApplication::clipboard()->ownsClipboard());
        QVERIFY(!ClipboardOffer::replace(offer, textContents("too late")));
        QCOMPARE(readClipboard(QStringLiteral("UTF8_STRING")), QByteArray("elsewhere"));
    }
};

QTEST_MAIN(ClipboardOfferTest)
#include "clipboard_offer_test.moc"
