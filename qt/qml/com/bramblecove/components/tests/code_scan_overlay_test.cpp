// The Scan Codes overlays over two screens (two RandR monitors on the test's display) with the
// real session, barcode service, window manager and platform grabs of windows drawn here with
// codes made by qrencode and zint: each overlay follows only its own screen, cuts a hole and
// puts a callout on each of its codes, keeps close cards apart, reports its screen in the pill,
// and any way out closes every screen.
#include "QmlTestSetup.h"

#include "app/CodeScanOverlays.h"
#include "history/CodeHistoryModel.h"
#include "history/tests/NothingOpens.h"
#include "platform/CrossPlatformManager.h"
#include "platform/tests/TwoMonitors.h"
#include "recognition/BarcodeService.h"
#include "recognition/CodeScanImageProvider.h"
#include "recognition/CodeScanSession.h"
#include "recognition/tests/CodeImages.h"
#include "recognition/tests/PictureWindow.h"
#include "windows/WindowManager.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QPainter>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

bool intersects(const QRectF& a, const QRectF& b)
{
    return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() && b.top() < a.bottom();
}

} // namespace

class CodeScanOverlayTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_scratch;
    CrossPlatformManager m_platform;
    BarcodeService m_barcodes;
    std::unique_ptr<CodeHistoryModel> m_history;
    std::unique_ptr<TestQmlServices> m_services;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    std::unique_ptr<WindowManager> m_windows;
    std::unique_ptr<CodeScanSession> m_session;
    std::unique_ptr<CodeScanOverlays> m_overlays;
    PictureWindow m_screens[2];
    QImage m_codes[5];

    QQuickWindow* overlay(int index) const
    {
        return qobject_cast<QQuickWindow*>(m_windows->ensureCodeScanWindow(index));
    }

    QString pill(int index) const
    {
        auto* item = overlay(index)->findChild<QObject*>(QStringLiteral("statusPill"));
        return item ? item->property("text").toString() : QString();
    }

    QList<QQuickItem*> callouts(int index) const
    {
        QList<QQuickItem*> found;
        for (QQuickItem* item : overlay(index)->contentItem()->childItems()) {
            if (item->property("boxRect").isValid() && item->property("cardRect").isValid())
                found.append(item);
        }
        return found;
    }

    // Shows the pictures, with the codes placed at the given points of each screen: QR codes at
    // three pixels a module, the bar code as zint made it.
    void showScreens(const QList<std::pair<int, QPoint>>& left, const QList<std::pair<int, QPoint>>& right)
    {
        const QList<std::pair<int, QPoint>>* sides[2] = {&left, &right};
        for (int s = 0; s < 2; ++s) {
            QImage picture = CodeImages::screenshot(m_screens[s].size(), s == 1);
            for (const auto& [code, at] : *sides[s])
                CodeImages::place(picture, m_codes[code], code == 3 ? 1 : 3, at);
            m_screens[s].setPicture(picture);
        }
        QTest::qWait(300);
    }

    void scanAndWait()
    {
        QSignalSpy completed(m_session.get(), &CodeScanSession::completed);
        m_session->start();
        QVERIFY(m_session->isActive());
        QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 1, 20000);
        QTest::qWait(100);
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::screens().size(), 2);
        prepareInterfaceModule();
        const QList<CodeImages::Code> sources = {
            {QStringLiteral("qrencode"),
             {QStringLiteral("-s"), QStringLiteral("1"), QStringLiteral("-m"), QStringLiteral("2")},
             QStringLiteral("https://example.org/one"),
             QStringLiteral("QR Code")},
            {QStringLiteral("qrencode"),
             {QStringLiteral("-s"), QStringLiteral("1"), QStringLiteral("-m"), QStringLiteral("2")},
             QStringLiteral("second code"),
             QStringLiteral("QR Code")},
            {QStringLiteral("qrencode"),
             {QStringLiteral("-s"), QStringLiteral("1"), QStringLiteral("-m"), QStringLiteral("2")},
             QStringLiteral("third code"),
             QStringLiteral("QR Code")},
            {QStringLiteral("zint"),
             {QStringLiteral("-b"), QStringLiteral("20"), QStringLiteral("--scale=1"), QStringLiteral("--quietzones")},
             QStringLiteral("QUILL-0042"),
             QStringLiteral("Code 128")},
            // A link whose user part before the host is longer than the screen is wide.
            {QStringLiteral("qrencode"),
             {QStringLiteral("-s"), QStringLiteral("1"), QStringLiteral("-m"), QStringLiteral("2")},
             QStringLiteral("https://") + QStringLiteral("a.very.long.user.name").repeated(12)
                 + QStringLiteral("@example.net/welcome"),
             QStringLiteral("QR Code")},
        };
        for (int i = 0; i < 5; ++i) {
            m_codes[i] = CodeImages::encode(sources[i], m_scratch.path(), QString::number(i));
            QVERIFY(!m_codes[i].isNull());
        }
        for (int s = 0; s < 2; ++s) {
            m_screens[s].setFlags(Qt::FramelessWindowHint);
            m_screens[s].setGeometry(QGuiApplication::screens().at(s)->geometry());
            m_screens[s].show();
            QVERIFY(QTest::qWaitForWindowExposed(&m_screens[s], 30000));
        }

        m_history = std::make_unique<CodeHistoryModel>(m_scratch.filePath(QStringLiteral("codes.json")));
        m_engine = std::make_unique<QQmlApplicationEngine>();
        auto* provider = new CodeScanImageProvider;
        m_engine->addImageProvider(QStringLiteral("codescan"), provider);
        m_windows = std::make_unique<WindowManager>();
        m_windows->setEngine(m_engine.get());
        m_windows->setPlatformManager(&m_platform);
        m_session =
            std::make_unique<CodeScanSession>(&m_platform, &m_barcodes, provider, CodeScanSession::GrabFunction());
        m_overlays = std::make_unique<CodeScanOverlays>(m_session.get(), m_windows.get());
        m_services = std::make_unique<TestQmlServices>();
        m_services->provideTo(*m_engine, {.codeHistory = m_history.get(),
                                          .windows = m_windows.get(),
                                          .platform = &m_platform,
                                          .barcodes = &m_barcodes,
                                          .codeScanSession = m_session.get()});
    }

    void cleanup()
    {
        if (m_session->isActive())
            m_windows->requestCodeScanDismiss();
    }

    void eachScreenShowsItsOwnCodesAndCardsKeepApart()
    {
        // Three codes close together on the left screen, one on the right: four in all, so
        // nothing is copied.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        showScreens({{0, {200, 300}}, {1, {330, 300}}, {2, {200, 420}}}, {{3, {300, 500}}});
        scanAndWait();

        QCOMPARE(overlay(0)->property("phase").toString(), QStringLiteral("done"));
        QCOMPARE(overlay(1)->property("phase").toString(), QStringLiteral("done"));
        QCOMPARE(overlay(0)->property("nativeScale").toReal(), 1.0);
        QCOMPARE(pill(0), QStringLiteral("3 codes found · Esc to close"));
        QCOMPARE(pill(1), QStringLiteral("1 code found · Esc to close"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        QCOMPARE(m_history->rowCount(), 0);

        // One hole per code (the outer rectangle and three rounded ones), one callout per code,
        // each box around its code.
        QCOMPARE(overlay(0)->property("_scrimPath").toString().count(QLatin1Char('M')), 4);
        QCOMPARE(overlay(1)->property("_scrimPath").toString().count(QLatin1Char('M')), 2);
        QTRY_COMPARE(callouts(0).size(), 3);
        QCOMPARE(callouts(1).size(), 1);
        const QRectF rightCode = callouts(1).first()->property("codeRect").toRectF();
        QVERIFY2(QRectF(QPointF(300, 500), QSizeF(m_codes[3].size())).adjusted(-3, -3, 3, 3).contains(rightCode),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(rightCode.x())
                                .arg(rightCode.y())
                                .arg(rightCode.width())
                                .arg(rightCode.height())));
        QCOMPARE(callouts(1).first()->property("text").toString(), QStringLiteral("QUILL-0042"));
        QCOMPARE(callouts(1).first()->property("format").toString(), QStringLiteral("Code 128"));

        // No card covers another code's box or a card placed before it.
        QTest::qWait(100);
        const QList<QQuickItem*> left = callouts(0);
        for (int i = 0; i < left.size(); ++i) {
            const QRectF card = left[i]->property("cardRect").toRectF();
            for (int j = 0; j < left.size(); ++j) {
                if (j == i)
                    continue;
                QVERIFY2(!intersects(card, left[j]->property("boxRect").toRectF()), qPrintable(QString::number(i)));
                if (j < i)
                    QVERIFY(!intersects(card, left[j]->property("cardRect").toRectF()));
            }
        }
    }

    void aSingleCodeIsCopiedAndItsScreenSaysSo()
    {
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        showScreens({}, {{3, {400, 400}}});
        scanAndWait();
        QCOMPARE(m_session->autoCopiedScreen(), 1);
        QCOMPARE(pill(1), QStringLiteral("1 code found · copied to clipboard · Esc to close"));
        QCOMPARE(pill(0), QStringLiteral("No codes on this screen · Esc to close"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("QUILL-0042"));
        QCOMPARE(callouts(0).size(), 0);
        QCOMPARE(overlay(0)->property("_scrimPath").toString().count(QLatin1Char('M')), 1);
    }

    // The card of a link longer than the screen stays on the screen, with the host in sight and
    // both buttons on the screen.
    void aLinkLongerThanTheScreenKeepsItsCardOnTheScreen()
    {
        // Beside another code: a single code is copied at once and shows no card.
        showScreens({{4, {400, 150}}, {1, {100, 600}}}, {});
        scanAndWait();
        QQuickItem* callout = nullptr;
        for (QQuickItem* candidate : callouts(0))
            if (candidate->property("text").toString().contains(QStringLiteral("@example.net")))
                callout = candidate;
        QVERIFY(callout);
        const QRectF card = callout->property("cardRect").toRectF();
        const qreal width = overlay(0)->width();
        QVERIFY2(card.left() >= 0 && card.right() <= width,
                 qPrintable(
                     QStringLiteral("card %1..%2 on a screen %3 wide").arg(card.left()).arg(card.right()).arg(width)));
        for (const QString& name : {QStringLiteral("copyButton"), QStringLiteral("openButton")}) {
            auto* button = callout->findChild<QQuickItem*>(name);
            QVERIFY(button && button->isVisible());
            const QRectF at(button->mapToScene(QPointF(0, 0)),
                            button->size() * callout->property("chromeScale").toReal());
            QVERIFY2(at.left() >= 0 && at.right() <= width, qPrintable(name));
        }
        auto* payload = callout->findChild<QQuickItem*>(QStringLiteral("payload"));
        QVERIFY(payload);
        QVERIFY2(payload->property("text").toString().startsWith(QStringLiteral("https://\u2026@example.net/")),
                 qPrintable(payload->property("text").toString()));
        const QString dir = QStringLiteral(QUILLORA_BINARY_DIR "/screenshots");
        QDir().mkpath(dir);
        overlay(0)->grabWindow().save(dir + QStringLiteral("/code_scan_long_link.png"));
    }

    void copyKeepsTheOverlaysUpAndRecords()
    {
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        showScreens({{1, {200, 300}}, {2, {600, 300}}}, {});
        scanAndWait();
        QTRY_COMPARE(callouts(0).size(), 2);
        QQuickItem* callout = callouts(0).at(1);
        QMetaObject::invokeMethod(callout, "copyRequested", Q_ARG(QString, callout->property("text").toString()));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("third code"));
        QCOMPARE(m_history->rowCount(), 1);
        QVERIFY(overlay(0)->isVisible() && overlay(1)->isVisible());
        QVERIFY(m_session->isActive());
    }

    // Open on a link's callout opens it with the desktop's opener, remembers the code and ends
    // the scan on every screen; where nothing on the desktop opens links, the code history says
    // so for the user to be told, as it does for the tray's remembered codes.
    void openOnALinkOpensItAndEndsTheScan_data()
    {
        QTest::addColumn<bool>("browser");
        QTest::newRow("a browser") << true;
        QTest::newRow("no browser") << false;
    }

    void openOnALinkOpensItAndEndsTheScan()
    {
        QFETCH(bool, browser);
        const NothingOpens desktop;
        const QString opened = m_scratch.filePath(QStringLiteral("opened"));
        QFile::remove(opened);
        if (browser) {
            const QString script = m_scratch.filePath(QStringLiteral("browser.sh"));
            QFile file(script);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\n").arg(opened).toUtf8());
            file.close();
            QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
            qputenv("BROWSER", QFile::encodeName(script));
        }
        showScreens({{0, {200, 300}}}, {});
        scanAndWait();
        QTRY_COMPARE(callouts(0).size(), 1);
        QQuickItem* callout = callouts(0).first();
        const QUrl link = callout->property("actionUrl").toUrl();
        QCOMPARE(link, QUrl(QStringLiteral("https://example.org/one")));
        // A code remembered again goes to the top instead of being added twice.
        m_history->clear();
        const int remembered = m_history->rowCount();
        QSignalSpy failed(m_history.get(), &CodeHistoryModel::linkOpenFailed);

        QMetaObject::invokeMethod(callout, "openRequested", Q_ARG(QUrl, link));
        QVERIFY(!overlay(0)->isVisible() && !overlay(1)->isVisible());
        QVERIFY(!m_session->isActive());
        QCOMPARE(m_history->rowCount(), remembered + 1);
        if (browser) {
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(opened), 30000);
            QFile file(opened);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(QString::fromUtf8(file.readAll()).trimmed(), link.toString());
            QVERIFY(failed.isEmpty());
        } else {
            QVERIFY(failed.wait(30000));
            QCOMPARE(failed.first().at(0).toString(), link.toString());
            QVERIFY(failed.first().at(1).toBool());
        }
    }

    // Escape, or a right-click anywhere on an overlay (on a code's box too), ends the scan.
    void escapeOnEitherScreenClosesBoth_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<bool>("rightClick");
        QTest::newRow("left") << 0 << false;
        QTest::newRow("right") << 1 << false;
        QTest::newRow("right-click on a code") << 0 << true;
    }

    void escapeOnEitherScreenClosesBoth()
    {
        QFETCH(int, screen);
        QFETCH(bool, rightClick);
        showScreens({{0, {200, 300}}}, {});
        scanAndWait();
        QVERIFY(overlay(0)->isVisible() && overlay(1)->isVisible());
        if (rightClick)
            QTest::mouseClick(overlay(screen), Qt::RightButton, {}, QPoint(260, 360));
        else
            QTest::keyClick(overlay(screen), Qt::Key_Escape);
        QVERIFY(!overlay(0)->isVisible());
        QVERIFY(!overlay(1)->isVisible());
        QVERIFY(!m_session->isActive());
    }

    void aClickOnEmptySpaceEndsTheScan()
    {
        showScreens({{0, {200, 300}}}, {});
        scanAndWait();
        QTest::mouseClick(overlay(1), Qt::LeftButton, {}, QPoint(50, 1000));
        QTRY_VERIFY(!m_session->isActive());
        QVERIFY(!overlay(0)->isVisible());
    }

    // With a scale factor (the second run of this test) a grab has more pixels than its screen
    // has logical ones: boxes, holes and callouts are placed in logical pixels.
    void grabPixelsMapToTheScreensLogicalPixels()
    {
        // Each screen is grabbed at its own geometry, the second one too: its logical origin is
        // its device-pixel one, which its logical size does not reach at a scale factor.
        showScreens({{0, {100, 100}}}, {{1, {100, 100}}});
        scanAndWait();
        for (int s = 0; s < 2; ++s) {
            QQuickWindow* window = overlay(s);
            auto* backdrop = window->findChild<QQuickItem*>(QStringLiteral("backdrop"));
            QVERIFY(backdrop);
            const qreal grabWidth = backdrop->property("sourceSize").toSize().width();
            const qreal logicalWidth = QGuiApplication::screens().at(s)->geometry().width();
            QCOMPARE(grabWidth, logicalWidth * window->screen()->devicePixelRatio());
            QCOMPARE(window->property("nativeScale").toReal(), logicalWidth / grabWidth);

            QTRY_COMPARE(callouts(s).size(), 1);
            const QRectF code = callouts(s).first()->property("codeRect").toRectF();
            const QRectF placed(QPointF(100, 100), QSizeF(m_codes[s].size() * 3));
            // The symbol inside its quiet zone.
            QVERIFY2(placed.adjusted(-2, -2, 2, 2).contains(code) && code.width() > placed.width() * 0.8,
                     qPrintable(QStringLiteral("screen %1: %2,%3 %4x%5")
                                    .arg(s)
                                    .arg(code.x())
                                    .arg(code.y())
                                    .arg(code.width())
                                    .arg(code.height())));
        }

        // The hole starts where the box's top edge leaves its rounded corner.
        QQuickItem* callout = callouts(0).first();
        const QRectF box = callout->property("boxRect").toRectF();
        const qreal radius = callout->property("boxRadius").toReal();
        const QString path = overlay(0)->property("_scrimPath").toString();
        const QStringList hole =
            path.mid(path.indexOf(QLatin1Char('Z')) + 2).section(QLatin1Char('h'), 0, 0).split(QLatin1Char(' '));
        QCOMPARE(hole.size(), 2);
        QVERIFY(qAbs(hole.at(0).toDouble() - (box.x() + radius)) < 0.01);
        QVERIFY(qAbs(hole.at(1).toDouble() - box.y()) < 0.01);
    }

    void aPooledOverlayStartsAfresh()
    {
        showScreens({{0, {200, 300}}}, {{3, {300, 300}}});
        scanAndWait();
        QVERIFY(!overlay(0)->property("backdropUrl").toString().isEmpty());
        m_windows->requestCodeScanDismiss();

        // What each overlay holds when the next scan shows it, before any grab arrives.
        QVariantList seen;
        QMetaObject::Connection probe = connect(m_session.get(), &CodeScanSession::started, this, [&] {
            for (int i = 0; i < 2; ++i) {
                seen << overlay(i)->property("phase") << overlay(i)->property("backdropUrl")
                     << overlay(i)->property("results").toList().size() << overlay(i)->isVisible();
            }
        });
        scanAndWait();
        disconnect(probe);
        QCOMPARE(seen, (QVariantList{QStringLiteral("capturing"), QString(), 0, true, QStringLiteral("capturing"),
                                     QString(), 0, true}));
    }
};

int main(int argc, char** argv)
{
    if (!splitDisplayIntoTwoMonitors())
        return 1;
    QApplication app(argc, argv);
    CodeScanOverlayTest test;
    return QuilloraTest::exec(&test, argc, argv);
}

#include "code_scan_overlay_test.moc"
