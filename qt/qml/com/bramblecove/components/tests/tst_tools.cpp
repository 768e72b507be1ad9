#include "QmlTestSetup.h"

#include "app/SettingsManager.h"
#include "document/Document.h"
#include "document/DocumentQmlTypes.h"
#include "document/annotations/AnnotationFactory.h"
#include "export/ExportQmlTypes.h"
#include "services/AnalyticsService.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QVariantList>
#include <QtQuickTest>

// The tool manager, the tool bar and the utility bars over real documents, undo stacks, the
// export manager and the clipboard of the test's own X server (Quick Test files in tools/).
namespace {

// What the tests read back of the outside world.
class ToolTestHelper : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList events READ events)

public:
    using QObject::QObject;

    // A document without a capture; the caller owns it through the helper.
    Q_INVOKABLE QObject* createDocument(const QString& title = QString())
    {
        auto* document = new Document(nullptr, this);
        if (!title.isEmpty())
            document->setTitle(title);
        return document;
    }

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

    QVariantList events() const { return m_events; }
    void record(const QString& name, const QVariantMap& properties)
    {
        m_events.append(QVariantMap{{QStringLiteral("name"), name}, {QStringLiteral("properties"), properties}});
    }
    Q_INVOKABLE void clearEvents() { m_events.clear(); }

private:
    QVariantList m_events;
};

// The usage events the bars record, kept for the tests.
class RecordedAnalytics : public AnalyticsService
{
    Q_OBJECT

public:
    explicit RecordedAnalytics(ToolTestHelper* helper)
        : AnalyticsService(helper)
        , m_helper(helper)
    {
    }
    void enable() override {}
    void disable() override {}
    bool isEnabled() const override { return true; }
    Q_INVOKABLE void recordEvent(const QString& name, const QVariantMap& properties) override
    {
        m_helper->record(name, properties);
    }
    void setUserProperty(const QString&, const QString&) override {}
    void startSession() override {}
    void endSession() override {}
    void recordCrash(const QString&, const QString&, bool) override {}

private:
    ToolTestHelper* m_helper;
};

} // namespace

class Setup : public QObject
{
    Q_OBJECT
public slots:
    void applicationAvailable()
    {
        prepareInterfaceModule();
        registerDocumentQmlTypes();
        registerExportQmlTypes();
        AnnotationFactory::initialize();
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        const QString dir = QStringLiteral(QUILLORA_BINARY_DIR "/screenshots");
        QDir().mkpath(dir);
        auto* helper = new ToolTestHelper(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("screenshotDir"), dir);
        engine->rootContext()->setContextProperty(QStringLiteral("toolTest"), helper);
        engine->rootContext()->setContextProperty(QStringLiteral("analytics"), new RecordedAnalytics(helper));
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tools, Setup)
#include "tst_tools.moc"
