// A Scan Codes pass over the screens of a private X server: grabs handed to the provider, codes
// decoded per screen, the single code copied (never a secret), labels of other scans ignored,
// dismissal; and one pass with the real screen grab over a window showing a code.

#include "recognition/BarcodeService.h"
#include "recognition/CodeScanImageProvider.h"
#include "recognition/CodeScanSession.h"
#include "recognition/tests/CodeImages.h"

#include "platform/CrossPlatformManager.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <thread>

namespace {

// Paints an image 40 pixels in from the top left corner over a white fill, so that a code shown in
// it keeps the light margin a decoder needs to find its edges.
class CodeWindow : public QRasterWindow
{
public:
    explicit CodeWindow(const QImage& image)
        : m_image(image)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(QRect(QPoint(0, 0), size()), Qt::white);
        p.drawImage(40, 40, m_image);
    }

private:
    QImage m_image;
};

} // namespace

// Each test builds its own service, provider and session, and declares the session last so that it
// is destroyed before the objects it holds pointers to. The session's fourth argument stands in
// for the screen grab: most tests pass a function returning a prepared picture, one passes none
// with no platform so that the grab fails, and the last passes none with a platform so that the
// real screen is captured. The temporary folder and the name counter are shared by the tests.
class TestCodeScanSession : public QObject
{
    Q_OBJECT

private:
    // Places the codes in a row at y 200, starting at x 300 and 320 pixels apart: two payloads
    // land at 300 and 620. A third would start at 940, with only 84 pixels left of the 1024.
    QImage desktopWith(const QStringList& payloads)
    {
        QImage screen = CodeImages::screenshot(QSize(1024, 768), false);
        int x = 300;
        for (const QString& payload : payloads) {
            // The counter gives each code a file name of its own, since every test and data row
            // encodes into the same folder.
            const QImage code = CodeImages::encode(
                {QStringLiteral("qrencode"), {QStringLiteral("-s"), QStringLiteral("4")}, payload, {}}, m_dir.path(),
                QStringLiteral("code%1").arg(m_counter++));
            CodeImages::place(screen, code, 1, QPoint(x, 200));
            x += 320;
        }
        return screen;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void scansAndCopies_data()
    {
        QTest::addColumn<QStringList>("payloads");
        QTest::addColumn<bool>("copied");
        QTest::newRow("one code is copied") << QStringList{"https://example.org/one"} << true;
        QTest::newRow("two codes are not") << QStringList{"left", "right"} << false;
        QTest::newRow("a one-time password is not") << QStringList{"otpauth://totp/me?secret=JBSWY3DP"} << false;
        QTest::newRow("a network password is not") << QStringList{"WIFI:S:home;T:WPA;P:hunter22;;"} << false;
        QTest::newRow("nothing") << QStringList{} << false;
    }

    void scansAndCopies()
    {
        QFETCH(QStringList, payloads);
        QFETCH(bool, copied);
        // A known text beforehand tells "nothing was copied" apart from whatever an earlier row
        // left on the clipboard.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        BarcodeService service;
        CodeScanImageProvider provider;
        const QImage desktop = desktopWith(payloads);
        // The grab ignores the rectangle it is given, so every screen shows the same picture. The
        // image is captured by value, which lets the function own what it returns.
        CodeScanSession session(nullptr, &service, &provider, [desktop](const QRect&) { return desktop; });
        QSignalSpy backdrop(&session, &CodeScanSession::screenBackdropReady);
        QSignalSpy results(&session, &CodeScanSession::screenResultsReady);
        QSignalSpy completed(&session, &CodeScanSession::completed);
        QSignalSpy autoCopied(&session, &CodeScanSession::codeAutoCopied);
        session.start();
        QVERIFY(session.isActive());
        // The wait counts only signals that arrive after it begins, so this also relies on start()
        // returning before the scan completes.
        QVERIFY(completed.wait(30000));
        const int screens = int(QGuiApplication::screens().size());
        // The total runs over all screens: two payloads on two screens make 4.
        QCOMPARE(completed.first().at(0).toInt(), payloads.size() * screens);
        QCOMPARE(backdrop.size(), screens);
        // The first backdrop announced has to be that of the screen the cursor is on.
        QCOMPARE(backdrop.first().at(1).toString(),
                 QStringLiteral("image://codescan/%1?1").arg(session.cursorScreen()));
        QSize size;
        // The requested size of 10 by 10 must not shrink the backdrop; both the image and the
        // reported size stay those of the grab.
        QCOMPARE(provider.requestImage(QStringLiteral("0?1"), &size, QSize(10, 10)).size(), desktop.size());
        QCOMPARE(size, desktop.size());
        QCOMPARE(results.first().at(1).toList().size(), payloads.size());
        QVERIFY(session.allDone());
        // With more screens the same picture is scanned once for each, so a single payload is no
        // longer a single code and the expectations below would not hold.
        if (screens == 1) {
            QCOMPARE(autoCopied.size(), copied ? 1 : 0);
            QCOMPARE(QGuiApplication::clipboard()->text(), copied ? payloads.first() : QStringLiteral("before"));
            QCOMPARE(session.autoCopiedScreen(), copied ? 0 : -1);
        }
        session.dismiss();
        QVERIFY(!session.isActive());
        // Dismissal also takes the grab out of the provider, so the screen's picture can no longer
        // be requested.
        QVERIFY(provider.requestImage(QStringLiteral("0"), &size, {}).isNull());
    }

    void failedGrabsAndForeignLabels()
    {
        BarcodeService service;
        CodeScanImageProvider provider;
        CodeScanSession session(nullptr, &service, &provider, {});
        QSignalSpy failed(&session, &CodeScanSession::screenScanFailed);
        QSignalSpy completed(&session, &CodeScanSession::completed);
        QSignalSpy results(&session, &CodeScanSession::screenResultsReady);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Screen 0: grab failed"));
        session.start();
        QVERIFY(completed.wait(10000));
        QCOMPARE(failed.first().at(1).toString(), QStringLiteral("Could not capture this screen."));
        // A failed grab still counts towards the end of the scan: completion is signalled, with no
        // codes.
        QCOMPARE(completed.first().at(0).toInt(), 0);

        // Outcomes that name another scan, a screen it lacks or another form are not this scan's.
        for (const QString& label :
             {QStringLiteral("scan_overlay:0:0"), QStringLiteral("scan_overlay:1:9"),
              QStringLiteral("scan_overlay:1:x"), QStringLiteral("scan_overlay:1:0:2"), QStringLiteral("tray")})
            session.onScanCompleted({}, label);
        QVERIFY(results.isEmpty());
        // The same form with this scan's number and an existing screen is accepted, even with an
        // empty list of codes, which shows that the labels above were refused for what they name.
        session.onScanCompleted({}, QStringLiteral("scan_overlay:1:0"));
        QCOMPARE(results.size(), 1);

        QSignalSpy dismissed(&session, &CodeScanSession::dismissed);
        session.dismiss();
        // The second call must do nothing: dismissal is signalled once for a scan.
        session.dismiss();
        QCOMPARE(dismissed.size(), 1);
        QVERIFY(session.screenGeometry(-1).isNull());
        QVERIFY(session.screenGeometry(0).isNull());
    }

    void dismissDropsLateGrabs()
    {
        BarcodeService service;
        CodeScanImageProvider provider;
        // Holds the grab back until the scan has been dismissed. It is atomic because the grab
        // reads it on another thread while the test sets it.
        std::atomic<bool> release{false};
        const QImage desktop = desktopWith({QStringLiteral("late")});
        CodeScanSession session(nullptr, &service, &provider, [&release, desktop](const QRect&) {
            while (!release.load())
                QThread::msleep(5);
            return desktop;
        });
        QSignalSpy backdrop(&session, &CodeScanSession::screenBackdropReady);
        session.start();
        session.dismiss();
        release = true;
        // Once the grab has returned and whatever it posted is delivered, nothing came of it.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
        // A result handed over from the pool's thread would sit in this thread's event queue, so
        // the queue is emptied before checking that no backdrop came.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QVERIFY(backdrop.isEmpty());
        QSize size;
        QVERIFY(provider.requestImage(QStringLiteral("0"), &size, {}).isNull());
    }

    // A dismissed scan's grab still running when a newer scan starts: the session's end waits
    // for both, not only for the newer one.
    void theEndWaitsForEveryGrab()
    {
        BarcodeService service;
        CodeScanImageProvider provider;
        std::atomic<bool> release{false};
        std::atomic<bool> firstEnded{false};
        std::atomic<int> calls{0};
        const QImage desktop = desktopWith({QStringLiteral("twice")});
        // Declared outside the block so that the thread outlives the session and can free the held
        // grab while the session's destructor is waiting.
        std::thread releaser;
        {
            CodeScanSession session(nullptr, &service, &provider, [&](const QRect&) {
                // Only the first call is held. Later ones return at once, so the newer scan's
                // grabs can finish while the older one is still running.
                if (calls.fetch_add(1) == 0) {
                    while (!release.load())
                        QThread::msleep(5);
                    firstEnded = true;
                }
                return desktop;
            });
            session.start();
            // The first scan's grab must be the one that takes call 0; dismissing before it has
            // begun could leave the held call to the second scan.
            QTRY_COMPARE(calls.load(), 1);
            session.dismiss();
            session.start();
            QTRY_VERIFY(calls.load() >= 2);
            // The release comes from another thread, as this one is about to block in the
            // session's destructor at the end of the block. The 200 milliseconds give the
            // destructor time to start while the grab is still held.
            releaser = std::thread([&release] {
                QThread::msleep(200);
                release = true;
            });
        }
        // Set just before the held grab returns, so it is true here only if the destructor waited
        // for that grab too.
        QVERIFY(firstEnded.load());
        releaser.join();
    }

    void grabsTheRealScreen()
    {
        // A window showing a code, grabbed through the platform's capture engine.
        const QImage code = CodeImages::encode({QStringLiteral("qrencode"),
                                                {QStringLiteral("-s"), QStringLiteral("6")},
                                                QStringLiteral("https://example.org/on-screen"),
                                                {}},
                                               m_dir.path(), QStringLiteral("window"));
        CodeWindow window(code);
        // The extra 80 pixels leave 40 on each side of the code, matching the offset at which it
        // is painted.
        window.setGeometry(100, 100, code.width() + 80, code.height() + 80);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, 30000));
        // An exposed window may not have its pixels on the screen yet; the pause lets the painting
        // arrive before the grab.
        QTest::qWait(300);

        CrossPlatformManager platform;
        BarcodeService service;
        CodeScanImageProvider provider;
        CodeScanSession session(&platform, &service, &provider, {});
        QSignalSpy completed(&session, &CodeScanSession::completed);
        QSignalSpy autoCopied(&session, &CodeScanSession::codeAutoCopied);
        session.start();
        QVERIFY(completed.wait(30000));
        // Exactly one code must be visible across the screens, or nothing would be copied and the
        // checks below would fail.
        QCOMPARE(completed.first().at(0).toInt(), 1);
        QCOMPARE(autoCopied.size(), 1);
        QCOMPARE(autoCopied.first().at(0).toString(), QStringLiteral("https://example.org/on-screen"));
        QCOMPARE(autoCopied.first().at(1).toString(), QStringLiteral("QR Code"));
        session.dismiss();
    }

private:
    QTemporaryDir m_dir;
    int m_counter = 0;
};

QTEST_MAIN(TestCodeScanSession)
#include "code_scan_session_test.moc"
