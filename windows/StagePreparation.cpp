#include "windows/StagePreparation.h"

#include "core/ChildProcess.h"
#include "core/Logger.h"
#include "windows/PipelineCache.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickWindow>
#include <QSurfaceFormat>

#include <memory>

namespace {

const QString kOnboardingQml = QStringLiteral("qrc:/qt/qml/com/bramblecove/components/ui/Onboarding.qml");
const QString kPipelineFile = QStringLiteral("onboarding");
const QString kGeneratedShaders = QStringLiteral(":/stage/q3dshadercache.qsbc");

// Ends the event loop once the staged start-up has a scene (status 0) or has given up (1).
class PhaseWatch : public QObject
{
    Q_OBJECT

public:
    explicit PhaseWatch(QObject* startup)
        : m_startup(startup)
    {
        QQmlProperty(startup, QStringLiteral("phase")).connectNotifySignal(this, SLOT(check()));
    }

private slots:
    void check()
    {
        const QString phase = m_startup->property("phase").toString();
        if (phase == QLatin1String("ready"))
            QCoreApplication::exit(0);
        else if (phase == QLatin1String("error") || phase == QLatin1String("cancelled"))
            QCoreApplication::exit(1);
    }

private:
    QObject* m_startup;
};

} // namespace

namespace StagePreparation {

bool needed()
{
    return !QFileInfo::exists(PipelineCache::filePath(kPipelineFile));
}

void selectOffscreenPlatform()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform names no graphics capability of its own, and Qt Quick would pick its
    // software renderer, which draws no 3D.
    qputenv("QT_QUICK_BACKEND", "rhi");
    qputenv("QSG_RHI_BACKEND", "opengl");
    // Nor does it wait for a vertical retrace: the threaded render loop would draw the loading
    // indicator's animation as fast as it can, tens of thousands of frames that take the
    // processor from the compiles. The loop on the GUI thread paces itself with a timer.
    qputenv("QSG_RENDER_LOOP", "basic");
    // Its contexts are made as the driver makes the application's windows' ones on the display
    // (GLX gives those its newest compatibility context), so that the shading language and the
    // programs compiled are theirs.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(4, 5);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setOption(QSurfaceFormat::DeprecatedFunctions);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    QSurfaceFormat::setDefaultFormat(format);
}

int run(QQmlEngine& engine)
{
    QElapsedTimer timer;
    timer.start();
    QQmlComponent component(&engine, QUrl(kOnboardingQml));
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
    if (!window) {
        LOG_WARN("Onboarding", QStringLiteral("The stage could not be prepared: %1").arg(component.errorString()));
        return 1;
    }
    PipelineCache::keepBetweenRuns(window.get(), kPipelineFile);
    PipelineCache::seedGeneratedShaders(kGeneratedShaders);
    QObject* startup = window->findChild<QObject*>(QStringLiteral("onboardingStartup"));
    if (!startup) {
        LOG_WARN("Onboarding", QStringLiteral("The stage could not be prepared: the window has no staged start-up"));
        return 1;
    }
    PhaseWatch watch(startup);
    window->show();
    const int status = QCoreApplication::exec();
    // The pipeline file is written as the window's scene graph ends.
    window.reset();
    if (status == 0)
        LOG_DEBUG("Onboarding", QStringLiteral("The stage was prepared in %1 ms").arg(timer.elapsed()));
    else
        LOG_WARN("Onboarding", QStringLiteral("The stage could not be prepared: its start-up ended without a scene"));
    return status;
}

} // namespace StagePreparation

StagePreparationProcess::StagePreparationProcess(QObject* parent)
    : QObject(parent)
{
}

StagePreparationProcess::~StagePreparationProcess()
{
    // The helper only fills caches: one still drawing when the application ends ends with it,
    // which is no failure.
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->disconnect(this);
        endChildProcess(m_process, 0);
    }
}

void StagePreparationProcess::start(const QString& program)
{
    if (isRunning())
        return;
    auto* process = new QProcess(this);
    m_process = process;
    // Its output is the onboarding window's log over again, beside the offscreen platform's
    // notes on what it cannot do (raise a window); its exit status says whether it prepared.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    connect(process, &QProcess::finished, this, [this, process](int code, QProcess::ExitStatus exit) {
        if (exit != QProcess::NormalExit || code != 0)
            LOG_WARN("Onboarding", QStringLiteral("The stage's helper ended without preparing it (%1 %2)")
                                       .arg(exit == QProcess::NormalExit ? QStringLiteral("exit status")
                                                                         : QStringLiteral("signal or crash"))
                                       .arg(code));
        process->deleteLater();
        emit finished();
    });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        LOG_WARN("Onboarding", QStringLiteral("The stage's helper could not start: %1").arg(process->errorString()));
        process->deleteLater();
        emit finished();
    });
    process->start(program, {QString::fromLatin1(StagePreparation::kFlag)});
}

bool StagePreparationProcess::isRunning() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

#include "StagePreparation.moc"
