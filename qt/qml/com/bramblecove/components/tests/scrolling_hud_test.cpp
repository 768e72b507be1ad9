/*
 * Loads ScrollingCapture.qml into a QML engine once, wired to a live ScrollSession, then checks
 * the window through its named children, its status function and its signals. The session, engine
 * and window are shared by the whole run, so a test that starts the session cancels it at its end,
 * leaving it stopped for the next one. Qt Test runs the slots in the order they are declared,
 * between initTestCase and cleanupTestCase.
 */
#include "QmlTestSetup.h"

#include "capture/CaptureLifecycle.h"
#include "platform/CrossPlatformManager.h"
#include "scroll/ScrollPreviewImageProvider.h"
#include "scroll/ScrollSession.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

// The scrolling capture's heads-up window with a real session: the status by verdict and
// stitched height, the advice for small selections, its place on the anchor screen, Done and
// Cancel.
class TestScrollingHud : public QObject
{
    Q_OBJECT

    CrossPlatformManager m_platform;
    // Raw because two users share it: the session gets the pointer, and the engine takes ownership
    // in addImageProvider and deletes it.
    ScrollPreviewImageProvider* m_preview = new ScrollPreviewImageProvider;
    std::unique_ptr<ScrollSession> m_session;
    std::unique_ptr<TestQmlServices> m_services;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    // Borrowed from the engine's root objects, and dangling once cleanupTestCase has deleted them.
    QQuickWindow* m_hud = nullptr;

    // Searches the whole object tree by objectName; a QML id is not found this way.
    QObject* child(const char* name) { return m_hud->findChild<QObject*>(QLatin1String(name)); }

    QStringList status(int feedback, int height)
    {
        QVariant parts;
        // Functions written in QML take and return QVariant, hence the wrapped integers. If the
        // call fails, parts stays invalid and the list comes back empty, which matches no expected
        // row.
        QMetaObject::invokeMethod(m_hud, "_statusParts", Q_RETURN_ARG(QVariant, parts), Q_ARG(QVariant, feedback),
                                  Q_ARG(QVariant, height));
        return parts.toStringList();
    }

private slots:
    void initTestCase()
    {
        prepareInterfaceModule();
        m_session = std::make_unique<ScrollSession>(&m_platform, m_preview);
        m_services = std::make_unique<TestQmlServices>();
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->addImageProvider(QStringLiteral("scrollPreview"), m_preview);
        m_services->provideTo(*m_engine, {.platform = &m_platform, .scrollSession = m_session.get()});
        m_engine->load(QUrl(QStringLiteral("qrc:/qt/qml/com/bramblecove/components/ui/ScrollingCapture.qml")));
        // A QML file that fails to load leaves no root object, so this stops the test before
        // first() is called on an empty list.
        QCOMPARE(m_engine->rootObjects().size(), 1);
        m_hud = qobject_cast<QQuickWindow*>(m_engine->rootObjects().first());
        QVERIFY(m_hud);
    }

    // The session clears the engine's provider when it goes: it goes first.
    void cleanupTestCase()
    {
        m_engine->rootObjects().first()->deleteLater();
        // Runs the deletion queued above at once, so the window and its bindings are gone before
        // the session they read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_session.reset();
        m_engine.reset();
    }

    void statusByVerdict_data()
    {
        QTest::addColumn<int>("feedback");
        QTest::addColumn<int>("height");
        QTest::addColumn<QStringList>("expected");
        using F = EditorTypes::ScrollFeedback;
        QTest::newRow("capturing, nothing yet") << int(F::Capturing) << 0 << QStringList{"Capturing", ""};
        QTest::newRow("capturing") << int(F::Capturing) << 640 << QStringList{"Capturing", "640 px captured"};
        QTest::newRow("too fast, nothing yet")
            << int(F::TooFast) << 0 << QStringList{"Slow down", "too fast to align frames"};
        QTest::newRow("too fast") << int(F::TooFast) << 1520
                                  << QStringList{"Slow down", "1520 px captured, scroll slower"};
        QTest::newRow("no new content") << int(
            F::NoNewContent) << 900 << QStringList{"No new content", "900 px captured, keep scrolling or click Done"};
        QTest::newRow("reached end") << int(F::ReachedEnd) << 900
                                     << QStringList{"Reached end", "900 px captured, click Done to finish"};
        QTest::newRow("size limit, nothing yet")
            << int(F::SizeLimit) << 0 << QStringList{"Max size limit", "click Done to finish"};
        QTest::newRow("idle") << int(F::Idle) << 0 << QStringList{"Scroll to capture", ""};
        // The column holds plain integers so that a number with no enumerator can be passed: the
        // title falls back to the idle one, while the height is still reported.
        QTest::newRow("a value outside the list") << 9 << 300 << QStringList{"Scroll to capture", "300 px captured"};
    }

    void statusByVerdict()
    {
        QFETCH(int, feedback);
        QFETCH(int, height);
        QFETCH(QStringList, expected);
        QCOMPARE(status(feedback, height), expected);
    }

    // Must stay ahead of the tests that start a session, since it checks the window as first
    // loaded.
    void beforeTheFirstFrame()
    {
        QCOMPARE(child("status")->property("text").toString(), QStringLiteral("<b>Scroll to capture</b>"));
        QCOMPARE(child("preview")->property("source").toUrl(), QUrl());
        QVERIFY(!child("doneButton")->property("enabled").toBool());
        QVERIFY(!child("warningPill")->property("visible").toBool());
    }

    void smallSelectionsAreAdvised_data()
    {
        QTest::addColumn<QSize>("region");
        QTest::addColumn<bool>("advised");
        // Each limit is missed by one pixel in turn, width here and height in the next row;
        // exactly 400 x 300 already counts as large enough.
        QTest::newRow("399 x 800") << QSize(399, 800) << true;
        QTest::newRow("400 x 299") << QSize(400, 299) << true;
        QTest::newRow("400 x 300") << QSize(400, 300) << false;
    }

    void smallSelectionsAreAdvised()
    {
        QFETCH(QSize, region);
        QFETCH(bool, advised);
        CaptureModel::Options options;
        Document document(new CaptureModel(&m_platform, options));
        m_session->start(&document, QRect(QPoint(0, 0), region), 0);
        const qreal heightBefore = m_hud->height();
        QCOMPARE(child("warningPill")->property("visible").toBool(), advised);
        if (advised) {
            QVERIFY(child("warningLabel")
                        ->property("text")
                        .toString()
                        .startsWith(QStringLiteral("Small selection region")));
            QVERIFY(heightBefore > 132);
        } else {
            // 132 is the window's height without the advice; showing the pill makes it taller.
            QCOMPARE(m_hud->height(), 132);
        }
        // The document is local to this function, so the session is stopped while it still exists.
        m_session->cancel();
    }

    void itHangsCentredBelowTheAnchorScreensTop()
    {
        // A left edge other than zero shows that the position includes the screen's own offset.
        m_hud->setProperty("anchorScreenX", 1440);
        m_hud->setProperty("anchorScreenY", 0);
        m_hud->setProperty("anchorScreenWidth", 2560);
        const int width = m_hud->width();
        // Halves round up, and dividing by 2.0 keeps them: a width of 401 leaves 2159, half is
        // 1079.5, which rounds to 1080 and puts x at 2520.
        QCOMPARE(m_hud->x(), 1440 + int(std::floor((2560 - width) / 2.0 + 0.5)));
        QCOMPARE(m_hud->y(), 48);
    }

    void doneFollowsTheStitchAndCancelAsks()
    {
        CaptureModel::Options options;
        Document document(new CaptureModel(&m_platform, options));
        m_session->start(&document, QRect(0, 0, 400, 300), 0);
        // Frames arrive through the event loop, which this keeps running until the first one is
        // stitched.
        QTRY_VERIFY(m_session->stitchedHeight() > 0);
        QVERIFY(child("doneButton")->property("enabled").toBool());
        // The version makes each new preview a different address, as QML would otherwise show the
        // cached image again.
        QCOMPARE(child("preview")->property("source").toUrl(),
                 QUrl(QStringLiteral("image://scrollPreview/frame?v=%1").arg(m_session->previewVersion())));
        // The signal is declared in QML and has no C++ member to point to, so the spy needs the
        // string form.
        QSignalSpy cancel(m_hud, SIGNAL(cancelRequested()));
        // Emits the button's signal directly, so the test needs no pointer position or window
        // focus.
        QMetaObject::invokeMethod(child("cancelButton"), "clicked");
        QCOMPARE(cancel.count(), 1);
        // The click is only checked to emit the request; the session is stopped here by the test
        // itself, after which Done must be disabled again.
        m_session->cancel();
        QVERIFY(!child("doneButton")->property("enabled").toBool());
    }
};

QTEST_MAIN(TestScrollingHud)
#include "scrolling_hud_test.moc"
