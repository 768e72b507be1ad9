// The Quillora executable on its own display: windows drawn here show QR and bar codes made by
// qrencode and zint; the scan-codes hotkey (XTest) puts a callout on each code, a single code is
// copied at once (read back by xclip, another client of the display) and recorded, Copy and
// Open on a callout do what they say, a Wi-Fi secret is neither copied nor remembered, and an
// OCR capture of a region copies that region's text. Screenshots of the overlay go to
// screenshots/ in the build folder.
#include "CodeImages.h"
#include "PictureWindow.h"
#include "app/tests/RunningQuillora.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

const QColor kAccent(0x16, 0x80, 0xA6);

int xdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments);
}

void click(const QPoint& at)
{
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    QTest::qWait(150);
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
}

// The clipboard as another client of the display reads it.
QString clipboardText()
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    if (!xclip.waitForFinished(5000) || xclip.exitCode() != 0)
        return {};
    return QString::fromUtf8(xclip.readAllStandardOutput());
}

// Another client takes the clipboard with this text (xclip serves it until it loses it).
void setClipboardText(const QString& text)
{
    QProcess::execute(QStringLiteral("sh"),
                      {QStringLiteral("-c"),
                       QStringLiteral("printf %s '%1' | xclip -selection clipboard -i >/dev/null 2>&1").arg(text)});
}

bool near(const QColor& a, const QColor& b, int tolerance = 40)
{
    return qAbs(a.red() - b.red()) < tolerance && qAbs(a.green() - b.green()) < tolerance
           && qAbs(a.blue() - b.blue()) < tolerance;
}

bool bright(QRgb pixel)
{
    return qMin(qRed(pixel), qMin(qGreen(pixel), qBlue(pixel))) >= 200;
}

// The accent stroke of the callout's box around a code placed at `placed` (the box hugs the
// symbol the decoder found, inside the quiet zone): found from outside on the centre lines.
QRect calloutBox(const QImage& shot, const QRect& placed)
{
    const QPoint c = placed.center();
    const auto firstAccent = [&](QPoint from, QPoint step) {
        for (int i = 0; i < placed.width() / 2 + 8; ++i, from += step) {
            if (shot.rect().contains(from) && near(shot.pixelColor(from), kAccent, 24))
                return from;
        }
        return QPoint(-1, -1);
    };
    const QPoint left = firstAccent(QPoint(placed.left() - 8, c.y()), QPoint(1, 0));
    const QPoint right = firstAccent(QPoint(placed.right() + 8, c.y()), QPoint(-1, 0));
    const QPoint top = firstAccent(QPoint(c.x(), placed.top() - 8), QPoint(0, 1));
    const QPoint bottom = firstAccent(QPoint(c.x(), placed.bottom() + 8), QPoint(0, -1));
    if (left.x() < 0 || right.x() < 0 || top.x() < 0 || bottom.x() < 0)
        return {};
    return QRect(QPoint(left.x(), top.y()), QPoint(right.x(), bottom.y()));
}

// The card above a box ends 4 px above it and is 24 px high, light on the dimmed screen: its
// rightmost light column on its middle row.
QPoint cardRightMiddle(const QImage& shot, const QRect& box)
{
    const int middle = box.top() - 5 - 12;
    for (int x = qMin(shot.width() - 1, box.left() + 900); x > box.left(); --x) {
        for (int y = middle - 6; y <= middle + 6; ++y) {
            if (bright(shot.pixel(x, y)))
                return QPoint(x, middle);
        }
    }
    return QPoint(-1, middle);
}

// The environment in which links open in a "browser" that writes down what it was given.
// (Qt hands links to xdg-open, which reads BROWSER; without it Qt reads DEFAULT_BROWSER.)
QProcessEnvironment browserEnvironment(const QString& browserLog)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("BROWSER"), browserLog + QStringLiteral(".sh"));
    environment.insert(QStringLiteral("DEFAULT_BROWSER"), browserLog + QStringLiteral(".sh"));
    return environment;
}

} // namespace

class CodeScanEndToEnd : public QObject
{
    Q_OBJECT

    QTemporaryDir m_scratch;
    PictureWindow m_desk;
    QImage m_picture;
    QImage m_link;
    QImage m_label;
    QImage m_secret;

    QString browserLog() const { return m_scratch.filePath(QStringLiteral("browser")); }

    QString historyFile() const
    {
        return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/bramblecove/quillora/code_history.json");
    }

    QStringList historyTexts() const
    {
        QFile file(historyFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList texts;
        for (const QJsonValue& value : QJsonDocument::fromJson(file.readAll()).array())
            texts.append(value.toObject().value(QStringLiteral("text")).toString());
        return texts;
    }

    struct Placed
    {
        QImage code;
        QPoint at;
        int scale;
    };

    // Shows the desk with the given codes placed on it; answers where each one landed.
    QList<QRect> showCodes(const QList<Placed>& codes)
    {
        m_picture = CodeImages::screenshot(m_desk.size(), false);
        QList<QRect> placed;
        for (const Placed& code : codes)
            placed.append(CodeImages::place(m_picture, code.code, code.scale, code.at));
        m_desk.setPicture(m_picture);
        QTest::qWait(300);
        return placed;
    }

    // Presses the scan-codes hotkey and waits for the scan to finish with `codes` codes.
    void scan(RunningQuillora& app, int codes)
    {
        xdotool({QStringLiteral("mousemove"), QStringLiteral("5"), QStringLiteral("5")});
        QCOMPARE(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+b")}), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(app.logged(QStringLiteral("complete: %1 code(s) across 1 screen(s)").arg(codes)),
                                  qPrintable(app.log.right(3000)), 20000);
        // The dimming has faded in over the frozen screen.
        const QPoint desk(20, m_picture.height() - 10);
        QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::primaryScreen()
                                         ->grabWindow(0, desk.x(), desk.y(), 1, 1)
                                         .toImage()
                                         .pixelColor(0, 0)
                                         .lightness()
                                     < m_picture.pixelColor(desk).lightness() / 2,
                                 10000);
        QTest::qWait(300);
    }

    static QImage grabScreen()
    {
        return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    }

    static QImage saved(const QImage& shot, const QString& name)
    {
        const QString dir = QStringLiteral(QUILLORA_BINARY_DIR "/screenshots");
        QDir().mkpath(dir);
        shot.save(dir + QLatin1Char('/') + name);
        return shot;
    }

    QImage screenshot(const QString& name) { return saved(grabScreen(), name); }

    // The screen once every code's callout shows, its box and the card above it drawn (the
    // overlay draws them after the dimming, late on a loaded machine), saved as `name`.
    QImage screenshotOnceCalloutsShow(const QString& name, const QList<QRect>& placed)
    {
        QImage shot;
        const auto drawn = [&] {
            shot = grabScreen();
            return std::all_of(placed.cbegin(), placed.cend(), [&](const QRect& code) {
                const QRect box = calloutBox(shot, code);
                return box.isValid() && cardRightMiddle(shot, box).x() > box.left();
            });
        };
        if (!QTest::qWaitFor(drawn, 20000))
            return {};
        return saved(shot, name);
    }

    void waitForDismissal(RunningQuillora& app)
    {
        QTRY_VERIFY2_WITH_TIMEOUT(app.logged(QStringLiteral("Scan Codes overlays dismissed")),
                                  qPrintable(app.log.right(3000)), 10000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_scratch.isValid());
        QFile browser(browserLog() + QStringLiteral(".sh"));
        QVERIFY(browser.open(QIODevice::WriteOnly));
        browser.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\n").arg(browserLog()).toUtf8());
        browser.close();
        browser.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        const CodeImages::Code link{
            QStringLiteral("qrencode"),
            {QStringLiteral("-s"), QStringLiteral("1"), QStringLiteral("-m"), QStringLiteral("2")},
            QStringLiteral("https://example.org/menu?table=7"),
            QStringLiteral("QR Code")};
        const CodeImages::Code label{
            QStringLiteral("zint"),
            {QStringLiteral("-b"), QStringLiteral("20"), QStringLiteral("--scale=1"), QStringLiteral("--quietzones")},
            QStringLiteral("QUILL-0042"),
            QStringLiteral("Code 128")};
        const CodeImages::Code secret{
            QStringLiteral("qrencode"),
            {QStringLiteral("-s"), QStringLiteral("1"), QStringLiteral("-m"), QStringLiteral("2")},
            QStringLiteral("WIFI:S:Harbour;T:WPA;P:lantern-secret;;"),
            QStringLiteral("QR Code")};
        m_link = CodeImages::encode(link, m_scratch.path(), QStringLiteral("link"));
        m_label = CodeImages::encode(label, m_scratch.path(), QStringLiteral("label"));
        m_secret = CodeImages::encode(secret, m_scratch.path(), QStringLiteral("secret"));
        QVERIFY(!m_link.isNull() && !m_label.isNull() && !m_secret.isNull());

        m_desk.setFlags(Qt::FramelessWindowHint);
        m_desk.setGeometry(QGuiApplication::primaryScreen()->geometry());
        m_desk.setPicture(CodeImages::screenshot(m_desk.size(), false));
        m_desk.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_desk, 30000));
    }

    void init()
    {
        writeFreshSettings({
            {QStringLiteral("appearance/themeMode"), QStringLiteral("light")},
            {QStringLiteral("ocr/openEditorAfterCopy"), false},
            {QStringLiteral("capture/saveDirectory"), m_scratch.filePath(QStringLiteral("captures"))},
        });
        QFile::remove(historyFile());
        QFile::remove(browserLog());
        setClipboardText(QStringLiteral("before"));
    }

    void aSingleLinkIsCopiedRecordedAndOpened()
    {
        const QList<QRect> codes = showCodes({{m_link, QPoint(400, 420), 4}});
        RunningQuillora app({}, QStringLiteral("DEBUG"), browserEnvironment(browserLog()));
        QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Event loop running")), RunningQuillora::kStartTimeoutMs);
        scan(app, 1);

        QTRY_COMPARE_WITH_TIMEOUT(clipboardText(), QStringLiteral("https://example.org/menu?table=7"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(historyTexts(), QStringList{QStringLiteral("https://example.org/menu?table=7")},
                                  5000);

        const QImage shot = screenshotOnceCalloutsShow(QStringLiteral("code_scan_single_link.png"), codes);
        QVERIFY2(!shot.isNull(), "no callout shown");
        const QRect box = calloutBox(shot, codes.first());
        QVERIFY(box.isValid());
        // The code stays clear in its hole.
        for (const QPoint inside : {box.center(), box.center() + QPoint(9, -7), box.center() - QPoint(11, 5)})
            QVERIFY(near(shot.pixelColor(inside), m_picture.pixelColor(inside), 12));

        // Open: the rightmost button of the card.
        const QPoint card = cardRightMiddle(shot, box);
        QVERIFY2(card.x() > box.left(), "no card found");
        click(card - QPoint(12, 0));
        waitForDismissal(app);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(browserLog()), 10000);
        QFile opened(browserLog());
        QVERIFY(opened.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(opened.readAll()).trimmed(), QStringLiteral("https://example.org/menu?table=7"));
    }

    void twoCodesGetACalloutEachAndCopyIsTheUsersChoice()
    {
        const QList<QRect> codes = showCodes({{m_link, QPoint(260, 300), 3}, {m_label, QPoint(900, 640), 1}});
        RunningQuillora app({}, QStringLiteral("DEBUG"), browserEnvironment(browserLog()));
        QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Event loop running")), RunningQuillora::kStartTimeoutMs);
        scan(app, 2);

        const QImage shot = screenshotOnceCalloutsShow(QStringLiteral("code_scan_overlay.png"), codes);
        QVERIFY2(!shot.isNull(), "not every callout shown");
        QVERIFY(calloutBox(shot, codes.at(0)).isValid());
        const QRect box = calloutBox(shot, codes.at(1));
        QVERIFY(box.isValid());
        // Two codes: nothing is copied by itself, nothing recorded.
        QCOMPARE(clipboardText(), QStringLiteral("before"));
        QVERIFY(historyTexts().isEmpty());

        // Copy on the bar code's card (its rightmost button: no link, no Open).
        const QPoint card = cardRightMiddle(shot, box);
        QVERIFY2(card.x() > box.left(), "no card found");
        click(card - QPoint(12, 0));
        QTRY_COMPARE_WITH_TIMEOUT(clipboardText(), QStringLiteral("QUILL-0042"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(historyTexts(), QStringList{QStringLiteral("QUILL-0042")}, 5000);
        QVERIFY(!app.logged(QStringLiteral("Scan Codes overlays dismissed")));

        // A click on empty space ends the scan.
        click(QPoint(80, 1000));
        waitForDismissal(app);
    }

    void aWifiSecretIsNeitherCopiedNorRemembered()
    {
        showCodes({{m_secret, QPoint(500, 400), 4}});
        RunningQuillora app({}, QStringLiteral("DEBUG"), browserEnvironment(browserLog()));
        QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Event loop running")), RunningQuillora::kStartTimeoutMs);
        scan(app, 1);
        screenshot(QStringLiteral("code_scan_secret.png"));
        QCOMPARE(clipboardText(), QStringLiteral("before"));
        QCOMPARE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}), 0);
        waitForDismissal(app);
        QVERIFY(historyTexts().isEmpty()); // the result, long before the dismissal, was not kept
        QCOMPARE(clipboardText(), QStringLiteral("before"));
    }

    void ocrCopiesTheTextOfTheSelectedRegion()
    {
        QImage page(m_desk.size(), QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            QPainter painter(&page);
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPixelSize(36);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(200, 300, QStringLiteral("Harbour lanterns glow"));
            painter.drawText(200, 600, QStringLiteral("Outside the selection"));
        }
        m_picture = page;
        m_desk.setPicture(page);
        QTest::qWait(300);

        RunningQuillora app({}, QStringLiteral("DEBUG"), browserEnvironment(browserLog()));
        QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Event loop running")), RunningQuillora::kStartTimeoutMs);
        QCOMPARE(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+o")}), 0);
        // On a busy machine the overlay, its first frames and the recognition each take their time.
        QTRY_VERIFY2_WITH_TIMEOUT(app.logged(QStringLiteral("Window visibility changed: true")),
                                  qPrintable(app.log.right(3000)), 60000);
        // The overlay takes a selection once its first frames have come (the first capture after
        // start also loads the graphics driver).
        QTRY_VERIFY2_WITH_TIMEOUT(app.logged(QStringLiteral("Frames ready for capture")),
                                  qPrintable(app.log.right(3000)), 60000);
        QTest::qWait(300);
        xdotool({QStringLiteral("mousemove"), QStringLiteral("170"), QStringLiteral("240")});
        xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
        xdotool({QStringLiteral("mousemove"), QStringLiteral("400"), QStringLiteral("280")});
        xdotool({QStringLiteral("mousemove"), QStringLiteral("700"), QStringLiteral("330")});
        QTest::qWait(100);
        xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        QTRY_VERIFY2_WITH_TIMEOUT(
            clipboardText().trimmed() == QStringLiteral("Harbour lanterns glow"),
            qPrintable(clipboardText() + QLatin1Char('\n') + (app.logged({}), app.log.right(5000))), 180000);
    }
};

QTEST_MAIN(CodeScanEndToEnd)
#include "code_scan_e2e_test.moc"
