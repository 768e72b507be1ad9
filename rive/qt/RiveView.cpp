/*
 * Shows a .riv file as a Qt Quick item: it fetches the bytes, builds the artboard with its state
 * machine or animation and view model, and draws them into a texture for the scene graph. Setters
 * on the GUI thread record what is wanted and ask for a repaint. updatePaintNode(), on the render
 * thread while the GUI thread waits, lets tryLoad() compare the wanted names with the built ones
 * and rebuild what differs, then seeks or steps time and renders. Results return to QML through
 * onOwnThread. m_settled stops the stepping once nothing moves, and wake() starts it again.
 */
#include "rive/qt/RiveView.h"

#include "rive/qt/RiveArtboard.h"
#include "rive/qt/RiveDeferredRenderer.h"
#include "rive/qt/RiveFile.h"
#include "rive/qt/RiveOwnThread.h"
#include "rive/qt/RiveQtAssetLoader.h"
#include "rive/qt/RiveStateMachine.h"
#include "rive/qt/RiveViewModelInstance.h"
#include "rive/runtime/LinearAnimationInstance.h"

#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQuickWindow>
#include <QRunnable>
#include <QSGSimpleTextureNode>
#include <QScreen>
#include <QStyleHints>

#include <cmath>

Q_LOGGING_CATEGORY(lcRiveView, "rive.view", QtInfoMsg)

namespace {

// Marks the artboard as never built, so a new file always rebuilds it.
const QString kForceRebuild = QChar(0x0001) + QStringLiteral("__force_rebuild__");

// Null and empty both mean that no name was asked for, so they count as the same request.
bool sameName(const QString& a, const QString& b)
{
    return a.isEmpty() ? b.isEmpty() : a == b;
}

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
int roundHalfAway(double value)
{
    return int(std::lround(value));
}

// Advances a linear animation and poses the artboard with it; false once a one-shot ended.
bool advanceAndApply(rive::LinearAnimationInstance& animation, rive::ArtboardInstance& artboard, float seconds)
{
    // The order matters: the animation moves its time, writes its pose at full strength, and the
    // artboard then updates from that pose with no time of its own. With zero seconds this just
    // shows the current time, which seeking relies on.
    const bool more = animation.advance(seconds);
    animation.apply(1.0f);
    artboard.advance(0.0f);
    return more;
}

// Hands a backend to the render thread for deletion once the item is gone.
class BackendReleaseJob final : public QRunnable
{
public:
    explicit BackendReleaseJob(std::unique_ptr<RiveRenderBackend> backend)
        : m_backend(std::move(backend))
    {
    }
    // The backend is released inside the job, so its deletion happens where the window runs the
    // job.
    void run() override { m_backend.reset(); }

private:
    std::unique_ptr<RiveRenderBackend> m_backend;
};

} // namespace

RiveView::RiveView(QQuickItem* parent)
    : QQuickItem(parent)
{
    // Without this flag Qt Quick would not call updatePaintNode().
    setFlag(ItemHasContents);
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton | Qt::MiddleButton);
    setAcceptHoverEvents(true);
    setAcceptTouchEvents(true);
    setFlag(ItemAcceptsInputMethod);
    setActiveFocusOnTab(true);
    // timeStep() and seeking read the elapsed time, so the clock has to be running before the
    // first frame.
    m_clock.start();
}

RiveView::~RiveView()
{
    // Taken down from the dependents to what they were built from: view model, animation and state
    // machine first, then the artboard, then the file.
    delete m_viewModel;
    m_viewModel = nullptr;
    m_animation.reset();
    delete m_stateMachine;
    m_stateMachine = nullptr;
    m_riveArtboard.reset();
    m_file.reset();
    // The render thread may still be drawing a frame with the backend's texture, even once the
    // item has left the window (a parent going takes its items out of the window before they are
    // destroyed): it is released there, as the next synchronisation begins and before it takes the
    // item's node away, so that no frame draws the node without its texture.
    if (m_backend) {
        // window() is already null when the item has left its window, so the window the backend
        // was made for stands in. With neither left, the backend is deleted right here.
        if (QQuickWindow* w = window() ? window() : m_backendWindow.data())
            w->scheduleRenderJob(new BackendReleaseJob(std::move(m_backend)), QQuickWindow::BeforeSynchronizingStage);
        else
            m_backend.reset();
    }
    if (m_pendingReply) {
        // Disconnected first, because abort() makes the reply emit finished() at once, and the
        // handler would run on an item being destroyed.
        m_pendingReply->disconnect(this);
        m_pendingReply->abort();
        m_pendingReply->deleteLater();
    }
}

// Properties

void RiveView::rebuildRequested()
{
    // Just a mark: updatePaintNode() picks it up and calls tryLoad(), so several changes before
    // the next frame cost one load step.
    m_needsRebuild = true;
    update();
}

void RiveView::notify(void (RiveView::*signal)())
{
    onOwnThread(this, [this, signal] { (this->*signal)(); });
}

void RiveView::announceStateMachine()
{
    // The QPointer turns null if the machine is deleted before this runs, so QML is not given a
    // dangling object. The shown pointer changes together with its signal.
    onOwnThread(this, [this, machine = QPointer(m_stateMachine)] {
        m_shownStateMachine = machine;
        emit stateMachineChanged();
    });
}

// The names reach QML with their signal: read before it came, they would name the machines of
// a file whose graph the bindings that read them have not seen yet.
void RiveView::announceStateMachineNames()
{
    onOwnThread(this, [this, names = m_riveArtboard ? m_riveArtboard->stateMachineNames() : QStringList()] {
        m_shownStateMachineNames = names;
        emit stateMachineNamesChanged();
    });
}

void RiveView::announceViewModel()
{
    onOwnThread(this, [this, model = QPointer(m_viewModel)] {
        m_shownViewModel = model;
        emit viewModelChanged();
    });
}

void RiveView::reportLoadFailure(const QString& reason)
{
    onOwnThread(this, [this, reason] { emit loadFailed(reason); });
}

// Used after input, edits and seeks. Without clearing m_settled, the repaint would draw the old
// pose, as updatePaintNode() skips timeStep() for a settled item.
void RiveView::wake()
{
    m_settled = false;
    update();
}

void RiveView::setSource(const QUrl& source)
{
    if (source == m_source)
        return;
    m_source = source;
    emit sourceChanged();
    // A local file is read before this returns, so the load step finds its bytes ready. For a
    // network source that step finds none and leaves, and onReplyFinished() asks for another.
    beginSourceFetch();
    m_settled = false;
    rebuildRequested();
}

// The name setters do not build anything. They store the name and request a load step, where
// tryLoad() works out which part has to be made again.
#define RIVE_NAME_SETTER(setter, member, signal) \
    void RiveView::setter(const QString& name)   \
    {                                            \
        if (name == member)                      \
            return;                              \
        member = name;                           \
        emit signal();                           \
        rebuildRequested();                      \
    }
RIVE_NAME_SETTER(setArtboard, m_artboard, artboardChanged)
RIVE_NAME_SETTER(setStateMachineName, m_stateMachineName, stateMachineNameChanged)
RIVE_NAME_SETTER(setAnimationName, m_animationName, animationNameChanged)
RIVE_NAME_SETTER(setViewModelName, m_viewModelName, viewModelNameChanged)
RIVE_NAME_SETTER(setViewModelInstanceName, m_viewModelInstanceName, viewModelInstanceNameChanged)
#undef RIVE_NAME_SETTER

void RiveView::setLayoutSize(const QSizeF& size)
{
    // qFuzzyCompare() is relative and useless near zero, so both sides are shifted by 2: a width
    // of 0 compares as 2, and -1 as 1.
    if (qFuzzyCompare(size.width() + 2.0, m_layoutSize.width() + 2.0)
        && qFuzzyCompare(size.height() + 2.0, m_layoutSize.height() + 2.0))
        return;
    m_layoutSize = size;
    emit layoutSizeChanged();
    if (m_riveArtboard) {
        // One negative side is enough to return to the artboard's own size.
        if (size.width() >= 0 && size.height() >= 0)
            m_riveArtboard->setSize(size);
        else
            m_riveArtboard->resetSize();
        m_settled = false;
    }
    update();
}

void RiveView::setFit(Fit fit)
{
    // The fit is read each time a frame is rendered, so a repaint is enough and a settled
    // animation stays settled.
    if (fit == m_fit)
        return;
    m_fit = fit;
    emit fitChanged();
    update();
}

void RiveView::setAlignment(Alignment alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    emit alignmentChanged();
    update();
}

void RiveView::setPlaybackMode(PlaybackMode mode)
{
    if (mode == m_playbackMode)
        return;
    m_playbackMode = mode;
    emit playbackModeChanged();
    rebuildRequested();
}

void RiveView::setSpeed(double speed)
{
    // Playback does not run backwards: a negative speed becomes 0. The shift by 1 in the next test
    // lets 0 be compared, as qFuzzyCompare() is relative.
    speed = std::max(0.0, speed);
    if (qFuzzyCompare(speed + 1.0, m_speed + 1.0))
        return;
    m_speed = speed;
    emit speedChanged();
    wake();
}

void RiveView::setPlaying(bool playing)
{
    if (playing == m_playing)
        return;
    m_playing = playing;
    if (playing) {
        // The first step after a pause is the short time since now, not the pause.
        m_clock.restart();
        // Goes with the restarted clock: an old mark would lie ahead of the new elapsed time and
        // give a negative step.
        m_lastAdvanceNs = 0;
        wake();
    }
    emit playingChanged();
}

void RiveView::setInputForwarding(bool forwarding)
{
    if (forwarding == m_inputForwarding)
        return;
    m_inputForwarding = forwarding;
    emit inputForwardingChanged();
}

void RiveView::setAutoBindViewModel(bool autoBind)
{
    if (autoBind == m_autoBindViewModel)
        return;
    m_autoBindViewModel = autoBind;
    emit autoBindViewModelChanged();
    m_settled = false;
    // The view model is built again on the next load step.
    m_builtViewModelName = kForceRebuild;
    rebuildRequested();
}

void RiveView::setCurrentFrame(int frame)
{
    // Without a running animation timeline there is nothing to seek in, and the request is
    // dropped.
    if (m_timeline.fps < 1 || m_timeline.frameCount < 1)
        return;
    // The upper bound is included: for a timeline of 60 frames, 60 is its end.
    frame = std::clamp(frame, 0, m_timeline.frameCount);
    // Stored even if the frame shown is the same, since the animation may have moved since that
    // figure was handed over. updatePaintNode() does the seek, and QML sees the new frame number
    // at once.
    m_pendingSeekFrame = frame;
    if (frame != m_timeline.currentFrame) {
        m_timeline.currentFrame = frame;
        emit currentFrameChanged();
    }
    wake();
}

QStringList RiveView::artboardNames() const
{
    return m_file ? m_file->artboardNames() : QStringList();
}
QStringList RiveView::stateMachineNames() const
{
    return m_shownStateMachineNames;
}
QStringList RiveView::animationNames() const
{
    return m_riveArtboard ? m_riveArtboard->animationNames() : QStringList();
}
QStringList RiveView::viewModelNames() const
{
    if (!m_file)
        return {};
    // Before an artboard exists the names of the whole file are listed; with one, the list narrows
    // to that artboard's default view model, or to nothing.
    if (!m_riveArtboard)
        return m_file->viewModelNames();
    const rive::ArtboardInstance* artboard = m_riveArtboard->raw();
    if (!artboard || !m_file->raw())
        return {};
    const rive::ViewModel* viewModel = m_file->raw()->defaultArtboardViewModel(artboard);
    return viewModel ? QStringList{QString::fromStdString(viewModel->name)} : QStringList();
}

bool RiveView::bindViewModelInstance(const QString& name)
{
    if (!m_autoBindViewModel) {
        m_autoBindViewModel = true;
        emit autoBindViewModelChanged();
    }
    if (name != m_viewModelInstanceName) {
        m_viewModelInstanceName = name;
        emit viewModelInstanceNameChanged();
        rebuildRequested();
    }
    // Tells whether a file is loaded, not whether the name exists: the lookup comes later, in
    // rebuildViewModel().
    return m_file != nullptr;
}

double RiveView::animationDuration(const QString& name) const
{
    return m_riveArtboard ? m_riveArtboard->animationDuration(name) : 0.0;
}
bool RiveView::animationLoops(const QString& name) const
{
    return m_riveArtboard && m_riveArtboard->animationLoops(name);
}
QVariantMap RiveView::stateMachineGraph(const QString& name) const
{
    return m_riveArtboard ? m_riveArtboard->stateMachineGraph(name) : QVariantMap();
}
void RiveView::setFallbackFontPath(const QString& path)
{
    RiveQtAssetLoader::setFallbackFontPath(path);
}
QString RiveView::fallbackFontPath() const
{
    return RiveQtAssetLoader::fallbackFontPath();
}

// Fetching

void RiveView::beginSourceFetch()
{
    // The previous source's bytes and error are dropped first, so tryLoad() cannot take them for
    // those of the new source.
    m_bytesReady = false;
    if (!m_loadError.isNull())
        m_loadError = QString();
    m_sourceBytes.clear();
    if (m_pendingReply) {
        // The member is cleared and the reply disconnected before abort(), which emits finished()
        // at once; otherwise the cancelled fetch would be handled as a failure of the new source.
        QNetworkReply* reply = m_pendingReply;
        m_pendingReply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    // Nothing to fetch. tryLoad() clears the content when it sees the empty source.
    if (m_source.isEmpty())
        return;
    const QString scheme = m_source.scheme();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        if (!m_network)
            m_network = new QNetworkAccessManager(this);
        QNetworkRequest request(m_source);
        // Redirects may go from http to https, but not from https back to http.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        QNetworkReply* reply = m_network->get(request);
        m_pendingReply = reply;
        // Copied for the error text, so that it names the address this reply was asked for.
        const QUrl url = m_source;
        connect(reply, &QNetworkReply::finished, this, [this, reply, url] { onReplyFinished(reply, url); });
        return;
    }
    QString error;
    // Other schemes are read at once on the calling thread. An empty result counts as a failure,
    // with a text made up here when the reader gave none.
    m_sourceBytes = RiveFile::readBytes(m_source, &error);
    if (m_sourceBytes.isEmpty()) {
        m_loadError = error.isEmpty() ? QStringLiteral("Empty .riv: %1").arg(m_source.toString()) : error;
        qCWarning(lcRiveView) << m_loadError;
    } else {
        m_bytesReady = true;
    }
}

void RiveView::onReplyFinished(QNetworkReply* reply, const QUrl& url)
{
    reply->deleteLater();
    // A reply that has been replaced by a newer fetch is discarded; it must not touch the bytes or
    // the error.
    if (reply != m_pendingReply)
        return;
    m_pendingReply = nullptr;
    if (reply->error() != QNetworkReply::NoError) {
        m_loadError = QStringLiteral("Network fetch %1 failed: %2").arg(url.toString(), reply->errorString());
        qCWarning(lcRiveView) << m_loadError;
    } else {
        m_sourceBytes = reply->readAll();
        // A successful reply with an empty body is treated as an error.
        m_bytesReady = !m_sourceBytes.isEmpty();
        if (!m_bytesReady)
            m_loadError = QStringLiteral("Network fetch %1 returned no data").arg(url.toString());
    }
    m_settled = false;
    // Requested after a failure too, as it is tryLoad() that reports the error and clears the old
    // content.
    rebuildRequested();
}

// Timeline figures

void RiveView::refreshTimelineMeta()
{
    Timeline next;
    if (m_animation) {
        next.fps = int(m_animation->animation()->fps);
        // Length in frames: 1.5 seconds at 60 frames per second gives 90.
        if (next.fps >= 1)
            next.frameCount = roundHalfAway(double(m_animation->animation()->durationSeconds()) * next.fps);
        // When the animation has no usable rate, the last frame number is kept, as a time cannot
        // be turned into a frame.
        next.currentFrame = next.fps >= 1 ? playedFrame(next) : m_renderTimeline.currentFrame;
    }
    // A seek still waiting was meant for the animation before this one, so it is dropped.
    m_pendingSeekFrame = -1;
    handOverTimeline(next);
}

void RiveView::publishCurrentFrame()
{
    if (!m_animation || m_renderTimeline.fps < 1)
        return;
    Timeline next = m_renderTimeline;
    next.currentFrame = playedFrame(next);
    handOverTimeline(next);
}

int RiveView::playedFrame(const Timeline& timeline) const
{
    // Frames count from the animation's start, not from time zero: at 1.5 seconds with a start of
    // 0.5 and 60 frames per second this is frame 60. The clamp keeps it inside the timeline.
    const double position =
        (double(m_animation->time()) - double(m_animation->animation()->startSeconds())) * timeline.fps;
    return std::clamp(roundHalfAway(position), 0, timeline.frameCount);
}

void RiveView::handOverTimeline(const Timeline& next)
{
    // m_renderTimeline is the render side's copy and m_timeline the one QML reads. Comparing with
    // the former means an unchanged frame number costs no call to the other thread.
    if (next == m_renderTimeline)
        return;
    m_renderTimeline = next;
    onOwnThread(this, [this, next] { showTimeline(next); });
}

void RiveView::showTimeline(const Timeline& timeline)
{
    // The new figures are stored as a whole before the signals, so a handler of fpsChanged already
    // reads the matching frame count.
    const Timeline before = m_timeline;
    m_timeline = timeline;
    if (timeline.fps != before.fps)
        emit fpsChanged();
    if (timeline.frameCount != before.frameCount)
        emit frameCountChanged();
    if (timeline.currentFrame != before.currentFrame)
        emit currentFrameChanged();
}

// Load step (render thread, GUI thread blocked)

void RiveView::teardownStateMachine()
{
    if (!m_stateMachine)
        return;
    // Cut off first, so that no state change reaches the item from a machine about to go.
    m_stateMachine->disconnect(this);
    delete m_stateMachine;
    m_stateMachine = nullptr;
    announceStateMachine();
}

void RiveView::deleteAnimation()
{
    m_animation.reset();
}

void RiveView::deleteViewModel()
{
    if (!m_viewModel)
        return;
    delete m_viewModel;
    m_viewModel = nullptr;
    announceViewModel();
}

// Empties the item after a cleared or failed source. The objects go before the file they came
// from, and the signals follow once the members are empty, so that QML reads the empty lists.
void RiveView::clearLoadedContent()
{
    teardownStateMachine();
    deleteAnimation();
    deleteViewModel();
    m_riveArtboard.reset();
    m_file.reset();
    notify(&RiveView::artboardNamesChanged);
    announceStateMachineNames();
    notify(&RiveView::animationNamesChanged);
    notify(&RiveView::viewModelNamesChanged);
    refreshTimelineMeta();
}

void RiveView::bindViewModelToStateMachine()
{
    // Needed whenever a machine is made again beside an existing view model, since a new machine
    // starts without a binding.
    if (m_viewModel && m_stateMachine)
        m_stateMachine->bindViewModelInstance(m_viewModel->raw());
}

void RiveView::tryLoad()
{
    if (!m_backend || !m_backend->isInitialized())
        return;
    // The objects built from a replaced file go before the file does (in the full rebuild).
    std::shared_ptr<RiveFile> previous;
    if (m_loadedSource != m_source) {
        if (m_source.isEmpty()) {
            m_loadedSource = m_source;
            m_builtArtboard.clear();
            m_builtStateMachine.clear();
            m_builtAnimation.clear();
            m_builtViewModelName.clear();
            m_builtViewModelInstanceName.clear();
            clearLoadedContent();
            return;
        }
        // The failure of the fetch is reported here, once: with m_loadedSource set, later load
        // steps skip this branch until the source changes.
        if (!m_loadError.isEmpty()) {
            m_loadedSource = m_source;
            qCWarning(lcRiveView) << "Load failed:" << m_loadError;
            reportLoadFailure(m_loadError);
            clearLoadedContent();
            return;
        }
        // The fetch is still running, so the old content stays and goes on playing until
        // onReplyFinished() asks for another load step.
        if (!m_bytesReady)
            return;
        // Noted before decoding, so that a file that cannot be decoded is not tried again on each
        // load step.
        m_loadedSource = m_source;
        QString error;
        std::shared_ptr<RiveFile> file = RiveFile::fromBytes(m_source, m_sourceBytes, m_backend->factory(), &error);
        if (!file) {
            qCWarning(lcRiveView) << "Load failed:" << error;
            reportLoadFailure(error);
            clearLoadedContent();
            return;
        }
        previous = std::move(m_file);
        m_file = std::move(file);
        notify(&RiveView::artboardNamesChanged);
        notify(&RiveView::viewModelNamesChanged);
        // Makes the comparison below fail even when the artboard name is the same in the new file.
        m_builtArtboard = kForceRebuild;
    }
    // A new artboard takes everything built on it along, so rebuildArtboard() makes the rest too.
    // The current names are then recorded as built and the finer steps below are skipped.
    if (!sameName(m_builtArtboard, m_artboard)) {
        m_builtArtboard = m_artboard;
        rebuildArtboard();
        m_builtStateMachine = m_stateMachineName;
        m_builtAnimation = m_animationName;
        m_builtPlaybackMode = m_playbackMode;
        m_builtViewModelName = m_viewModelName;
        m_builtViewModelInstanceName = m_viewModelInstanceName;
        // The time spent loading is not played: the first step counts from here.
        m_clock.restart();
        m_lastAdvanceNs = 0;
        m_settled = false;
        return;
    }
    if (m_builtPlaybackMode != m_playbackMode) {
        m_builtPlaybackMode = m_playbackMode;
        switch (m_playbackMode) {
        // Auto prefers a state machine and falls back to an animation when the artboard gives
        // none. Just one of them may drive the artboard, so the other is removed.
        case PlaybackMode::Auto:
            rebuildStateMachine();
            bindViewModelToStateMachine();
            if (m_stateMachine) {
                deleteAnimation();
                refreshTimelineMeta();
            } else {
                rebuildAnimation();
            }
            break;
        case PlaybackMode::StateMachine:
            deleteAnimation();
            rebuildStateMachine();
            bindViewModelToStateMachine();
            refreshTimelineMeta();
            break;
        case PlaybackMode::Animation:
            // The machine has to go first, because rebuildAnimation() makes nothing while one
            // exists.
            teardownStateMachine();
            rebuildAnimation();
            break;
        }
        // The mode change has already built with the current names; noting them keeps the next two
        // checks from building the same things again.
        m_builtStateMachine = m_stateMachineName;
        m_builtAnimation = m_animationName;
        m_settled = false;
    }
    if (!sameName(m_builtStateMachine, m_stateMachineName)) {
        m_builtStateMachine = m_stateMachineName;
        // In Animation mode a new machine name is noted but not acted on; a later change of mode
        // uses it.
        if (m_playbackMode != PlaybackMode::Animation) {
            rebuildStateMachine();
            bindViewModelToStateMachine();
            // Auto may have lost its machine through the new name, and then an animation takes
            // over.
            if (m_stateMachine || m_playbackMode != PlaybackMode::Auto) {
                deleteAnimation();
                refreshTimelineMeta();
            } else {
                rebuildAnimation();
            }
            m_settled = false;
        }
    }
    if (!sameName(m_builtAnimation, m_animationName)) {
        m_builtAnimation = m_animationName;
        // While a machine drives the artboard, a new animation name is just recorded.
        if (m_playbackMode == PlaybackMode::Animation || !m_stateMachine) {
            rebuildAnimation();
            m_settled = false;
        }
    }
    if (sameName(m_builtViewModelName, m_viewModelName)
        && sameName(m_builtViewModelInstanceName, m_viewModelInstanceName))
        return;
    m_builtViewModelName = m_viewModelName;
    m_builtViewModelInstanceName = m_viewModelInstanceName;
    const bool hadStateMachine = m_stateMachine != nullptr;
    rebuildViewModel();
    // rebuildViewModel() has already bound the new model to the old machine. The machine is still
    // made anew, so that it starts afresh with this model rather than going on from a state
    // reached with the previous one.
    if (hadStateMachine) {
        rebuildStateMachine();
        bindViewModelToStateMachine();
    }
    m_settled = false;
}

void RiveView::rebuildArtboard()
{
    // Users of the artboard are deleted before the artboard itself.
    teardownStateMachine();
    deleteAnimation();
    deleteViewModel();
    m_riveArtboard.reset();
    if (!m_file) {
        refreshTimelineMeta();
        return;
    }
    m_riveArtboard = m_file->createArtboard(m_artboard);
    if (!m_riveArtboard) {
        // The file stays loaded, so its artboard names remain available for choosing another one.
        reportLoadFailure(m_artboard.isEmpty() ? QStringLiteral("No default artboard in .riv file")
                                               : QStringLiteral("Artboard not found: %1").arg(m_artboard));
        announceStateMachineNames();
        notify(&RiveView::animationNamesChanged);
        notify(&RiveView::viewModelNamesChanged);
        refreshTimelineMeta();
        return;
    }
    // The size is set before the machine or animation is made, so their first pose already uses
    // it.
    if (m_layoutSize.width() >= 0 && m_layoutSize.height() >= 0)
        m_riveArtboard->setSize(m_layoutSize);
    announceStateMachineNames();
    notify(&RiveView::animationNamesChanged);
    notify(&RiveView::viewModelNamesChanged);
    switch (m_playbackMode) {
    case PlaybackMode::Auto:
        // The view model comes last in these cases, because rebuildViewModel() binds it to the
        // machine if one has been made.
        rebuildStateMachine();
        if (m_stateMachine)
            refreshTimelineMeta();
        else
            rebuildAnimation();
        rebuildViewModel();
        break;
    case PlaybackMode::StateMachine:
        rebuildStateMachine();
        deleteAnimation();
        refreshTimelineMeta();
        rebuildViewModel();
        break;
    case PlaybackMode::Animation:
        teardownStateMachine();
        rebuildAnimation();
        rebuildViewModel();
        break;
    default: rebuildViewModel(); break;
    }
}

void RiveView::rebuildAnimation()
{
    deleteAnimation();
    // Refuses to make an animation beside a state machine, so callers that want one remove the
    // machine first.
    if (m_riveArtboard && !m_stateMachine) {
        m_animation = m_riveArtboard->createAnimation(m_animationName);
        // Poses the artboard at the animation's first moment, so a paused item also shows it.
        if (m_animation)
            advanceAndApply(*m_animation, *m_riveArtboard->raw(), 0.0f);
    }
    refreshTimelineMeta();
}

void RiveView::rebuildStateMachine()
{
    // A machine made again is a new object (even at the old one's address): QML hears of it.
    const bool hadMachine = m_stateMachine != nullptr;
    // Deleted by hand rather than through teardownStateMachine(), which would announce a null
    // machine just before the new one is announced below.
    if (m_stateMachine) {
        m_stateMachine->disconnect(this);
        delete m_stateMachine;
        m_stateMachine = nullptr;
    }
    if (m_riveArtboard) {
        if (RiveStateMachine* machine = m_riveArtboard->createStateMachine(m_stateMachineName)) {
            // The machine is made on the render thread, but QML uses it on the item's thread. Qt
            // lets an object be moved only from the thread it lives on, so this has to be done
            // here.
            machine->moveToThread(thread());
            m_stateMachine = machine;
            connect(machine, &RiveStateMachine::stateChanged, this, &RiveView::stateMachineStateChanged);
        }
    }
    if (hadMachine || m_stateMachine)
        announceStateMachine();
}

void RiveView::rebuildViewModel()
{
    deleteViewModel();
    // With binding switched off, the previous model has been removed and none takes its place.
    if (!m_autoBindViewModel || !m_file || !m_riveArtboard || !m_riveArtboard->raw())
        return;
    qCInfo(lcRiveView) << "rebuildViewModel: file VMs =" << m_file->viewModelNames()
                       << "requested vm =" << m_viewModelName << "instance =" << m_viewModelInstanceName;
    rive::rcp<rive::ViewModelInstance> instance =
        m_file->createViewModelInstance(m_riveArtboard->raw(), m_viewModelName, m_viewModelInstanceName);
    if (!instance) {
        qCInfo(lcRiveView) << "rebuildViewModel: createViewModelInstance returned null";
        return;
    }
    // Artboard and state machine share the same instance, so a value set from QML reaches both.
    m_riveArtboard->bindViewModelInstance(instance);
    if (m_stateMachine)
        m_stateMachine->bindViewModelInstance(instance);
    // Made without a parent, because Qt does not move an object that has one to another thread.
    // The item deletes it itself.
    m_viewModel =
        new RiveViewModelInstance(instance, m_backend ? m_backend->factory() : nullptr, m_file->raw(), nullptr);
    m_viewModel->moveToThread(thread());
    // An edit from QML must wake a settled item, or its effect would not be drawn.
    connect(m_viewModel, &RiveViewModelInstance::propertyMutated, this, &RiveView::wake);
    qCInfo(lcRiveView) << "rebuildViewModel: bound VM with" << m_viewModel->propertyNames().size()
                       << "properties:" << m_viewModel->propertyNames();
    announceViewModel();
}

// Frame loop (render thread)

void RiveView::connectWindow(QQuickWindow* w)
{
    // The direct connection runs the slot on the thread that emits the signal. The unique flag
    // lets this be called on each paint without adding further connections.
    connect(w, &QQuickWindow::beforeSynchronizing, this, &RiveView::onBeforeSynchronizing,
            Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
    connect(w, &QQuickWindow::sceneGraphInvalidated, this, &RiveView::onSceneGraphInvalidated,
            Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
}

void RiveView::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickItem::itemChange(change, data);
    // The window is null when the item leaves its scene.
    if (change == ItemSceneChange && data.window)
        connectWindow(data.window);
}

void RiveView::onBeforeSynchronizing()
{
    // Queued, because update() belongs to the GUI thread and this runs on the render thread. It
    // keeps frames coming while something plays.
    if (m_playing && !m_settled)
        QMetaObject::invokeMethod(this, &QQuickItem::update, Qt::QueuedConnection);
}

// The graphics device is going, and with it what the backend's factory made, so the whole content
// is dropped. Clearing the built names makes the next load step build it again; the source bytes
// are kept, so nothing has to be fetched a second time.
void RiveView::onSceneGraphInvalidated()
{
    teardownStateMachine();
    deleteAnimation();
    deleteViewModel();
    m_riveArtboard.reset();
    m_file.reset();
    if (m_backend) {
        // Called before the deletion, so the backend knows its graphics resources are being given
        // up.
        m_backend->abandonGraphicsResources();
        m_backend.reset();
    }
    m_backendInitialized = false;
    m_loadedSource.clear();
    m_builtArtboard.clear();
    m_builtStateMachine.clear();
    m_builtAnimation.clear();
    m_builtViewModelName.clear();
    m_builtViewModelInstanceName.clear();
    m_needsRebuild = !m_source.isEmpty();
    m_settled = false;
    refreshTimelineMeta();
}

void RiveView::timeStep()
{
    const qint64 now = m_clock.nsecsElapsed();
    const qint64 previous = m_lastAdvanceNs;
    m_lastAdvanceNs = now;

    if (m_lastFrameNs > 0) {
        const double interval = double(now - m_lastFrameNs);
        // Watches the frame rhythm for the debug log. The typical interval is a running mean with
        // a tenth for the newest frame: 16 ms followed by 26 ms gives 17. With a typical 16 ms,
        // intervals between 25.6 and 80 ms are logged; longer ones count as pauses.
        if (m_typicalFrameNs > 0) {
            if (interval > 1.6 * m_typicalFrameNs && interval < 5.0 * m_typicalFrameNs)
                qCDebug(lcRiveView).nospace() << "frame pacing spike: " << interval / 1000000.0 << " ms (typical "
                                              << m_typicalFrameNs / 1000000.0 << " ms)";
            m_typicalFrameNs = 0.1 * interval + 0.9 * m_typicalFrameNs;
        } else {
            m_typicalFrameNs = interval;
        }
    }
    m_lastFrameNs = now;

    // The elapsed time is capped at a quarter of a second before the speed is applied: after a
    // stall of 2 seconds at speed 2, the content moves on by 0.5 seconds instead of jumping by 4.
    const float step = std::min(float(now - previous) * 1e-9f, 0.25f) * float(m_speed);
    bool more = true;
    // One driver per frame: the machine, else the animation, else the bare artboard.
    if (m_stateMachine)
        more = m_stateMachine->advance(step);
    else if (m_animation)
        more = advanceAndApply(*m_animation, *m_riveArtboard->raw(), step);
    else if (rive::ArtboardInstance* artboard = m_riveArtboard ? m_riveArtboard->raw() : nullptr)
        more = artboard->advance(step);
    // Polled after the advance, so that the values it has just changed are signalled in the same
    // frame.
    if (m_viewModel)
        m_viewModel->advance();
    publishCurrentFrame();
    // Frames stop being requested from here on; wake() or a rebuild sets the item going again.
    if (!more) {
        m_settled = true;
        if (!m_loggedSettled) {
            m_loggedSettled = true;
            qCDebug(lcRiveView) << "settled:" << m_source << "(advance reported no more work)";
        }
    }
}

QSGNode* RiveView::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    QQuickWindow* w = window();
    // An item without area loads nothing either. m_needsRebuild stays set, so the load step
    // follows once there is a size.
    if (!w || width() <= 0 || height() <= 0) {
        delete oldNode;
        return nullptr;
    }
    // Covers an item that is painted before itemChange() has connected its window. If the
    // connection already exists, the unique connect gives back an invalid one and the log line is
    // left out.
    if (!m_syncConnection) {
        m_syncConnection = connect(w, &QQuickWindow::beforeSynchronizing, this, &RiveView::onBeforeSynchronizing,
                                   Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
        if (m_syncConnection)
            qCDebug(lcRiveView) << "frame driver connected at paint time (layer/sourceItem path)";
    }
    connectWindow(w);

    QString error;
    if (!m_backend) {
        // Remembered for the destructor, which may run after the item has left the window.
        m_backendWindow = w;
        m_backend = RiveRenderBackend::create(w, &error);
        if (!m_backend) {
            qCWarning(lcRiveView) << "No render backend:" << error;
            reportLoadFailure(error);
            delete oldNode;
            return nullptr;
        }
    }
    // Failing here keeps the backend object, and the next paint tries to initialise it again.
    if (!m_backendInitialized) {
        if (!m_backend->initialize(w, &error)) {
            qCWarning(lcRiveView) << "Backend init failed:" << error;
            reportLoadFailure(error);
            delete oldNode;
            return nullptr;
        }
        m_backendInitialized = true;
    }
    if (m_needsRebuild) {
        // Cleared before the load step, which runs once per request.
        m_needsRebuild = false;
        tryLoad();
    }
    if (!m_riveArtboard || !m_riveArtboard->raw()) {
        delete oldNode;
        return nullptr;
    }

    bool seeked = false;
    if (m_animation && m_pendingSeekFrame >= 0 && m_renderTimeline.fps >= 1) {
        // Turns the frame back into time: frame 30 at 60 per second, in an animation starting at
        // 0.5, is 1.0 second.
        m_animation->time(m_animation->animation()->startSeconds()
                          + float(m_pendingSeekFrame) / float(m_renderTimeline.fps));
        advanceAndApply(*m_animation, *m_riveArtboard->raw(), 0.0f);
        if (m_viewModel)
            m_viewModel->advance();
        m_pendingSeekFrame = -1;
        m_settled = false;
        // The next step counts from the seek, so the time before it is not added on top.
        m_lastAdvanceNs = m_clock.nsecsElapsed();
        publishCurrentFrame();
        seeked = true;
    }
    if (!m_loggedAdvanceState) {
        m_loggedAdvanceState = true;
        qCDebug(lcRiveView) << "advance state:" << m_source << "sm=" << (m_stateMachine != nullptr)
                            << "anim=" << (m_animation != nullptr) << "playing=" << m_playing
                            << "settled=" << m_settled;
    }
    // A frame just sought is drawn as it is; stepping now would already move past it.
    if (!seeked && m_playing && !m_settled)
        timeStep();

    const qreal dpr = w->effectiveDevicePixelRatio();
    // Rounded up so the texture covers the item: 100.5 units at a ratio of 1.5 are 150.75, hence
    // 151 pixels.
    const QSize pixelSize(int(std::ceil(width() * dpr)), int(std::ceil(height() * dpr)));
    if (pixelSize != m_renderTargetSize) {
        m_renderTargetSize = pixelSize;
        qCInfo(lcRiveView) << "render target" << pixelSize << "dpr" << dpr << "refresh"
                           << (w->screen() ? w->screen()->refreshRate() : 0.0) << "Hz";
    }
    QSGTexture* texture = m_backend->ensureTexture(pixelSize);
    if (!texture) {
        delete oldNode;
        return nullptr;
    }
    // The cast holds because this method creates no other kind of node.
    auto* node = static_cast<QSGSimpleTextureNode*>(oldNode);
    if (!node) {
        node = new QSGSimpleTextureNode;
        // The backend owns the texture and uses it again for later frames, so the node must not
        // delete it.
        node->setOwnsTexture(false);
        node->setFiltering(QSGTexture::Linear);
    }
    if (node->texture() != texture)
        node->setTexture(texture);
    node->setRect(0, 0, width(), height());
    // Graphics interfaces differ in which end of a texture is its first row, so the backend says
    // whether to mirror it.
    node->setTextureCoordinatesTransform(m_backend->textureNeedsVerticalFlip() ? QSGSimpleTextureNode::MirrorVertically
                                                                               : QSGSimpleTextureNode::NoTransform);
    // Values beyond the known range fall back to a default: 9 is drawn as Contain. The numbers are
    // cast straight to the backend's modes, so both enums must keep the same order.
    const int fit = int(m_fit) > 7 ? int(Fit::Contain) : int(m_fit);
    const int alignment = int(m_alignment) > 8 ? int(Alignment::Center) : int(m_alignment);
    m_backend->renderFrame(m_riveArtboard->raw(), RiveRenderBackend::FitMode(fit),
                           RiveRenderBackend::AlignmentMode(alignment));
    // The texture's pixels changed; the node must be prepared again.
    node->markDirty(QSGNode::DirtyMaterial);
    // Asks for the following frame. A settled or paused item leaves this out and costs no further
    // frames.
    if (m_playing && !m_settled)
        update();
    return node;
}

// Input (GUI thread)

QPointF RiveView::mapToArtboard(const QPointF& point) const
{
    if (!m_riveArtboard || !m_riveArtboard->raw())
        return point;
    // Computes the placement of the artboard in the item and undoes it, so a pointer meets what is
    // drawn under it. If the placement doubles the size and shifts by 10, an item x of 110 becomes
    // 50. A placement that cannot be inverted returns the point unchanged.
    const QRectF frame(0, 0, float(width()), float(height()));
    const QTransform placement = rive::computeAlignment(RiveDeferredRenderer::toRiveFit(int(m_fit)),
                                                        RiveDeferredRenderer::toRiveAlignment(int(m_alignment)), frame,
                                                        m_riveArtboard->raw()->bounds(), 1.0f);
    bool invertible = false;
    const QTransform inverse = placement.inverted(&invertible);
    return invertible ? inverse.map(point) : point;
}

void RiveView::dispatchPointer(QEvent::Type type, const QPointF& position, int pointerId)
{
    if (!m_stateMachine)
        return;
    const QPointF mapped = mapToArtboard(position);
    // Mouse, hover and touch are reduced to four calls. Leaving the item and a cancelled touch
    // both end as an exit, so the machine does not count them as a release.
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin: m_stateMachine->pointerDown(mapped, pointerId); break;
    case QEvent::MouseButtonRelease:
    case QEvent::TouchEnd: m_stateMachine->pointerUp(mapped, pointerId); break;
    case QEvent::MouseMove:
    case QEvent::HoverMove:
    case QEvent::TouchUpdate: m_stateMachine->pointerMove(mapped, pointerId); break;
    case QEvent::HoverLeave:
    case QEvent::TouchCancel: m_stateMachine->pointerExit(mapped, pointerId); break;
    default: return;
    }
    // A settled machine would otherwise take the input without showing its effect.
    wake();
}

void RiveView::mousePressEvent(QMouseEvent* event)
{
    if (!m_inputForwarding) {
        QQuickItem::mousePressEvent(event);
        return;
    }
    // Focus is taken on a press so that key events come to this item afterwards.
    forceActiveFocus(Qt::MouseFocusReason);
    dispatchPointer(QEvent::MouseButtonPress, event->position(), 0);
    // Kept in item coordinates for measuring the drag distance in mouseMoveEvent().
    m_pressPosition = event->position();
    m_pointerPressed = true;
    m_dragging = false;
    event->accept();
}

void RiveView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_inputForwarding) {
        QQuickItem::mouseMoveEvent(event);
        return;
    }
    // A move past the start-drag distance starts a drag, at the press position.
    if (m_pointerPressed && !m_dragging && m_stateMachine && m_stateMachine->raw()
        && std::hypot(event->position().x() - m_pressPosition.x(), event->position().y() - m_pressPosition.y())
               >= QGuiApplication::styleHints()->startDragDistance()) {
        // The press position is used, not the current one: it is where the drag began. A press at
        // (10, 10) moved to (16, 18) has gone hypot(6, 8) = 10. Clearing m_pointerPressed keeps
        // the same press from starting a second drag.
        m_stateMachine->raw()->dragStart(mapToArtboard(m_pressPosition), 0.0f, false, 0, 0);
        m_pointerPressed = false;
        m_dragging = true;
    }
    dispatchPointer(QEvent::MouseMove, event->position(), 0);
    event->accept();
}

void RiveView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_inputForwarding) {
        QQuickItem::mouseReleaseEvent(event);
        return;
    }
    // The drag is closed before the release is sent, the reverse of the order in which they were
    // opened.
    if (m_dragging && m_stateMachine && m_stateMachine->raw())
        m_stateMachine->raw()->dragEnd(mapToArtboard(event->position()), 0.0f, 0, 0);
    m_pointerPressed = false;
    m_dragging = false;
    dispatchPointer(QEvent::MouseButtonRelease, event->position(), 0);
    event->accept();
}

void RiveView::hoverMoveEvent(QHoverEvent* event)
{
    if (m_inputForwarding)
        dispatchPointer(QEvent::HoverMove, event->position(), 0);
    // Hover is passed on to the base class as well, whether or not it was forwarded.
    QQuickItem::hoverMoveEvent(event);
}

void RiveView::hoverLeaveEvent(QHoverEvent* event)
{
    if (m_inputForwarding)
        dispatchPointer(QEvent::HoverLeave, event->position(), 0);
    QQuickItem::hoverLeaveEvent(event);
}

void RiveView::touchEvent(QTouchEvent* event)
{
    if (!m_inputForwarding || event->points().isEmpty()) {
        QQuickItem::touchEvent(event);
        return;
    }
    bool dispatched = false;
    // Points are sent one by one with their own id, so the machine can follow several fingers.
    for (const QEventPoint& point : event->points()) {
        QEvent::Type type;
        switch (point.state()) {
        case QEventPoint::Pressed:
            forceActiveFocus(Qt::MouseFocusReason);
            type = QEvent::TouchBegin;
            break;
        case QEventPoint::Updated: type = QEvent::TouchUpdate; break;
        case QEventPoint::Released: type = QEvent::TouchEnd; break;
        // A point that has not changed is skipped. If that leaves none to send, the event goes to
        // the base class.
        default: continue;
        }
        dispatchPointer(type, point.position(), point.id());
        dispatched = true;
    }
    if (dispatched)
        event->accept();
    else
        QQuickItem::touchEvent(event);
}

namespace {
// Modifier keys are never sent on their own: the keys they are held with carry them.
bool isModifierKey(int key)
{
    // Alone these go to the base class; with another key they arrive in that key's modifiers.
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta
           || key == Qt::Key_AltGr || key == Qt::Key_Super_L || key == Qt::Key_Super_R;
}
} // namespace

void RiveView::keyPressEvent(QKeyEvent* event)
{
    if (!m_inputForwarding || !m_riveArtboard || isModifierKey(event->key())) {
        QQuickItem::keyPressEvent(event);
        return;
    }
    bool moved = false;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // In an element that takes keys (a text field), the arrows are its own before they move focus.
    const int key = event->key();
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    // Arrows are offered to the focused element first. If it declines, they go on to move the
    // focus below.
    if (arrow && m_riveArtboard->expectsKeyboardInput()
        && m_riveArtboard->keyInput(key, int(event->modifiers()), true, event->isAutoRepeat())) {
        event->accept();
        wake();
        return;
    }
    // Navigation keys try to move the focus first. If it does not move, the key itself is offered,
    // and then the text it types; the first taker ends the chain.
    switch (event->key()) {
    case Qt::Key_Tab: moved = shift ? m_riveArtboard->focusPrevious() : m_riveArtboard->focusNext(); break;
    case Qt::Key_Backtab: moved = m_riveArtboard->focusPrevious(); break;
    case Qt::Key_Left: moved = m_riveArtboard->focusLeft(); break;
    case Qt::Key_Up: moved = m_riveArtboard->focusUp(); break;
    case Qt::Key_Right: moved = m_riveArtboard->focusRight(); break;
    case Qt::Key_Down: moved = m_riveArtboard->focusDown(); break;
    default: break;
    }
    // What the artboard takes shows at the next advance (listeners' effects), so a settled item
    // is woken.
    if (moved || m_riveArtboard->keyInput(event->key(), int(event->modifiers()), true, event->isAutoRepeat())
        || (!event->text().isEmpty() && m_riveArtboard->textInput(event->text()))) {
        event->accept();
        wake();
        return;
    }
    // Not taken by the artboard, so the base class handles it and the key can travel on to other
    // items.
    QQuickItem::keyPressEvent(event);
}

// Just the committed string is forwarded; text still being composed goes to the base class.
void RiveView::inputMethodEvent(QInputMethodEvent* event)
{
    // Composed text (an input method's result) is typed text.
    if (m_inputForwarding && m_riveArtboard && !event->commitString().isEmpty()
        && m_riveArtboard->textInput(event->commitString())) {
        event->accept();
        wake();
        return;
    }
    QQuickItem::inputMethodEvent(event);
}

// A release is offered as a key with the pressed flag false. There is no focus or text step, since
// both belong to the press.
void RiveView::keyReleaseEvent(QKeyEvent* event)
{
    if (m_inputForwarding && m_riveArtboard && !isModifierKey(event->key())
        && m_riveArtboard->keyInput(event->key(), int(event->modifiers()), false, event->isAutoRepeat())) {
        event->accept();
        wake();
        return;
    }
    QQuickItem::keyReleaseEvent(event);
}
