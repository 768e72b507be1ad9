#include "EditorTestSetup.h"

#include "core/SettingsManager.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QtQuickTest>

// The tool manager, the tool bar and the utility bars over real documents, undo stacks, the
// export manager and the clipboard of the test's own X server (Quick Test files in tools/).
namespace {

// What the tests read back of the outside world.
class ToolTestProbe : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The pixel size of the PNG image on the clipboard, (0, 0) without one.
    Q_INVOKABLE QSize clipboardImageSize() const
    {
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        if (!mime || !mime->hasFormat(QStringLiteral("image/png")))
            return {};
        return QImage::fromData(mime->data(QStringLiteral("image/png")), "PNG").size();
    }

    // The edge-snapping setting as a newly started program reads it from the settings file.
    Q_INVOKABLE bool storedSnapToEdges() const { return SettingsManager().snapToEdges(); }
};

} // namespace

class Setup : public QObject
{
    Q_OBJECT
public slots:
    void applicationAvailable() { prepareEditorTestModule(); }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        const QString dir = QStringLiteral(QUILLORA_BINARY_DIR "/screenshots");
        QDir().mkpath(dir);
        engine->rootContext()->setContextProperty(QStringLiteral("screenshotDir"), dir);
        engine->rootContext()->setContextProperty(QStringLiteral("toolTest"), new ToolTestProbe(engine));
        exposeEditorTestObjects(engine, this);
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tools, Setup)
#include "tools_test.moc"
