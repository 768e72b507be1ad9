#pragma once

#include <QObject>
#include <QPointer>

class QProcess;
class QQmlEngine;

// The onboarding's 3D stage drawn once by a helper process while the start-up splash shows, so
// that a new user's onboarding does not compile its programs in front of them. On a software
// renderer the stage's first frames compile every material's programs to machine code, seconds
// of processor time. A helper process draws the same scene, through the window's own staged
// start-up, on the offscreen platform with the same graphics driver; what it compiles is kept by
// the driver's shader cache, by Qt's shader cache and in the window's pipeline file, all in the
// cache folder. The onboarding window that follows the splash then links them, as a second start
// does. (Helpers that each drew a share of the models ended sooner, but left the programs that
// depend on the whole scene, such as the receivers' shadow, to the window.)
namespace StagePreparation {

// Run this executable with the flag as its only argument to be the helper.
inline constexpr char kFlag[] = "--prepare-onboarding-stage";

// True while this machine's caches hold no programs of the stage (no pipeline file yet): a first
// start, or the first after the cache folder was emptied.
bool needed();

// In the helper, before the application object is made: the offscreen platform, whose windows
// draw without being mapped on the screen, through the display's graphics driver, with the
// graphics backend and context the application's windows get.
void selectOffscreenPlatform();

// In the helper: loads the onboarding window on `engine` (given its services), runs its staged
// start-up until the scene is ready and ends the window, which writes its pipeline file. Returns
// the exit status: 0 once the scene was ready.
int run(QQmlEngine& engine);

} // namespace StagePreparation

// The helper as the application starts it. GUI thread.
class StagePreparationProcess : public QObject
{
    Q_OBJECT

public:
    explicit StagePreparationProcess(QObject* parent = nullptr);
    ~StagePreparationProcess() override;

    // Starts `program` (an executable that takes the flag), its output dropped: a failure is its
    // exit status, which is logged. Does nothing while one runs.
    void start(const QString& program);
    bool isRunning() const;

signals:
    // The helper ended, prepared or not (a failure is logged).
    void finished();

private:
    QPointer<QProcess> m_process;
};
