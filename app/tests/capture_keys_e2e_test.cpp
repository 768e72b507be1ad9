// The capture overlays of the real executable under a window manager, with a compositing
// manager at 3840x2160 and without one at 1920x1080, end on Escape and on a right-click
// whatever had the keyboard as they showed: after the editor was minimised, brought back and
// closed; in 30 captures in a row, each right after a focus change (another program's focused
// window closed, a click on the desktop, another client holding the keyboard for a moment);
// and in every mode that shows an overlay. The overlays never take the focus: each waits for
// the moment the application says it holds the keyboard (or, for a right-click, the pointer),
// as a user's key comes after the overlay is up. The preview folder, shown before a capture,
// is back once a capture ends with no card, however it ends.
#include "app/tests/RunningQuillora.h"
#include "platform/sys/KeyboardCapture.h"
#include "test-support/XDesktop.h"

#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// How long an answer of the program may take on a busy machine before the test calls it missing.
constexpr int kAnswerMs = 60000;

const QString kKeyboardHeld = QStringLiteral("capture-session keyboard-held");
const QString kPointerHeld = QStringLiteral("capture-session acquired");
const QString kFramesReady = QStringLiteral("Frames ready for capture");
const QString kCancelled = QStringLiteral("Event: capture_cancelled");
const QString kCountdownEscape = QStringLiteral("Grabbed Esc");
const QString kScanHoldsKeyboard = QStringLiteral("Code scan overlay holds the keyboard");
const QString kScanDismissed = QStringLiteral("Scan Codes overlays dismissed");
const QString kScrollStarted = QStringLiteral("Started: region");
const QString kEditorStackingRestored = QStringLiteral("Editor put back in its place among the windows");
const QString kFolderTitle = QStringLiteral("^__quillora_preview_folder__$");

bool overlayShows()
{
    return !XDesktop::visibleWindow(QStringLiteral("^__quillora_capture__$")).isEmpty();
}

// The countdown's window or the scrolling capture's heads-up window: the capture window smaller
// than the screen, and its id in `window`.
QRect smallCaptureWindow(QString* window = nullptr)
{
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    for (const QString& id : XDesktop::visibleWindows(QStringLiteral("^__quillora_capture__$"))) {
        const QRect rect = XDesktop::windowGeometry(id);
        if (rect.isValid() && rect.width() < screen.width() / 2) {
            if (window)
                *window = id;
            return rect;
        }
    }
    return {};
}

// Whether the X server shows `window` at `point` (in the window's own coordinates): where no
// compositing manager runs, a window that draws a card on a transparent background is shaped to
// what it draws, and shows nothing, nor takes the pointer, before it has drawn it.
bool showsAt(const QString& window, const QPoint& point)
{
    const QString text = QString::fromLatin1(XDesktop::windowInfo(window, {QStringLiteral("-shape")}));
    if (text.isEmpty())
        return false;
    if (text.contains(QStringLiteral("No window shape defined")))
        return true;
    static const QRegularExpression extents(
        QStringLiteral("Window shape extents:\\s+(\\d+)x(\\d+)\\+(-?\\d+)\\+(-?\\d+)"));
    const QRegularExpressionMatch found = extents.match(text);
    return found.hasMatch()
           && QRect(found.captured(3).toInt(), found.captured(4).toInt(), found.captured(1).toInt(),
                    found.captured(2).toInt())
                  .contains(point);
}

} // namespace

class CaptureKeysEndToEnd : public QObject
{
    Q_OBJECT

    QTemporaryDir m_saves;
    std::unique_ptr<RunningQuillora> m_app;
    QRect m_screen;

    QString log() const { return m_app->log.right(4000); }

    // Presses the hotkey, runs `afterHotkey`, waits until the application has logged each of
    // `ready` once more, runs `beforeEnd`, ends the capture with Escape or a right-click, and
    // waits until it logged `ended` once more and no overlay shows.
    void captureAndEnd(const QString& hotkey, const QStringList& ready, bool rightClick, const QString& ended,
                       const std::function<void()>& afterHotkey = {}, const std::function<void()>& beforeEnd = {})
    {
        QList<qsizetype> readyBefore;
        for (const QString& line : ready)
            readyBefore.append(m_app->count(line));
        const qsizetype endedBefore = m_app->count(ended);
        pressHotkey(hotkey);
        if (afterHotkey)
            afterHotkey();
        for (int i = 0; i < ready.size(); ++i)
            QTRY_VERIFY2_WITH_TIMEOUT(m_app->count(ready.at(i)) > readyBefore.at(i),
                                      qPrintable(QStringLiteral("no \"%1\"\n%2").arg(ready.at(i), log())), kAnswerMs);
        if (beforeEnd)
            beforeEnd();
        if (rightClick)
            QCOMPARE(XDesktop::xdotool({QStringLiteral("click"), QStringLiteral("3")}), 0);
        else
            QCOMPARE(XDesktop::xdotool({QStringLiteral("key"), QStringLiteral("Escape")}), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(m_app->count(ended) > endedBefore,
                                  qPrintable(QStringLiteral("the capture stays\n%1").arg(log())), kAnswerMs);
        QTRY_VERIFY2_WITH_TIMEOUT(!overlayShows(), qPrintable(log()), kAnswerMs);
    }

    // The capture hotkey Super+Shift+`key`, the pointer in the middle of the screen.
    void pressHotkey(const QString& key)
    {
        const QPoint middle = m_screen.center();
        QCOMPARE(
            XDesktop::xdotool({QStringLiteral("mousemove"), QString::number(middle.x()), QString::number(middle.y()),
                               QStringLiteral("key"), QStringLiteral("super+shift+") + key}),
            0);
    }

    // Drags out a region of the overlay, as a hand does.
    void dragRegion()
    {
        const QRect r(m_screen.width() / 5, m_screen.height() / 5, m_screen.width() / 3, m_screen.height() / 3);
        QCOMPARE(XDesktop::xdotool({QStringLiteral("mousemove"), QString::number(r.left()), QString::number(r.top()),
                                    QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mousemove"),
                                    QString::number(r.center().x()), QString::number(r.center().y()),
                                    QStringLiteral("mousemove"), QString::number(r.right()),
                                    QString::number(r.bottom()), QStringLiteral("sleep"), QStringLiteral("0.1"),
                                    QStringLiteral("mouseup"), QStringLiteral("1")}),
                 0);
    }

    // A region capture dragged out, which opens the editor: the editor's window, or an empty
    // string.
    QString captureIntoTheEditor()
    {
        const qsizetype drawn = m_app->count(QStringLiteral("Editor drew its first frame"));
        const qsizetype frames = m_app->count(kFramesReady), held = m_app->count(kPointerHeld);
        pressHotkey(QStringLiteral("2"));
        if (!QTest::qWaitFor([&] { return m_app->count(kFramesReady) > frames && m_app->count(kPointerHeld) > held; },
                             kAnswerMs))
            return {};
        dragRegion();
        if (!QTest::qWaitFor([&] { return m_app->count(QStringLiteral("Editor drew its first frame")) > drawn; },
                             kAnswerMs))
            return {};
        return XDesktop::waitForVisibleWindow(QStringLiteral("^quillora [0-9]"), kAnswerMs);
    }

    // Gives `window` the keyboard focus, as a click on it would.
    static bool focusWindow(const QString& window)
    {
        return QTest::qWaitFor([&] {
            XDesktop::xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
            return XDesktop::focusedWindow() == window;
        }, kAnswerMs);
    }

private slots:
    void initTestCase()
    {
        m_screen = QGuiApplication::primaryScreen()->geometry();
        writeFreshSettings({
            // A region capture opens in the editor.
            {QStringLiteral("capture/afterCaptureMode"), QStringLiteral("edit")},
            // A countdown outlasts the steps that end it on a loaded machine.
            {QStringLiteral("capture/delaySeconds"), 30},
            {QStringLiteral("capture/saveDirectory"), m_saves.filePath(QStringLiteral("captures"))},
        });
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QUILLORA_CAPTURE_CURSOR_TRACE"), QStringLiteral("1"));
        m_app = std::make_unique<RunningQuillora>(QStringList(), QStringLiteral("DEBUG"), environment);
        QTRY_VERIFY_WITH_TIMEOUT(m_app->logged(QStringLiteral("Event loop running")), kAnswerMs);
        QTRY_VERIFY_WITH_TIMEOUT(m_app->logged(QStringLiteral("Splash dismissed")), kAnswerMs);
    }

    void cleanupTestCase() { m_app.reset(); }

    // A fresh instance: a region capture opens the editor, which is minimised, brought back and
    // closed with Ctrl+W; the next region capture ends on Escape.
    void escapeEndsTheCaptureAfterTheEditorWasMinimised()
    {
        const QString editor = captureIntoTheEditor();
        QVERIFY2(!editor.isEmpty(), qPrintable(log()));
        QCOMPARE(XDesktop::xdotool({QStringLiteral("windowminimize"), QStringLiteral("--sync"), editor}), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!XDesktop::isViewable(editor), kAnswerMs);
        QCOMPARE(XDesktop::xdotool({QStringLiteral("windowmap"), QStringLiteral("--sync"), editor}), 0);
        QTRY_VERIFY_WITH_TIMEOUT(XDesktop::isViewable(editor), kAnswerMs);
        QVERIFY(focusWindow(editor));
        QCOMPARE(XDesktop::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+w")}), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(!XDesktop::isViewable(editor), qPrintable(log()), kAnswerMs);
        captureAndEnd(QStringLiteral("2"), {kKeyboardHeld}, false, kCancelled);
    }

    // An editor in front of another program's window stays in front through a code scan that
    // ends on Escape, as the window manager stacks them.
    void aCodeScanLeavesTheEditorInFront()
    {
        const QString editor = captureIntoTheEditor();
        QVERIFY2(!editor.isEmpty(), qPrintable(log()));
        // Another program's window the user worked in before, behind the editor.
        XDesktop::OtherProgram other(QRect(m_screen.width() / 4, m_screen.height() / 4, 400, 200));
        const QString otherWindow = other.focus(kAnswerMs);
        QVERIFY(!otherWindow.isEmpty());
        QVERIFY(focusWindow(editor));
        const quint64 editorId = editor.toULongLong(), otherId = otherWindow.toULongLong();
        QTRY_VERIFY_WITH_TIMEOUT(XDesktop::stackedAbove(editorId, otherId), kAnswerMs);

        const qsizetype restored = m_app->count(kEditorStackingRestored);
        captureAndEnd(QStringLiteral("b"), {kScanHoldsKeyboard}, false, kScanDismissed);
        QTRY_VERIFY2_WITH_TIMEOUT(m_app->count(kEditorStackingRestored) > restored, qPrintable(log()), kAnswerMs);
        QTRY_VERIFY2_WITH_TIMEOUT(XDesktop::stackedAbove(editorId, otherId),
                                  qPrintable(QStringLiteral("the editor went behind another program's window")),
                                  kAnswerMs);
        QVERIFY(XDesktop::stackedAbove(editorId, otherId));

        QVERIFY(focusWindow(editor));
        QCOMPARE(XDesktop::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+w")}), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(!XDesktop::isViewable(editor), qPrintable(log()), kAnswerMs);
    }

    // Thirty region captures in a row, each right after a focus change, each ending on Escape.
    void capturesRightAfterAFocusChangeEndOnEscape()
    {
        const QRect otherWindow(m_screen.width() / 3, m_screen.height() / 3, 320, 120);
        for (int i = 0; i < 30; ++i) {
            std::function<void()> afterHotkey;
            switch (i % 3) {
            case 0: {
                // Another program's window has the keys, and closes.
                XDesktop::OtherProgram other(otherWindow);
                QVERIFY(!other.focus(kAnswerMs).isEmpty());
                break;
            }
            case 1:
                // A click on the desktop.
                QCOMPARE(XDesktop::xdotool({QStringLiteral("mousemove"), QString::number(m_screen.width() - 40),
                                            QString::number(m_screen.height() / 2), QStringLiteral("click"),
                                            QStringLiteral("1")}),
                         0);
                break;
            default:
                // Another client holds the keyboard as the overlay comes up, and lets it go once
                // the overlay holds the pointer (counted from before the hotkey: it may hold it
                // before the other client takes the keyboard).
                afterHotkey = [this, shown = m_app->count(kPointerHeld)] {
                    std::unique_ptr<sys::KeyboardCapture> other =
                        sys::KeyboardCapture::take(0, [](const sys::KeyboardCapture::KeyEvent&) {});
                    QTRY_VERIFY_WITH_TIMEOUT(m_app->count(kPointerHeld) > shown, kAnswerMs);
                };
                break;
            }
            captureAndEnd(QStringLiteral("2"), {kKeyboardHeld}, false, kCancelled, afterHotkey);
            if (QTest::currentTestFailed()) {
                qInfo("capture %d of 30, after focus change %d", i + 1, i % 3);
                return;
            }
        }
    }

    // Each overlay, from its hotkey, ends on Escape and on a right-click once it is up: the
    // region, frozen region, window, text, scrolling and delayed ones while choosing, the code
    // scan, and a countdown (on Escape: the overlay lets the pointer through).
    void everyOverlayEndsOnEscapeAndARightClick_data()
    {
        QTest::addColumn<QString>("hotkey");
        QTest::addColumn<QStringList>("ready");
        QTest::addColumn<bool>("countdown");
        QTest::addColumn<QString>("ended");
        const QStringList session{kKeyboardHeld, kPointerHeld};
        const QStringList scan{kScanHoldsKeyboard};
        struct Mode
        {
            const char* name;
            const char* hotkey;
            QStringList ready;
            QString ended;
        };
        const QList<Mode> modes{
            {"region", "2", session, kCancelled},         {"frozen region", "x", session, kCancelled},
            {"window", "w", session, kCancelled},         {"text", "o", session, kCancelled},
            {"scrolling", "j", session, kCancelled},      {"delayed region", "7", session, kCancelled},
            {"delayed window", "9", session, kCancelled}, {"code scan", "b", scan, kScanDismissed},
        };
        for (const Mode& mode : modes) {
            QTest::addRow("%s, Escape", mode.name)
                << QString::fromLatin1(mode.hotkey) << mode.ready << false << mode.ended;
            QTest::addRow("%s, right-click", mode.name)
                << QString::fromLatin1(mode.hotkey) << mode.ready << false << mode.ended;
        }
        QTest::newRow("delayed screen's countdown, Escape")
            << QStringLiteral("8") << QStringList{kCountdownEscape} << true << kCancelled;
        QTest::newRow("delayed region's countdown, Escape")
            << QStringLiteral("7") << QStringList{kFramesReady, kPointerHeld} << true << kCancelled;
    }

    void everyOverlayEndsOnEscapeAndARightClick()
    {
        QFETCH(QString, hotkey);
        QFETCH(QStringList, ready);
        QFETCH(bool, countdown);
        QFETCH(QString, ended);
        const bool rightClick = QString::fromLatin1(QTest::currentDataTag()).endsWith(QStringLiteral("right-click"));
        std::function<void()> beforeEnd;
        if (countdown && hotkey != u"8") {
            // The region is chosen; its countdown takes Escape through a hotkey of its own.
            beforeEnd = [this] {
                const qsizetype grabbed = m_app->count(kCountdownEscape);
                dragRegion();
                QTRY_VERIFY2_WITH_TIMEOUT(m_app->count(kCountdownEscape) > grabbed, qPrintable(log()), kAnswerMs);
            };
        }
        captureAndEnd(hotkey, ready, rightClick, ended, {}, beforeEnd);
    }

    // The preview folder steps aside for a capture and is back when the capture ends with no
    // card, however it ends: a countdown's Escape and its Cancel, Escape while a scrolling capture
    // scrolls and the heads-up window's Cancel, and Escape while an overlay chooses.
    void theFolderComesBackHoweverACaptureEnds_data()
    {
        QTest::addColumn<QString>("hotkey");
        QTest::addColumn<QString>("ending");
        QTest::newRow("delayed screen's countdown, Escape") << QStringLiteral("8") << QStringLiteral("escape");
        QTest::newRow("delayed screen's countdown, its Cancel") << QStringLiteral("8") << QStringLiteral("cancel");
        QTest::newRow("delayed region's countdown, Escape") << QStringLiteral("7") << QStringLiteral("escape");
        QTest::newRow("delayed region's countdown, its Cancel") << QStringLiteral("7") << QStringLiteral("cancel");
        QTest::newRow("scrolling, Escape while scrolling") << QStringLiteral("j") << QStringLiteral("escape");
        QTest::newRow("scrolling, the heads-up window's Cancel") << QStringLiteral("j") << QStringLiteral("cancel");
        QTest::newRow("scrolling, Escape while choosing") << QStringLiteral("j") << QStringLiteral("choosing");
        QTest::newRow("region, Escape while choosing") << QStringLiteral("2") << QStringLiteral("choosing");
    }

    void theFolderComesBackHoweverACaptureEnds()
    {
        QFETCH(QString, hotkey);
        QFETCH(QString, ending);
        QString folder = XDesktop::visibleWindow(kFolderTitle);
        if (folder.isEmpty()) {
            pressHotkey(QStringLiteral("l"));
            folder = XDesktop::waitForVisibleWindow(kFolderTitle, kAnswerMs);
        }
        QVERIFY2(!folder.isEmpty(), qPrintable(log()));

        const qsizetype cancelled = m_app->count(kCancelled), frames = m_app->count(kFramesReady),
                        held = m_app->count(kPointerHeld), keys = m_app->count(kKeyboardHeld),
                        countdowns = m_app->count(kCountdownEscape), scrolls = m_app->count(kScrollStarted);
        pressHotkey(hotkey);
        QTRY_VERIFY2_WITH_TIMEOUT(!XDesktop::isViewable(folder), qPrintable(log()), kAnswerMs);
        if (hotkey == u"8") {
            QTRY_VERIFY2_WITH_TIMEOUT(m_app->count(kCountdownEscape) > countdowns, qPrintable(log()), kAnswerMs);
        } else {
            // The overlay has the keys once it holds the keyboard: the grab may be refused at
            // first while another client still holds it, and is taken again.
            QTRY_VERIFY2_WITH_TIMEOUT(m_app->count(kFramesReady) > frames && m_app->count(kPointerHeld) > held
                                          && m_app->count(kKeyboardHeld) > keys,
                                      qPrintable(log()), kAnswerMs);
            if (ending != u"choosing") {
                dragRegion();
                if (hotkey == u"7")
                    QTRY_VERIFY2_WITH_TIMEOUT(m_app->count(kCountdownEscape) > countdowns, qPrintable(log()),
                                              kAnswerMs);
                else
                    QTRY_VERIFY2_WITH_TIMEOUT(m_app->count(kScrollStarted) > scrolls, qPrintable(log()), kAnswerMs);
            }
        }
        if (ending == u"cancel") {
            // The countdown's card, or the heads-up window, turns into Cancel under the pointer.
            QRect small;
            QString window;
            QTRY_VERIFY2_WITH_TIMEOUT((small = smallCaptureWindow(&window)).isValid(), qPrintable(log()), kAnswerMs);
            const QPoint at =
                hotkey == u"j" ? QPoint(small.left() + 12 + 70 + 12 + 20, small.top() + 132 - 12 - 12) : small.center();
            // Clicked the moment the window shows what is clicked there.
            QTRY_VERIFY2_WITH_TIMEOUT(showsAt(window, at - small.topLeft()), qPrintable(log()), kAnswerMs);
            QCOMPARE(XDesktop::xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                        QStringLiteral("click"), QStringLiteral("1")}),
                     0);
        } else {
            QCOMPARE(XDesktop::xdotool({QStringLiteral("key"), QStringLiteral("Escape")}), 0);
        }
        QTRY_VERIFY2_WITH_TIMEOUT(m_app->count(kCancelled) > cancelled, qPrintable(log()), kAnswerMs);
        QTRY_VERIFY2_WITH_TIMEOUT(!overlayShows(), qPrintable(log()), kAnswerMs);
        QTRY_VERIFY2_WITH_TIMEOUT(XDesktop::isViewable(folder), qPrintable(log()), kAnswerMs);
    }
};

QTEST_MAIN(CaptureKeysEndToEnd)
#include "capture_keys_e2e_test.moc"
