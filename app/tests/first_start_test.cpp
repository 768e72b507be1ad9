// A new user's first start, with the real executable under a window manager: on a fresh
// settings folder the onboarding opens at its legal step and captures wait; "I agree" records
// the acceptance and its date; once the window is closed a capture hotkey saves a document; the
// don't-show-again choice made by closing is kept, so the next start opens no onboarding. The
// first start's splash goes first; the onboarding's stage is then built and drawn in its own
// window behind the cover, and its compiled programs are kept for later starts once it closes.
#include "app/tests/RunningQuillora.h"
#include "test-support/XDesktop.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kOnboardingTitle = QStringLiteral("Before you begin");

// Whether the window of that id is shown (whatever its title, which follows the step).
QVariant storedSetting(const QString& key)
{
    return QSettings(QStringLiteral("bramblecove"), QStringLiteral("quillora")).value(key);
}

} // namespace

class FirstStartTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_saves;

    QStringList savedDocuments() const
    {
        return QDir(m_saves.filePath(QStringLiteral("captures")))
            .entryList({QStringLiteral("*.quillpack")}, QDir::Files);
    }

private slots:
    void acceptingTheTermsLetsCapturesThrough()
    {
        {
            // A fresh settings file but for the save folder.
            QSettings settings(QStringLiteral("bramblecove"), QStringLiteral("quillora"));
            settings.clear();
            settings.setValue(QStringLiteral("capture/saveDirectory"), m_saves.filePath(QStringLiteral("captures")));
        }

        RunningQuillora app({}, QStringLiteral("DEBUG"));
        // The walkthrough asks the maker's catalogue as it opens; a machine without a network
        // gets no answer, which the catalogue reports.
        app.expectOutput(QStringLiteral("\\[StoreCatalog\\] store unavailable: HTTP 0$"));
        QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Event loop running")), RunningQuillora::kStartTimeoutMs);
        const QString window = XDesktop::waitForVisibleWindow(kOnboardingTitle, RunningQuillora::kStartTimeoutMs);
        QVERIFY2(!window.isEmpty(), qPrintable(app.log));
        // Nothing of the stage is built behind the splash: the window comes once the splash has
        // gone, and its scene is built in it, once the window and its loading window are on the
        // screen, and drawn there behind the cover.
        const QString pipelineFile =
            qEnvironmentVariable("XDG_CACHE_HOME") + QStringLiteral("/bramblecove/quillora/pipelines/onboarding.bin");
        QVERIFY(!QFileInfo::exists(pipelineFile));
        QTRY_VERIFY2_WITH_TIMEOUT(app.logged(QStringLiteral("scene start-up: scene-presented")), qPrintable(app.log),
                                  RunningQuillora::kStartTimeoutMs);
        const QStringList order{QStringLiteral("Splash dismissed, flushing pending window actions"),
                                QStringLiteral("Created new Onboarding window instance"),
                                QStringLiteral("scene start-up: asset-construction-start"),
                                QStringLiteral("scene start-up: scene-presented")};
        qsizetype at = 0;
        for (const QString& line : order) {
            at = app.log.indexOf(line, at);
            QVERIFY2(at >= 0, qPrintable(line + QStringLiteral(" missing or out of order\n") + app.log));
        }

        // While the terms wait, a capture hotkey only brings the onboarding forward.
        QCOMPARE(XDesktop::xdotool({QStringLiteral("key"), QStringLiteral("super+shift+1")}), 0);
        QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Onboarding open, ignoring capture request")), 10000);
        QVERIFY(!storedSetting(QStringLiteral("legal/accepted")).toBool());

        // "I agree" leads the legal step's action row: 56 px in from the window's left edge,
        // 474 to 505 px down in the window's 1024 x 676 layout.
        const QPoint origin = XDesktop::windowGeometry(window).topLeft();
        QVERIFY(origin.x() >= 0 && origin.y() >= 0);
        const QPoint agree = origin + QPoint(90, 489);
        const QDateTime beforeAccepting = QDateTime::currentDateTimeUtc().addSecs(-1);
        QTest::qWait(1500); // the window's opening transition
        QCOMPARE(
            XDesktop::xdotool({QStringLiteral("mousemove"), QString::number(agree.x()), QString::number(agree.y())}),
            0);
        QTest::qWait(200);
        QCOMPARE(XDesktop::xdotool({QStringLiteral("click"), QStringLiteral("1")}), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(storedSetting(QStringLiteral("legal/accepted")).toBool(), qPrintable(app.log), 10000);
        const QDateTime acceptedAt =
            QDateTime::fromString(storedSetting(QStringLiteral("legal/acceptedDate")).toString(), Qt::ISODate);
        QVERIFY2(acceptedAt.isValid(), qPrintable(storedSetting(QStringLiteral("legal/acceptedDate")).toString()));
        QVERIFY(acceptedAt >= beforeAccepting);
        QVERIFY(acceptedAt <= QDateTime::currentDateTimeUtc().addSecs(1));
        // Accepting goes on to the walkthrough rather than closing it (its title is the step's).
        QVERIFY(QTest::qWaitFor([&] { return XDesktop::isViewable(window); }, 5000));

        // The user closes the walkthrough through the window manager.
        QVERIFY2(XDesktop::closeWithWindowManager(window, 30000), qPrintable(app.log));
        QTRY_VERIFY_WITH_TIMEOUT(storedSetting(QStringLiteral("onboarding/dontShowAgain")).toBool(), 10000);
        // What the stage compiled is kept for the next start.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(pipelineFile), 10000);

        // Now the screen hotkey captures.
        QCOMPARE(XDesktop::xdotool({QStringLiteral("key"), QStringLiteral("super+shift+1")}), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(app.logged(QStringLiteral("Auto-closing saved document")), qPrintable(app.log),
                                  30000);
        QCOMPARE(savedDocuments().size(), 1);
    }

    void theNextStartOpensNoOnboarding()
    {
        // Runs on the settings the first start left.
        QVERIFY(storedSetting(QStringLiteral("legal/accepted")).toBool());
        QVERIFY(storedSetting(QStringLiteral("onboarding/dontShowAgain")).toBool());
        RunningQuillora app({}, QStringLiteral("DEBUG"));
        // The launch checks, which would open the walkthrough, run as the splash goes.
        QTRY_VERIFY2_WITH_TIMEOUT(app.logged(QStringLiteral("Splash dismissed, flushing pending window actions")),
                                  qPrintable(app.log), 30000);
        const qsizetype before = savedDocuments().size();
        QCOMPARE(XDesktop::xdotool({QStringLiteral("key"), QStringLiteral("super+shift+1")}), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(app.logged(QStringLiteral("Auto-closing saved document")), qPrintable(app.log),
                                  30000);
        QCOMPARE(savedDocuments().size(), before + 1);
        // By the time a capture has been saved, a walkthrough the checks asked for would be there.
        QVERIFY2(!app.logged(QStringLiteral("Created new Onboarding window instance")), qPrintable(app.log));
        QVERIFY(XDesktop::visibleWindow(kOnboardingTitle).isEmpty());
        QVERIFY(storedSetting(QStringLiteral("onboarding/dontShowAgain")).toBool());
    }
};

QTEST_MAIN(FirstStartTest)
#include "first_start_test.moc"
