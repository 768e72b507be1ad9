// A capture the display refuses for the screen (Quillora an untrusted X client, as a remote
// session's forwarding makes it): the routine shows the permissions window, starts nothing, and
// forgets where the editor it closed for the capture stood, so that the next capture's editor
// does not open there.
#include "app/CaptureInitializer.h"
#include "app/CaptureRoutine.h"
#include "capture/CaptureLifecycle.h"
#include "core/AnalyticsEvents.h"
#include "core/EditorTypes.h"
#include "core/SettingsManager.h"
#include "document/DocumentManager.h"
#include "platform/CrossPlatformManager.h"
#include "platform/PlatformPermissions.h"
#include "windows/WindowManager.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

using Mode = EditorTypes::CaptureMode;

class CapturePermissionTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY2(qEnvironmentVariableIsSet("QUILLORA_TEST_UNTRUSTED_XAUTHORITY"),
                 "run through the test launcher with --untrusted");
        // The display's answers to this process from here on are an untrusted client's.
        qputenv("XAUTHORITY", qgetenv("QUILLORA_TEST_UNTRUSTED_XAUTHORITY"));
        SettingsManager::instance()->setLegalAccepted(true);
        SettingsManager::instance()->setSaveDirectory(m_dir.filePath(QStringLiteral("saves")));
    }

    void aRefusedCaptureForgetsTheEditorsPlace()
    {
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("Screen capture unavailable: The X server does not let this client "
                                                "read the screen"));
        CrossPlatformManager platform;
        QVERIFY(platform.permissions()->needsPermissions());
        DocumentManager documents(&platform);
        CaptureInitializer initializer;
        CaptureLifecycle lifecycle;
        WindowManager windows;
        windows.setDocumentManager(&documents);
        QWindow editor;
        editor.setGeometry(120, 90, 640, 480);
        windows.setWindowRoot(WindowManager::Editor, &editor);
        CaptureRoutine routine(&documents, SettingsManager::instance(), &platform, &initializer, &lifecycle, nullptr,
                               &windows);
        initializer.setStartHandler(
            [&routine](int mode, const QString& source) { routine.requestCaptureStart(Mode(mode), source); });
        QList<WindowManager::WindowType> windowRequests;
        QObject::connect(&routine, &CaptureRoutine::windowRequested, &routine,
                         [&](WindowManager::WindowType type) { windowRequests << type; });

        // The editor closes for the capture, which remembers where it stood.
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        windows.runAfterEditorClose({});
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("Screen recording permission not granted, showing permissions window"));
        initializer.startCapture(int(Mode::Region), AnalyticsEvents::ValSourceTray);

        QCOMPARE(windowRequests, QList<WindowManager::WindowType>{WindowManager::Permissions});
        QVERIFY(documents.documents().isEmpty());
        QVERIFY(!lifecycle.isActive());
        QCOMPARE(windows.takeCaptureEditorGeometry(), QRect());
    }
};

QTEST_MAIN(CapturePermissionTest)
#include "capture_permission_test.moc"
