#pragma once
// The Qt Quick item that plays an animation file. QML gives it a source and, optionally, the
// artboard, state machine, linear animation and view model to use; the item fetches the bytes
// on the GUI thread, builds the runtime objects and plays and draws them on the scene graph's
// render thread inside updatePaintNode (while the GUI thread waits in synchronisation, which
// is the item's only exclusion), and forwards pointer, touch and key input to the artboard.
// What the render thread changes is announced on the GUI thread (RiveOwnThread.h): the timeline's
// figures, the state machine and the view model are handed over with their signals, the
// other signals follow the change queued.

#include "rive/qt/RiveRenderBackend.h"
#include "rive/qt/RiveStateMachine.h"
#include "rive/qt/RiveViewModelInstance.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QPointer>
#include <QQuickItem>
#include <QSizeF>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <memory>

Q_DECLARE_LOGGING_CATEGORY(lcRiveView)

class QNetworkAccessManager;
class QNetworkReply;
class RiveArtboard;
class RiveFile;

namespace rive {
class LinearAnimationInstance;
}

class RiveView : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QString artboard READ artboard WRITE setArtboard NOTIFY artboardChanged)
    Q_PROPERTY(QString stateMachineName READ stateMachineName WRITE setStateMachineName NOTIFY stateMachineNameChanged)
    Q_PROPERTY(QString animationName READ animationName WRITE setAnimationName NOTIFY animationNameChanged)
    Q_PROPERTY(QString viewModelName READ viewModelName WRITE setViewModelName NOTIFY viewModelNameChanged)
    Q_PROPERTY(QString viewModelInstanceName READ viewModelInstanceName WRITE setViewModelInstanceName NOTIFY
                   viewModelInstanceNameChanged)
    Q_PROPERTY(QSizeF layoutSize READ layoutSize WRITE setLayoutSize NOTIFY layoutSizeChanged)
    Q_PROPERTY(Fit fit READ fit WRITE setFit NOTIFY fitChanged)
    Q_PROPERTY(Alignment alignment READ alignment WRITE setAlignment NOTIFY alignmentChanged)
    Q_PROPERTY(PlaybackMode playbackMode READ playbackMode WRITE setPlaybackMode NOTIFY playbackModeChanged)
    Q_PROPERTY(double speed READ speed WRITE setSpeed NOTIFY speedChanged)
    Q_PROPERTY(bool playing READ playing WRITE setPlaying NOTIFY playingChanged)
    Q_PROPERTY(bool inputForwarding READ inputForwarding WRITE setInputForwarding NOTIFY inputForwardingChanged)
    Q_PROPERTY(bool autoBindViewModel READ autoBindViewModel WRITE setAutoBindViewModel NOTIFY autoBindViewModelChanged)
    Q_PROPERTY(int currentFrame READ currentFrame WRITE setCurrentFrame NOTIFY currentFrameChanged)
    Q_PROPERTY(int frameCount READ frameCount NOTIFY frameCountChanged)
    Q_PROPERTY(int fps READ fps NOTIFY fpsChanged)
    Q_PROPERTY(QStringList artboardNames READ artboardNames NOTIFY artboardNamesChanged)
    Q_PROPERTY(QStringList stateMachineNames READ stateMachineNames NOTIFY stateMachineNamesChanged)
    Q_PROPERTY(QStringList animationNames READ animationNames NOTIFY animationNamesChanged)
    Q_PROPERTY(QStringList viewModelNames READ viewModelNames NOTIFY viewModelNamesChanged)
    Q_PROPERTY(RiveStateMachine* stateMachine READ stateMachine NOTIFY stateMachineChanged)
    Q_PROPERTY(RiveViewModelInstance* viewModel READ viewModel NOTIFY viewModelChanged)

public:
    enum class PlaybackMode : qint32 { Auto = 0, StateMachine = 1, Animation = 2 };
    Q_ENUM(PlaybackMode)
    enum class Fit : qint32 { Fill = 0, Contain, Cover, FitWidth, FitHeight, None, ScaleDown, Layout };
    Q_ENUM(Fit)
    enum class Alignment : qint32 {
        TopLeft = 0,
        TopCenter,
        TopRight,
        CenterLeft,
        Center,
        CenterRight,
        BottomLeft,
        BottomCenter,
        BottomRight
    };
    Q_ENUM(Alignment)

    explicit RiveView(QQuickItem* parent = nullptr);
    ~RiveView() override;

    QUrl source() const { return m_source; }
    void setSource(const QUrl& source);
    QString artboard() const { return m_artboard; }
    void setArtboard(const QString& name);
    QString stateMachineName() const { return m_stateMachineName; }
    void setStateMachineName(const QString& name);
    QString animationName() const { return m_animationName; }
    void setAnimationName(const QString& name);
    QString viewModelName() const { return m_viewModelName; }
    void setViewModelName(const QString& name);
    QString viewModelInstanceName() const { return m_viewModelInstanceName; }
    void setViewModelInstanceName(const QString& name);
    QSizeF layoutSize() const { return m_layoutSize; }
    void setLayoutSize(const QSizeF& size);
    Fit fit() const { return m_fit; }
    void setFit(Fit fit);
    Alignment alignment() const { return m_alignment; }
    void setAlignment(Alignment alignment);
    PlaybackMode playbackMode() const { return m_playbackMode; }
    void setPlaybackMode(PlaybackMode mode);
    double speed() const { return m_speed; }
    void setSpeed(double speed);
    bool playing() const { return m_playing; }
    void setPlaying(bool playing);
    bool inputForwarding() const { return m_inputForwarding; }
    void setInputForwarding(bool forwarding);
    bool autoBindViewModel() const { return m_autoBindViewModel; }
    void setAutoBindViewModel(bool autoBind);
    int currentFrame() const { return m_timeline.currentFrame; }
    void setCurrentFrame(int frame);
    int frameCount() const { return m_timeline.frameCount; }
    int fps() const { return m_timeline.fps; }
    QStringList artboardNames() const;
    QStringList stateMachineNames() const;
    QStringList animationNames() const;
    QStringList viewModelNames() const;
    RiveStateMachine* stateMachine() const { return m_shownStateMachine; }
    RiveViewModelInstance* viewModel() const { return m_shownViewModel; }

    Q_INVOKABLE bool bindViewModelInstance(const QString& name);
    Q_INVOKABLE double animationDuration(const QString& name) const;
    Q_INVOKABLE bool animationLoops(const QString& name) const;
    Q_INVOKABLE QVariantMap stateMachineGraph(const QString& name) const;
    Q_INVOKABLE void setFallbackFontPath(const QString& path);
    Q_INVOKABLE QString fallbackFontPath() const;

    // Item coordinates to artboard coordinates, inverting the placement the frame is drawn with.
    QPointF mapToArtboard(const QPointF& point) const;
    RiveArtboard* artboardWrapper() const { return m_riveArtboard.get(); }

signals:
    void sourceChanged();
    void artboardChanged();
    void stateMachineNameChanged();
    void animationNameChanged();
    void viewModelNameChanged();
    void viewModelInstanceNameChanged();
    void layoutSizeChanged();
    void fitChanged();
    void alignmentChanged();
    void playbackModeChanged();
    void speedChanged();
    void playingChanged();
    void inputForwardingChanged();
    void autoBindViewModelChanged();
    void currentFrameChanged();
    void frameCountChanged();
    void fpsChanged();
    void artboardNamesChanged();
    void stateMachineNamesChanged();
    void animationNamesChanged();
    void viewModelNamesChanged();
    void stateMachineChanged();
    void viewModelChanged();
    void loadFailed(const QString& reason);
    void stateMachineStateChanged(const QString& layerName, const QString& stateName);

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hoverMoveEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;
    void touchEvent(QTouchEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private slots:
    void onBeforeSynchronizing();
    void onSceneGraphInvalidated();

private:
    // The timeline's figures. The load step and the frame loop work them out on the render thread
    // (m_renderTimeline) and hand each new set to the GUI thread, whose copy the properties read.
    struct Timeline
    {
        qint32 fps = 0;
        qint32 frameCount = 0;
        qint32 currentFrame = 0;
        bool operator==(const Timeline&) const = default;
    };

    void rebuildRequested();
    void notify(void (RiveView::*signal)());
    void announceStateMachine();
    void announceStateMachineNames();
    void announceViewModel();
    void reportLoadFailure(const QString& reason);
    // The frame the animation is at, within the timeline given (render thread).
    int playedFrame(const Timeline& timeline) const;
    void handOverTimeline(const Timeline& next);
    void showTimeline(const Timeline& timeline);
    void beginSourceFetch();
    void onReplyFinished(QNetworkReply* reply, const QUrl& url);
    void clearLoadedContent();
    void refreshTimelineMeta();
    void publishCurrentFrame();
    void teardownStateMachine();
    void deleteAnimation();
    void deleteViewModel();
    void tryLoad();
    void rebuildArtboard();
    void rebuildAnimation();
    void rebuildStateMachine();
    void rebuildViewModel();
    void bindViewModelToStateMachine();
    void timeStep();
    void dispatchPointer(QEvent::Type type, const QPointF& position, int pointerId);
    void connectWindow(QQuickWindow* window);
    void wake();

    QUrl m_source;
    QString m_artboard;
    QString m_stateMachineName;
    QString m_animationName;
    QString m_viewModelName;
    QString m_viewModelInstanceName;
    QSizeF m_layoutSize{-1, -1};
    Fit m_fit = Fit::Contain;
    Alignment m_alignment = Alignment::Center;
    PlaybackMode m_playbackMode = PlaybackMode::Auto;
    double m_speed = 1.0;
    Timeline m_timeline;
    Timeline m_renderTimeline;
    qint32 m_pendingSeekFrame = -1;
    bool m_playing = true;
    bool m_inputForwarding = true;
    bool m_autoBindViewModel = true;
    bool m_settled = false;
    bool m_needsRebuild = false;
    QByteArray m_sourceBytes;
    bool m_bytesReady = false;
    QString m_loadError;
    QNetworkAccessManager* m_network = nullptr;
    QPointer<QNetworkReply> m_pendingReply;
    std::unique_ptr<RiveRenderBackend> m_backend;
    // The window whose render thread draws with the backend's texture (set on that thread while
    // the interface waits): the item is out of it by the time it is destroyed with its parent.
    QPointer<QQuickWindow> m_backendWindow;
    bool m_backendInitialized = false;
    std::shared_ptr<RiveFile> m_file;
    QUrl m_loadedSource;
    QString m_builtArtboard;
    PlaybackMode m_builtPlaybackMode = PlaybackMode::Auto;
    QString m_builtStateMachine;
    QString m_builtAnimation;
    std::unique_ptr<RiveArtboard> m_riveArtboard;
    RiveStateMachine* m_stateMachine = nullptr;
    std::unique_ptr<rive::LinearAnimationInstance> m_animation;
    RiveViewModelInstance* m_viewModel = nullptr;
    // GUI thread: the machine and the view model QML was last told of.
    QPointer<RiveStateMachine> m_shownStateMachine;
    QPointer<RiveViewModelInstance> m_shownViewModel;
    QStringList m_shownStateMachineNames;
    QString m_builtViewModelName;
    QString m_builtViewModelInstanceName;
    QElapsedTimer m_clock;
    qint64 m_lastAdvanceNs = 0;
    qint64 m_lastFrameNs = 0;
    double m_typicalFrameNs = 0.0;
    QSize m_renderTargetSize;
    QPointF m_pressPosition;
    bool m_pointerPressed = false;
    bool m_dragging = false;
    bool m_loggedAdvanceState = false;
    bool m_loggedSettled = false;
    QMetaObject::Connection m_syncConnection;
    QMetaObject::Connection m_invalidateConnection;
};
