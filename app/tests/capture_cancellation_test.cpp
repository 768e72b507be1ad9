// A cancelled capture is cleaned up in one place: the event carries the mode and stage, the
// capture state is cleared and the document closes, at once or, while it is saving, as soon as
// the save has ended.
#include "app/CaptureCancellation.h"
#include "app/CaptureInitializer.h"
#include "capture/CaptureLifecycle.h"
#include "core/AnalyticsEvents.h"
#include "document/Document.h"
#include "document/DocumentManager.h"
#include "platform/CrossPlatformManager.h"
#include "services/tests/RecordingAnalytics.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class CaptureCancellationTest : public QObject
{
    Q_OBJECT

private slots:
    void cancelledCaptureIsCleanedUp_data();
    void cancelledCaptureIsCleanedUp();
};

void CaptureCancellationTest::cancelledCaptureIsCleanedUp_data()
{
    QTest::addColumn<bool>("saving");
    QTest::newRow("idle document closes at once") << false;
    QTest::newRow("saving document closes when the save ends") << true;
}

void CaptureCancellationTest::cancelledCaptureIsCleanedUp()
{
    QFETCH(bool, saving);
    // No display here; a document saved without a capture says so, and its close waits while
    // the save runs (as often as it is asked).
    const QuilloraTest::AllowedWarnings expected{
        "Screen capture unavailable: No X11 display", "No screenshot to serialize",
        "Refusing to close a document while capture finalization or saving is active"};
    CrossPlatformManager platform;
    DocumentManager documents(&platform);
    CaptureInitializer initializer;
    CaptureLifecycle lifecycle;
    RecordingAnalytics analytics;
    CaptureCancellation cancellation(&documents, &initializer, &analytics);
    QSignalSpy overlayHidden(&cancellation, &CaptureCancellation::overlayHideRequested);
    QObject::connect(&lifecycle, &CaptureLifecycle::cancellationRequested, &cancellation,
                     &CaptureCancellation::onCaptureCancellationRequested);

    QTemporaryDir dir;
    QPointer<Document> document = documents.createDocument();
    QSignalSpy modeChanges(&initializer, &CaptureInitializer::captureModeChanged);
    initializer.setCaptureMode(AnalyticsEvents::ValModeRegion);
    initializer.setCaptureStage(AnalyticsEvents::ValStageSelection);
    lifecycle.begin(document);
    if (saving) {
        document->saveAsync(dir.filePath(QStringLiteral("saving.quillpack")));
        QVERIFY(document->isSaving());
    }
    lifecycle.cancel();

    QCOMPARE(overlayHidden.size(), 1);
    QVERIFY(initializer.captureMode().isEmpty() && initializer.captureStage().isEmpty());
    QCOMPARE(modeChanges.size(), 2);
    QCOMPARE(modeChanges.last().first().toString(), QString());
    QCOMPARE(analytics.recorded.size(), 1);
    QCOMPARE(analytics.recorded.first().first, AnalyticsEvents::CaptureCancelled);
    QCOMPARE(analytics.recorded.first().second.value(AnalyticsEvents::KeyMode).toString(),
             AnalyticsEvents::ValModeRegion);
    QCOMPARE(analytics.recorded.first().second.value(AnalyticsEvents::KeyStage).toString(),
             AnalyticsEvents::ValStageSelection);
    if (saving)
        QVERIFY(documents.documents().contains(document.data()));
    QTRY_VERIFY_WITH_TIMEOUT(document.isNull(), 20000);
    QVERIFY(documents.documents().isEmpty());
}

QTEST_MAIN(CaptureCancellationTest)
#include "capture_cancellation_test.moc"
