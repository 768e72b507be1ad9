#include "windows/WindowManager.h"

#include "capture/CaptureImageProvider.h"
#include "capture/CaptureModel.h"
#include "core/Logger.h"
#include "core/NormalizeFilePath.h"
#include "document/Document.h"
#include "document/DocumentManager.h"
#include "document/format/DocumentSerializer.h"
#include "platform/CrossPlatformManager.h"
#include "platform/GlobalHotkey.h"
#include "platform/PlatformWindows.h"
#include "platform/linux/KeyboardHold.h"
#include "platform/linux/LinuxWindowHelpers.h"
#include "platform/sys/ProcessMemory.h"
#include "services/AnalyticsService.h"
#include "windows/DepthlessSurface.h"
#include "windows/EditorPresentation.h"
#include "windows/PipelineCache.h"
#include "windows/ScreenUtils.h"
#include "windows/WindowGeometry.h"

#if __has_include("document/format/MediaImageProvider.h")
#include "document/format/MediaImageProvider.h"
#define QUILLORA_HAS_MEDIA_PROVIDER 1
#endif

#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QScreen>
#include <QThreadPool>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

const QString kModulePrefix = QStringLiteral("qrc:/qt/qml/com/bramblecove/components/");
// How long the hidden capture overlay keeps its graphics (at 4K some 90 MiB: a swap chain's
// buffers and the context's) for the next capture.
constexpr int kCaptureGraphicsRestMs = 30000;

// The open dialog's choice, or an empty path. The dialog is made wide enough for the list's
// columns, and the size, type and date columns take the width of what they show: at the
// dialog's own size a file's size read "348...KiB".
QString chooseFileToOpen(const QString& title, const QString& startDir, const QString& filter)
{
    QFileDialog dialog(nullptr, title, startDir, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (auto* list = dialog.findChild<QTreeView*>()) {
        QHeaderView* header = list->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    if (QScreen* screen = ScreenUtils::screenAtCursor()) {
        const QSize room = screen->availableGeometry().size() * 0.9;
        dialog.resize(QSize(860, 540).boundedTo(room).expandedTo(dialog.sizeHint().boundedTo(room)));
    }
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

bool isLoading(const QObject* loader)
{
    const QMetaObject* meta = loader->metaObject();
    const QMetaProperty status = meta->property(meta->indexOfProperty("status"));
    return status.isEnumType() && qstrcmp(status.enumerator().valueToKey(status.read(loader).toInt()), "Loading") == 0;
}

// An item that an asynchronous loader was still building when its window is deleted leaves the
// engine counting a creation that never ends: the parts that controls defer, begun while the
// item was built, end only as the item completes (the engine warns of them as it goes, and
// holds back every binding error of a creation until none is left). So before a window goes,
// each of its loaders still building an item finishes it at once; one that is still reading its
// component, and so has built nothing, or one whose building another creation leads, stops.
// Finishing an item can start loaders of its own, so the window is looked through again until
// none is loading (each pass leaves every loader it found inactive or done).
void finishPendingLoads(QObject* root)
{
    for (bool found = true; root && found;) {
        found = false;
        QObjectList objects = root->findChildren<QObject*>();
        objects.prepend(root);
        QList<QPointer<QObject>> loading;
        for (QObject* object : std::as_const(objects)) {
            if ((object->inherits("QQuickLoader") || object->inherits("QQuick3DLoader")) && isLoading(object))
                loading.append(object);
        }
        for (const QPointer<QObject>& loader : std::as_const(loading)) {
            if (!loader || !isLoading(loader))
                continue;
            found = true;
            if (loader->property("progress").toReal() >= 1.0)
                QQmlProperty::write(loader, QStringLiteral("asynchronous"), false);
            if (loader && isLoading(loader))
                QQmlProperty::write(loader, QStringLiteral("active"), false);
        }
    }
}

// A vector shape's renderer holds the nodes it built in the scene graph it was drawn in. Once that
// scene graph is gone, the shape draws nothing in the next one (its new node stays empty while its
// paths are unchanged), and the old nodes must never be touched again. Each shape of the window is
// given a renderer of the other kind and then one of its own kind again: the new renderer builds
// every path into the next scene graph. Only where the window draws through the graphics hardware
// interface, which has both kinds.
void renewShapeRenderers(QQuickWindow* window)
{
    const QSGRendererInterface* api = window->rendererInterface();
    if (!api || !QSGRendererInterface::isApiRhiBased(api->graphicsApi()))
        return;
    QList<QQuickItem*> items{window->contentItem()};
    while (!items.isEmpty()) {
        QQuickItem* item = items.takeLast();
        items.append(item->childItems());
        if (!item->inherits("QQuickShape"))
            continue;
        const QMetaObject* meta = item->metaObject();
        const QMetaEnum kinds = meta->enumerator(meta->indexOfEnumerator("RendererType"));
        const int geometry = kinds.keyToValue("GeometryRenderer");
        const int curve = kinds.keyToValue("CurveRenderer");
        const int drawnBy = item->property("rendererType").toInt();
        if (drawnBy != geometry && drawnBy != curve)
            continue;
        const QVariant preferred = item->property("preferredRendererType");
        item->setProperty("preferredRendererType", drawnBy == curve ? geometry : curve);
        item->ensurePolished();
        item->setProperty("preferredRendererType", preferred);
        item->ensurePolished();
    }
}

// Gives back the graphics a hidden window keeps between shows (its scene graph, context and swap
// chain): a hidden window's resources go as far as it does not keep them, so for this one call it
// keeps nothing. The programs it compiled stay in the shader caches.
void releaseKeptGraphics(QQuickWindow* window)
{
    const bool keptGraphics = window->isPersistentGraphics();
    const bool keptScene = window->isPersistentSceneGraph();
    window->setPersistentGraphics(false);
    window->setPersistentSceneGraph(false);
    window->releaseResources();
    window->setPersistentSceneGraph(keptScene);
    window->setPersistentGraphics(keptGraphics);
    if (keptScene)
        renewShapeRenderers(window);
}

bool isRightClick(const QEvent* event)
{
    return (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)
           && static_cast<const QMouseEvent*>(event)->button() == Qt::RightButton;
}

} // namespace

WindowManager::WindowManager(QObject* parent)
    : QObject(parent)
    , m_codeScanKeyboard(new KeyboardHold(this))
    , m_captureGraphicsRest(new QTimer(this))
{
    m_captureGraphicsRest->setSingleShot(true);
    m_captureGraphicsRest->setInterval(kCaptureGraphicsRestMs);
    connect(m_captureGraphicsRest, &QTimer::timeout, this, &WindowManager::releaseCaptureOverlayGraphics);
    connect(this, &WindowManager::editorWindowDestroyed, this, &WindowManager::onEditorWindowDestroyed);
    // Made before anyone else's quit work, so that the relaunch helper starts first.
    if (QCoreApplication* core = QCoreApplication::instance())
        connect(core, &QCoreApplication::aboutToQuit, this, &WindowManager::performRelaunchIfRequested);
    m_codeScanKeyboard->onHeldChanged = [](bool held) {
        LOG_DEBUG("WindowManager",
                  held ? QStringLiteral("Code scan overlay holds the keyboard")
                       : QStringLiteral("Code scan overlay: the keyboard is held elsewhere, asking again"));
    };
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state != Qt::ApplicationInactive)
                return;
            if (QWindow* editor = editorWindow(); editor && editor->isVisible())
                linuxSaveWindowZOrder(editor);
        });
        // An editor the user comes back to is in front again: the place saved as the application
        // last went inactive (behind the window then used) no longer holds, and putting the editor
        // back there after a capture or a code scan would send it behind that window.
        connect(app, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focused) {
            if (QWindow* editor = editorWindow(); editor && focused == editor && editor->isVisible())
                linuxSaveWindowZOrder(editor);
        });
    }
}

WindowManager::~WindowManager()
{
    // Events sent while its children go must not reach a manager that is half gone.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
    m_registry.clear();
}

void WindowManager::destroyWindows()
{
    // The engine deletes the windows it loaded itself, before its singletons.
    const QObjectList loaded = m_engine ? m_engine->rootObjects() : QObjectList();
    QList<QPointer<QObject>> made;
    for (QObject* root : std::as_const(m_registry)) {
        if (!loaded.contains(root))
            made.append(root);
    }
    for (const QPointer<QWindow>& overlay : std::as_const(m_codeScanWindows))
        made.append(overlay.data());
    made.append(m_processingOverlay.data());
    made.append(m_firstCapturePrompt.data());
    made.append(m_windowsGoing);
    m_windowsGoing.clear();
    m_registry.clear();
    m_codeScanWindows.clear();
    for (QObject* root : loaded)
        finishPendingLoads(root);
    for (const QPointer<QObject>& root : std::as_const(made))
        finishPendingLoads(root.data());
    // A window's deletion may take others with it: each is deleted only while it is still there.
    for (const QPointer<QObject>& root : std::as_const(made))
        delete root.data();
    // What the windows' scenes let go of as the program ends (a Repeater's rows of a document
    // closed after the event loop's last turn, which the application holds until then) waits
    // for a deletion that only an event loop gives, and none runs again: it is deleted now,
    // while the engine whose contexts and components it holds is still there.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void WindowManager::deleteWindowLater(QObject* root)
{
    m_windowsGoing.removeIf([](const QPointer<QObject>& window) { return window.isNull(); });
    m_windowsGoing.append(root);
    finishPendingLoads(root);
    root->deleteLater();
}

QString WindowManager::analyticsViewName(WindowType type)
{
    switch (type) {
    case Settings: return QStringLiteral("Settings");
    case Capture: return QStringLiteral("Capture");
    case Editor: return QStringLiteral("Editor");
    case Splash: return QStringLiteral("Splash");
    case Onboarding: return QStringLiteral("Onboarding");
    case Permissions: return QStringLiteral("Permissions");
    case Changelog: return QStringLiteral("Changelog");
    case CodeScan: return QStringLiteral("CodeScan");
    default: return {};
    }
}

void WindowManager::openAnalyticsView(WindowType type)
{
    const QString name = analyticsViewName(type);
    if (m_analytics && !name.isEmpty())
        m_analytics->openView(name);
}

void WindowManager::closeAnalyticsView(WindowType type)
{
    const QString name = analyticsViewName(type);
    if (m_analytics && !name.isEmpty())
        m_analytics->closeView(name);
}

void WindowManager::setImageProviders(CaptureImageProvider* capture, MediaImageProvider* media)
{
    m_captureProvider = capture;
    m_mediaProvider = media;
}

void WindowManager::setWindowRoot(WindowType type, QObject* root)
{
    m_registry.insert(type, root);
    if (auto* quick = qobject_cast<QQuickWindow*>(root)) {
        // The overlay covers a whole screen: its scene graph (a 4K still of the screen as a
        // texture alone is 33 MB) goes when it hides and is made again when it shows. Its native
        // window and graphics context stay, with the programs compiled for its materials: the
        // next capture draws its first frame with them instead of making them all again. Once
        // captures have rested a while the context goes too.
        if (type == Capture) {
            quick->setPersistentGraphics(true);
            quick->setPersistentSceneGraph(false);
            connect(quick, &QWindow::visibleChanged, m_captureGraphicsRest, [this](bool visible) {
                if (visible)
                    m_captureGraphicsRest->stop();
                else
                    m_captureGraphicsRest->start();
            });
        }
        if (type == Capture || type == PreviewFolder)
            drawWithoutDepthOrStencil(quick);
        // Windows shown again after a hide keep their scene graph (the settings, the changelog,
        // the editor kept in performance mode): vector shapes drawn by the curve renderer (every
        // icon, check mark and caret) are not drawn again in a scene graph made anew, and an
        // animation view whose scene graph goes reloads its file and starts over. A window that
        // is hidden for good is destroyed, which gives everything back.
    }
    if (type == Splash && root)
        connect(root, SIGNAL(dismissed()), this, SLOT(onSplashDismissed()), Qt::UniqueConnection);
}

void WindowManager::runAfterStartupSplash(std::function<void()> action)
{
    if (!m_splashActive) {
        action();
        return;
    }
    m_deferredActions.append(std::move(action));
}

void WindowManager::onSplashDismissed()
{
    QObject* splash = m_registry.value(Splash);
    if (!splash || splash != sender())
        return;
    m_registry.remove(Splash);
    splash->deleteLater();
    endStartupSplash();
}

void WindowManager::endStartupSplash()
{
    LOG_DEBUG("WindowManager", QStringLiteral("Splash dismissed, flushing pending window actions"));
    m_splashActive = false;
    const QList<std::function<void()>> actions = std::exchange(m_deferredActions, {});
    for (const auto& action : actions)
        action();
}

void WindowManager::loadPendingWindows() const
{
    if (const std::function<void()> load = std::exchange(m_pendingWindowLoader, {}))
        load();
}

QObject* WindowManager::windowRoot(WindowType type) const
{
    loadPendingWindows();
    if (!m_registry.value(type)) {
        if (const std::function<void()> make = m_windowMakers.take(type))
            make();
    }
    return m_registry.value(type);
}

QObject* WindowManager::createWindowFromQml(const QString& qmlPath, const QString& windowName)
{
    if (!m_engine) {
        LOG_WARN("WindowManager", QStringLiteral("Cannot create %1 window: no engine set").arg(windowName));
        return nullptr;
    }
    QQmlComponent component(m_engine, QUrl(kModulePrefix + qmlPath));
    if (component.status() != QQmlComponent::Ready) {
        LOG_ERROR("WindowManager", QStringLiteral("Failed to load %1: %2").arg(qmlPath, component.errorString()));
        return nullptr;
    }
    QObject* root = component.create();
    if (!root) {
        LOG_ERROR("WindowManager", QStringLiteral("Failed to create %1 window instance").arg(windowName));
        return nullptr;
    }
    return root;
}

QObject* WindowManager::ensureWindow(WindowType type, const QString& qmlPath, const QString& windowName,
                                     const std::function<void(QObject*)>& onCreated)
{
    if (QObject* existing = m_registry.value(type))
        return existing;
    if (type != Splash)
        loadPendingWindows();
    QObject* root = createWindowFromQml(qmlPath, windowName);
    if (!root)
        return nullptr;
    setWindowRoot(type, root);
    if (onCreated)
        onCreated(root);
    LOG_DEBUG("WindowManager", QStringLiteral("Created %1 window instance").arg(windowName));
    return root;
}

void WindowManager::showWindow(QObject* root, Qt::WindowFlags flags, bool activate)
{
    if (!root) {
        LOG_DEBUG("WindowManager", QStringLiteral("Root object is null"));
        return;
    }
    auto* window = qobject_cast<QWindow*>(root);
    if (!window) {
        LOG_DEBUG("WindowManager", QStringLiteral("Failed to cast root object to QWindow"));
        return;
    }
    // A window that bypasses the window manager keeps doing so: a managed one would wait for the
    // window manager to frame and map it before its first frame. A window made never to take
    // the focus (the capture overlay) keeps that too: it holds the keyboard by a grab instead.
    if (flags != Qt::WindowFlags(Qt::Window))
        window->setFlags(flags | (window->flags() & (Qt::BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus)));
    const bool isCapture = m_registry.value(Capture) == root;
    if (isCapture && window != m_filteredCaptureWindow) {
        window->installEventFilter(this);
        m_filteredCaptureWindow = window;
        // Each hide of the overlay gives it a new native window, which the next capture shows.
        if (m_platform)
            m_platform->windows()->recreateNativeWindowAfterHide(window);
    }
    if (m_platform && !isCapture)
        m_platform->windows()->moveWindowToCurrentDesktop(window);
    window->show();
    if (activate) {
        window->raise();
        window->requestActivate();
    }
}

// Centred on the available area of the screen under the cursor, or a tenth of the way down it
// with `settingsOffset`.
void WindowManager::placeOnScreenUnderCursor(QObject* root, bool settingsOffset)
{
    QPointer<QObject> guard(root);
    const auto place = [guard, settingsOffset] {
        auto* window = qobject_cast<QWindow*>(guard.data());
        QScreen* screen = ScreenUtils::screenAtCursor();
        if (!window || !screen)
            return;
        const QRect area = screen->availableGeometry();
        const QRect current = window->geometry();
        const int x = area.left() + (area.width() - current.width()) / 2;
        const int y = settingsOffset ? area.top() + int(std::round(area.height() * 0.1))
                                     : area.top() + (area.height() - current.height()) / 2;
        WindowGeometry::instance()->place(window, QRect(x, y, current.width(), current.height()));
    };
    // Before it shows, so that it is mapped where it stays: a move after the mapping carries
    // along whatever the window shows until its first frame is in. Again on the next turn,
    // with the size the window has come to once shown.
    place();
    QTimer::singleShot(0, this, place);
}

void WindowManager::showPermissionsWindow(const QString& focusKey)
{
    if (!m_permissionsSupported) {
        LOG_DEBUG("WindowManager", QStringLiteral("This platform needs no permissions; permissions window not shown"));
        return;
    }
    if (QObject* root = windowRoot(Permissions); root && !focusKey.isEmpty())
        root->setProperty("pendingFocusKey", focusKey);
    showWindow(Permissions);
}

void WindowManager::raiseWindow(WindowManager::WindowType type)
{
    // A minimised onboarding counts as open: it comes back onto the current desktop first.
    if (type == Onboarding) {
        raiseOnboarding();
        return;
    }
    if (auto* window = qobject_cast<QWindow*>(m_registry.value(type))) {
        window->raise();
        window->requestActivate();
    }
}

void WindowManager::showCaptureOverlay(Document* document, EditorTypes::CaptureMode captureMode)
{
    loadPendingWindows();
    if (QObject* root = m_registry.value(Capture)) {
        root->setProperty("document", QVariant::fromValue(static_cast<QObject*>(document)));
        root->setProperty("captureMode", int(captureMode));
    }
    if (auto* window = qobject_cast<QWindow*>(m_registry.value(Capture))) {
        QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
        WindowGeometry::instance()->coverScreen(window, int(QGuiApplication::screens().indexOf(screen)));
    }
    showWindow(Capture);
}

void WindowManager::releaseCaptureOverlayGraphics()
{
    auto* window = qobject_cast<QQuickWindow*>(m_registry.value(Capture));
    if (!window || window->isVisible())
        return;
    releaseKeptGraphics(window);
    QThreadPool::globalInstance()->start(sys::returnFreedMemory);
    LOG_DEBUG(
        "WindowManager",
        QStringLiteral("Capture overlay's graphics released after %1 s at rest").arg(kCaptureGraphicsRestMs / 1000));
}

void WindowManager::showWindow(WindowManager::WindowType type)
{
    if (type != Splash)
        loadPendingWindows();
    if (m_splashActive && type != Splash) {
        LOG_DEBUG("WindowManager", QStringLiteral("Splash active, queuing window type: %1").arg(int(type)));
        m_deferredActions.append([this, type] { showWindow(type); });
        // A capture asked for right after launch should not wait out the splash's minimum
        // time: the splash goes as on a click, and the queue runs after its short fade.
        if (type == Capture) {
            if (QObject* splash = m_registry.value(Splash))
                QMetaObject::invokeMethod(splash, "dismiss");
        }
        return;
    }
    LOG_DEBUG("WindowManager", QStringLiteral("Showing window type: %1").arg(int(type)));
    if (type == Onboarding) {
        ensureOnboardingWindow();
    } else if (type == Splash) {
        if (m_splashActive) {
            if (QObject* root = m_registry.value(Splash))
                showWindow(root, Qt::Window, true);
            return;
        }
        ensureWindow(Splash, QStringLiteral("ui/Splash.qml"), QStringLiteral("Splash"));
    }
    openAnalyticsView(type);
    QObject* root = windowRoot(type);
    if (!root) {
        LOG_DEBUG("WindowManager", QStringLiteral("No engine found for window type: %1").arg(int(type)));
        return;
    }
    if (type == Splash) {
        root->setProperty("autoDismiss", false);
        root->setProperty("ready", false);
        QMetaObject::invokeMethod(root, "showCentered");
        // A capture taken while it is up shows the screen beneath it.
        if (auto* window = qobject_cast<QWindow*>(root); window && m_platform)
            m_platform->windows()->excludeWindowFromCapture(window);
        showWindow(root, Qt::Window, true);
        return;
    }
    if (type == Capture) {
        emit captureStarted();
        auto* window = qobject_cast<QWindow*>(root);
        if (m_platform && window)
            LOG_DEBUG("WindowManager", QStringLiteral("Capture overlay placement (pre-show): %1")
                                           .arg(m_platform->windows()->describeWindowPlacement(window)));
        showWindow(root, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint, false);
        if (m_platform && window) {
            m_platform->windows()->setWindowJoinsAllSpaces(window, true);
            LOG_DEBUG("WindowManager", QStringLiteral("Capture overlay placement (post-show): %1")
                                           .arg(m_platform->windows()->describeWindowPlacement(window)));
        }
        restoreEditorZOrderAfterActivation();
        return;
    }
    if (type == Settings || type == Onboarding || type == Permissions || type == Changelog)
        placeOnScreenUnderCursor(root, type == Settings);
    showWindow(root, Qt::Window, true);
    if (type == Onboarding) {
        QPointer<QObject> guard(root);
        QTimer::singleShot(0, this, [guard] {
            if (auto* window = qobject_cast<QWindow*>(guard.data()))
                linuxApplySRGBColorSpace(window);
        });
    }
}

void WindowManager::showSettingsAtTab(const QString& tabId)
{
    loadPendingWindows();
    if (m_splashActive) {
        m_deferredActions.append([this, tabId] { showSettingsAtTab(tabId); });
        return;
    }
    if (QObject* root = windowRoot(Settings))
        root->setProperty("currentTabId", tabId);
    showWindow(Settings);
}

void WindowManager::hideWindow(WindowManager::WindowType type)
{
    LOG_DEBUG("WindowManager", QStringLiteral("Hiding window type: %1").arg(int(type)));
    closeAnalyticsView(type);
    if (!m_registry.contains(type)) {
        LOG_DEBUG("WindowManager", QStringLiteral("No engine found for window type: %1").arg(int(type)));
        return;
    }
    if (auto* window = qobject_cast<QWindow*>(m_registry.value(type)))
        window->hide();
}

void WindowManager::hideAllWindows()
{
    LOG_DEBUG("WindowManager", QStringLiteral("Hiding all windows"));
    for (QObject* root : std::as_const(m_registry))
        if (auto* window = qobject_cast<QWindow*>(root))
            window->hide();
}

bool WindowManager::editorActive() const
{
    QWindow* editor = editorWindow();
    return editor && editor->isActive();
}

QWindow* WindowManager::editorWindow() const
{
    return qobject_cast<QWindow*>(m_registry.value(Editor));
}

bool WindowManager::eventFilter(QObject* watched, QEvent* event)
{
    // The quit dialog is hidden and has no focus while it waits out its grace for a save, so
    // Escape in whichever window has the focus cancels that quit.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && m_quitDialog
        && m_quitDialog->property("waitingForSave").toBool()) {
        QMetaObject::invokeMethod(m_quitDialog, "dismissPrompt");
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        for (auto it = m_registry.cbegin(); it != m_registry.cend(); ++it) {
            if (it.value() == watched && it.key() != Capture && it.key() != PreviewFolder) {
                emit appWindowClicked();
                break;
            }
        }
    }
    // A quit asked for by the system or a menu goes through confirmQuit(); once the application
    // has been told to quit, the request passes.
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance() && !m_quitting) {
        // At the end of the session nobody can answer a dialog.
        if (m_sessionEnding)
            quitSavingEverything();
        else
            confirmQuit(false);
        return true;
    }
    if (isRightClick(event) && watched->isWindowType()) {
        // A right-click ends a capture or a code scan as Escape does; its press reaches nothing.
        auto* window = static_cast<QWindow*>(watched);
        const bool capture = window == m_filteredCaptureWindow;
        if (capture || m_codeScanWindows.contains(window)) {
            if (event->type() == QEvent::MouseButtonRelease && capture) {
                LOG_DEBUG("WindowManager", QStringLiteral("Right-click in capture window"));
                emit captureEscapePressed();
            } else if (event->type() == QEvent::MouseButtonRelease) {
                LOG_DEBUG("WindowManager", QStringLiteral("Right-click in code scan overlay"));
                emit codeScanDismissRequested();
            }
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
        && watched == m_filteredCaptureWindow && m_filteredCaptureWindow) {
        LOG_DEBUG("WindowManager", QStringLiteral("Escape key pressed in capture window"));
        emit captureEscapePressed();
        return true;
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
        && watched->isWindowType() && m_codeScanWindows.contains(static_cast<QWindow*>(watched))) {
        LOG_DEBUG("WindowManager", QStringLiteral("Escape key pressed in code scan overlay"));
        emit codeScanDismissRequested();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// --- The Scan Codes overlays -----------------------------------------------------------

QObject* WindowManager::ensureCodeScanWindow(int slot)
{
    if (slot < 0)
        return nullptr;
    while (m_codeScanWindows.size() <= slot) {
        QObject* root = createWindowFromQml(QStringLiteral("ui/CodeScanOverlay.qml"), QStringLiteral("CodeScan"));
        auto* window = qobject_cast<QWindow*>(root);
        if (!window) {
            delete root;
            return nullptr;
        }
        window->installEventFilter(this);
        m_codeScanWindows.append(window);
        LOG_DEBUG("WindowManager", QStringLiteral("Created code scan overlay %1").arg(m_codeScanWindows.size() - 1));
    }
    return m_codeScanWindows.at(slot).data();
}

void WindowManager::showCodeScanWindows(int count, int activeSlot)
{
    openAnalyticsView(CodeScan);
    emit captureStarted();
    for (int i = 0; i < m_codeScanWindows.size(); ++i) {
        QWindow* window = m_codeScanWindows.at(i);
        if (!window)
            continue;
        if (i < count) {
            window->show();
            window->raise();
        } else {
            window->hide();
        }
    }
    restoreEditorZOrderAfterActivation();
    // The overlays never take the focus (they are non-activating): the one on the cursor's
    // screen holds the keyboard instead, so that Escape reaches the scan.
    const int keyed = activeSlot >= 0 && activeSlot < count ? activeSlot : 0;
    if (keyed < m_codeScanWindows.size())
        m_codeScanKeyboard->hold(m_codeScanWindows.at(keyed));
}

void WindowManager::hideCodeScanWindows()
{
    closeAnalyticsView(CodeScan);
    m_codeScanKeyboard->release();
    for (const QPointer<QWindow>& window : std::as_const(m_codeScanWindows)) {
        if (window)
            window->hide();
    }
    emit captureEndedWithoutCard();
}

bool WindowManager::isAnyCodeScanWindowActive() const
{
    return std::any_of(m_codeScanWindows.cbegin(), m_codeScanWindows.cend(), [](const QPointer<QWindow>& window) {
        return window && window->isVisible() && window->isActive();
    });
}

bool WindowManager::isCodeScanVisible() const
{
    return std::any_of(m_codeScanWindows.cbegin(), m_codeScanWindows.cend(),
                       [](const QPointer<QWindow>& window) { return window && window->isVisible(); });
}

// --- The editor ------------------------------------------------------------------------

QObject* WindowManager::ensureEditorWindow()
{
    return ensureWindow(Editor, QStringLiteral("ui/Editor.qml"), QStringLiteral("Editor"), [this](QObject* root) {
        if (auto* window = qobject_cast<QWindow*>(root))
            connect(window, &QWindow::activeChanged, this, &WindowManager::editorActiveChanged);
    });
}

void WindowManager::prewarmEditorWindow()
{
    if (m_initialPrewarmDone) {
        LOG_DEBUG("WindowManager", QStringLiteral("Initial prewarm already ran, skipping editor prewarm"));
        return;
    }
    if (m_registry.value(Editor)) {
        LOG_DEBUG("WindowManager", QStringLiteral("Editor window already exists, skipping prewarm"));
        return;
    }
    LOG_DEBUG("WindowManager", QStringLiteral("Prewarming editor window"));
    ensureEditorWindow();
}

void WindowManager::showDocumentInEditor(Document* document, const QRect& screenRect)
{
    if (!document || !document->captureModel())
        return;
    CaptureModel* capture = document->captureModel();
    if (m_captureProvider) {
        m_captureProvider->clearExcept(capture->captureId().toString(QUuid::WithoutBraces));
        capture->setImageProvider(m_captureProvider);
    }
#ifdef QUILLORA_HAS_MEDIA_PROVIDER
    if (m_mediaProvider) {
        m_mediaProvider->setAssetManager(nullptr);
        m_mediaProvider->setAssetManager(document->assetManager());
    }
#endif
    if (QObject* root = ensureEditorWindow())
        root->setProperty("document", QVariant::fromValue<QObject*>(document));
    const QRect selection = capture->selectionMask();
    const QSize contentSize = selection.isValid() ? selection.size() : QSize(1920, 1080);
    LOG_INFO("WindowManager", QStringLiteral("Showing editor for document: %1 (%2x%3)")
                                  .arg(document->title())
                                  .arg(contentSize.width())
                                  .arg(contentSize.height()));
    showEditorWithOptimalSize(contentSize, screenRect);
    const QString title = document->title();
    if (auto* quick = qobject_cast<QQuickWindow*>(editorWindow())) {
        connect(quick, &QQuickWindow::frameSwapped, this, [this, title, shown = QPointer<Document>(document)] {
            LOG_INFO("WindowManager", QStringLiteral("Editor drew its first frame of %1").arg(title));
            emit documentShown(shown);
        }, Qt::SingleShotConnection);
    }
    emit editorOpenedForDocument(editorWindow());
}

void WindowManager::showEditorWithOptimalSize(const QSize& contentSize, const QRect& previousEditorGeometry)
{
    LOG_INFO("WindowManager", QStringLiteral("showEditorWithOptimalSize called with content size: %1x%2")
                                  .arg(contentSize.width())
                                  .arg(contentSize.height()));
    QObject* root = ensureEditorWindow();
    if (!root) {
        LOG_WARN("WindowManager", QStringLiteral("Editor window not found or could not be created"));
        return;
    }
    auto* window = qobject_cast<QWindow*>(root);
    if (!window) {
        LOG_WARN("WindowManager", QStringLiteral("Could not get editor window"));
        return;
    }
    openAnalyticsView(Editor);
    showEditorWindow(window, contentSize, previousEditorGeometry);
}

void WindowManager::showEditorWindow(QWindow* window, const QSize& contentSize, const QRect& previousEditorGeometry)
{
    QPointer<CrossPlatformManager> platform = m_platform;
    EditorPresentation::show(window, contentSize, previousEditorGeometry, [platform](QWindow* w) {
        if (platform)
            platform->windows()->moveWindowToCurrentDesktop(w);
    });
}

void WindowManager::triggerEditorClose(bool quit)
{
    if (quit) {
        confirmQuit(false);
        return;
    }
    if (QWindow* editor = editorWindow())
        EditorPresentation::close(editor);
}

void WindowManager::destroyEditorWindow()
{
    QObject* root = m_registry.value(Editor);
    if (!root)
        return;
    closeAnalyticsView(Editor);
    root->setProperty("document", QVariant::fromValue<QObject*>(nullptr));
    if (auto* quick = qobject_cast<QQuickWindow*>(root))
        quick->releaseResources();
    if (m_performanceMode) {
        if (auto* window = qobject_cast<QWindow*>(root))
            window->hide();
        LOG_DEBUG("WindowManager", QStringLiteral("Editor window hidden (performance mode on)"));
    } else {
        m_registry.remove(Editor);
        deleteWindowLater(root);
        emit editorActiveChanged();
        LOG_DEBUG("WindowManager", QStringLiteral("Editor window scheduled for destruction"));
    }
    emit editorWindowDestroyed();
}

void WindowManager::onEditorWindowDestroyed()
{
    if (m_afterEditorClose) {
        auto action = std::exchange(m_afterEditorClose, {});
        QTimer::singleShot(0, this, std::move(action));
        return;
    }
    if (!m_pendingOpenPath.isEmpty()) {
        const QString path = std::exchange(m_pendingOpenPath, {});
        const QRect rect = std::exchange(m_pendingOpenRect, {});
        if (rect.isValid())
            openDocumentOnScreen(path, rect);
        else
            emit openDocumentRequested(path);
        return;
    }
    if (!m_pendingOpenDialogDir.isEmpty())
        openDocument(std::exchange(m_pendingOpenDialogDir, {}));
}

void WindowManager::clearPendingOpen()
{
    m_captureEditorGeometry = QRect();
    m_afterEditorClose = {};
    const QString dropped = std::exchange(m_pendingOpenPath, {});
    m_pendingOpenDialogDir.clear();
    m_pendingOpenRect = QRect();
    if (!dropped.isEmpty())
        emit pendingFileOpenDropped(dropped);
}

void WindowManager::dropPendingCapture()
{
    if (!m_afterEditorClose)
        return;
    LOG_INFO("WindowManager", QStringLiteral("The editor asks about its document: the capture that waited for it "
                                             "to close is dropped"));
    m_afterEditorClose = {};
    m_captureEditorGeometry = QRect();
}

void WindowManager::runAfterEditorClose(std::function<void()> action)
{
    clearPendingOpen();
    QWindow* editor = editorWindow();
    if (editor && editor->isVisible())
        m_captureEditorGeometry = editor->geometry();
    m_afterEditorClose = std::move(action);
    if (editor)
        EditorPresentation::close(editor);
}

QRect WindowManager::takeCaptureEditorGeometry()
{
    return std::exchange(m_captureEditorGeometry, QRect());
}

void WindowManager::closeEditorForPendingOpen()
{
    QWindow* editor = editorWindow();
    if (editor && editor->isVisible())
        EditorPresentation::close(editor);
    else
        destroyEditorWindow();
}

void WindowManager::openDocument(const QString& defaultDir)
{
    clearPendingOpen();
    Document* current = m_documentManager ? m_documentManager->currentDocument() : nullptr;
    if (current && current->isDirty() && isDocumentOpenInEditor(current)) {
        LOG_INFO("WindowManager", QStringLiteral("Current document is dirty, closing before open"));
        m_pendingOpenDialogDir = defaultDir;
        if (QWindow* editor = editorWindow())
            EditorPresentation::close(editor);
        return;
    }
    const QString startDir = defaultDir.isEmpty() ? DocumentSerializer::getDefaultCapturesDirectory() : defaultDir;
    emit blockingNativeDialogAboutToOpen();
    const QString path = chooseFileToOpen(
        tr("Open"), startDir,
        tr("All supported files (*.quillpack *.png *.jpg *.jpeg *.webp *.tiff *.tif *.gif *.bmp);;quillpack files "
           "(*.quillpack);;Image files (*.png *.jpg *.jpeg *.webp *.tiff *.tif *.gif *.bmp)"));
    emit blockingNativeDialogClosed();
    if (path.isEmpty())
        return;
    if (m_registry.value(Editor)) {
        m_pendingOpenPath = path;
        closeEditorForPendingOpen();
    } else {
        emit openDocumentRequested(path);
    }
}

void WindowManager::openFileDocument(const QString& filePath)
{
    if (filePath.isEmpty())
        return;
    clearPendingOpen();
    Document* current = m_documentManager ? m_documentManager->currentDocument() : nullptr;
    // Only the editor's own document waits for the user; a capture still being saved, or one
    // whose save failed, stays open beside the file without an editor to close.
    if (current && current->isDirty() && isDocumentOpenInEditor(current)) {
        LOG_INFO("WindowManager", QStringLiteral("Current document is dirty, closing before opening file"));
        m_pendingOpenPath = filePath;
        if (QWindow* editor = editorWindow())
            EditorPresentation::close(editor);
        return;
    }
    if (m_registry.value(Editor)) {
        m_pendingOpenPath = filePath;
        closeEditorForPendingOpen();
        return;
    }
    emit openDocumentRequested(filePath);
}

void WindowManager::openDocumentOnScreen(const QString& filePath, const QRect& screenRect)
{
    if (filePath.isEmpty())
        return;
    if (!m_documentManager) {
        LOG_WARN("WindowManager", QStringLiteral("openDocumentOnScreen: documentManager unavailable"));
        return;
    }
    clearPendingOpen();
    Document* current = m_documentManager->currentDocument();
    if (current && current->isDirty() && isDocumentOpenInEditor(current)) {
        LOG_INFO("WindowManager",
                 QStringLiteral("openDocumentOnScreen: current document is dirty, gating on save dialog"));
        m_pendingOpenPath = filePath;
        m_pendingOpenRect = screenRect;
        if (QWindow* editor = editorWindow())
            EditorPresentation::close(editor);
        return;
    }
    if (current && current->filePath() == filePath) {
        showDocumentInEditor(current, screenRect);
        return;
    }
    if (Document* loaded = m_documentManager->loadDocument(filePath))
        showDocumentInEditor(loaded, screenRect);
}

bool WindowManager::isDocumentOpenInEditor(const Document* document) const
{
    QObject* root = m_registry.value(Editor);
    auto* window = qobject_cast<QWindow*>(root);
    return document && window && window->isVisible() && root->property("document").value<QObject*>() == document;
}

void WindowManager::showCaptureFlash(Document* document, const QString& message, const QRect& screenGeometry)
{
    if (!document)
        return;
    m_flashDocument = document;
    m_flashScreenGeometry = screenGeometry;
    QPointer<Document> held(document);
    QTimer::singleShot(3000, this, [this, held] {
        if (!held || m_flashDocument != held)
            return;
        m_flashDocument = nullptr;
        m_flashScreenGeometry = QRect();
        if (m_documentManager && m_documentManager->isEligibleForAutoClose(held) && !isDocumentOpenInEditor(held))
            m_documentManager->closeDocument(held);
    });
    emit captureFlashRequested(document, message, screenGeometry);
}

void WindowManager::showCaptureNotice(const QString& message, const QRect& screenGeometry)
{
    emit captureFlashRequested(nullptr, message, screenGeometry);
}

bool WindowManager::isDocumentHeldByFlash(const Document* document) const
{
    return document && m_flashDocument && m_flashDocument.data() == document;
}

void WindowManager::closeDocumentsOfDeletedCapture(const QString& normalizedPath)
{
    if (!m_documentManager)
        return;
    const QList<Document*> open = m_documentManager->documents();
    for (Document* document : open) {
        if (normalizeFilePath(document->filePath()) == normalizedPath && !isDocumentOpenInEditor(document))
            m_documentManager->closeDocument(document);
    }
}

void WindowManager::openFlashDocumentInEditor(QObject* document)
{
    auto* doc = qobject_cast<Document*>(document);
    if (!doc)
        return;
    m_flashDocument = nullptr;
    m_flashScreenGeometry = QRect();
    showDocumentInEditor(doc, QRect());
}

void WindowManager::showDocumentLoadError(const QString& message)
{
    if (!m_documentErrorDialog) {
        m_documentErrorDialog =
            createWindowFromQml(QStringLiteral("ui/DocumentErrorDialog.qml"), QStringLiteral("DocumentError"));
        if (m_documentErrorDialog)
            m_documentErrorDialog->setParent(m_engine);
    }
    if (!m_documentErrorDialog) {
        LOG_WARN("WindowManager", QStringLiteral("Document error dialog could not be created: %1").arg(message));
        return;
    }
    m_documentErrorDialog->setProperty("message", message);
    if (auto* window = qobject_cast<QWindow*>(m_documentErrorDialog.data()))
        WindowGeometry::instance()->centerAt(window, QCursor::pos());
    QMetaObject::invokeMethod(m_documentErrorDialog, "showPrompt");
}

void WindowManager::restoreEditorZOrderAfterActivation()
{
    QWindow* editor = editorWindow();
    if (!editor || !editor->isVisible())
        return;
    QPointer<QWindow> guard(editor);
    QTimer::singleShot(200, this, [guard] {
        if (!guard || !guard->isVisible())
            return;
        linuxRestoreWindowZOrder(guard);
        LOG_DEBUG("WindowManager", QStringLiteral("Editor put back in its place among the windows"));
    });
}

// --- the preview folder -------------------------------------------------------------------

namespace {
const QString kPreviewFolderQml = QStringLiteral("ui/components/PreviewFolder.qml");
const QString kPreviewFolderName = QStringLiteral("PreviewFolder");
} // namespace

void WindowManager::prewarmPreviewFolderWindow()
{
    if (m_initialPrewarmDone) {
        LOG_DEBUG("WindowManager", QStringLiteral("Initial prewarm already ran, skipping preview folder prewarm"));
        return;
    }
    if (m_registry.value(PreviewFolder)) {
        LOG_DEBUG("WindowManager", QStringLiteral("PreviewFolder window already exists, skipping prewarm"));
        return;
    }
    LOG_DEBUG("WindowManager", QStringLiteral("Prewarming preview folder window"));
    // The folder shows unseen once as it is made, to build the warp's shaders; hidden again, it
    // gives back the graphics that showing made (the shaders stay in the caches) rather than
    // keep them until it is first dismissed.
    auto* folder = qobject_cast<QQuickWindow*>(ensureWindow(PreviewFolder, kPreviewFolderQml, kPreviewFolderName));
    if (folder && !folder->isVisible() && folder->property("_prewarmingShader").isValid()) {
        auto shown = std::make_shared<bool>(false);
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = connect(folder, &QWindow::visibleChanged, folder, [folder, shown, connection](bool visible) {
            if (visible) {
                *shown = true;
                return;
            }
            if (!*shown)
                return;
            disconnect(*connection);
            QTimer::singleShot(0, folder, [folder] {
                if (folder->isVisible())
                    return;
                releaseKeptGraphics(folder);
                QThreadPool::globalInstance()->start(sys::returnFreedMemory);
                LOG_DEBUG("WindowManager", QStringLiteral("Prewarmed preview folder's graphics released"));
            });
        });
    }
    // The start-up prewarm of the editor and the folder has run, whether or not this worked:
    // later calls create nothing ahead of need.
    m_initialPrewarmDone = true;
}

void WindowManager::notifyCaptureCompleted(QObject* document, const QRect& captureScreenGeometry,
                                           const QRect& captureSource)
{
    if (!ensureWindow(PreviewFolder, kPreviewFolderQml, kPreviewFolderName)) {
        LOG_WARN("WindowManager", QStringLiteral("notifyCaptureCompleted: preview folder window unavailable"));
        return;
    }
    emit captureCompleted(document, captureScreenGeometry, captureSource);
}

void WindowManager::togglePreviewFolder(const QString& source)
{
    auto* window = qobject_cast<QWindow*>(m_registry.value(PreviewFolder));
    if (window && window->isVisible()) {
        LOG_DEBUG("WindowManager", QStringLiteral("togglePreviewFolder: folder visible, dismissing"));
        emit hidePreviewFolderRequested(source);
        return;
    }
    showPreviewFolder();
}

void WindowManager::showPreviewFolder()
{
    if (!ensureWindow(PreviewFolder, kPreviewFolderQml, kPreviewFolderName)) {
        LOG_WARN("WindowManager", QStringLiteral("showPreviewFolder: preview folder window unavailable"));
        return;
    }
    emit showPreviewFolderRequested(QCursor::pos());
    if (QWindow* editor = editorWindow(); editor && editor->isVisible()) {
        editor->raise();
        editor->requestActivate();
        LOG_DEBUG("WindowManager", QStringLiteral("showPreviewFolder: raised editor above the folder"));
    }
    emit previewFolderRestackRequested();
}

void WindowManager::destroyPreviewFolderWindow()
{
    QObject* root = m_registry.value(PreviewFolder);
    if (!root)
        return;
    if (m_performanceMode) {
        if (auto* window = qobject_cast<QWindow*>(root))
            window->hide();
        LOG_DEBUG("WindowManager", QStringLiteral("PreviewFolder window kept alive (performance mode on)"));
        return;
    }
    if (auto* quick = qobject_cast<QQuickWindow*>(root))
        quick->releaseResources();
    m_registry.remove(PreviewFolder);
    connect(root, &QObject::destroyed, this, &WindowManager::previewFolderDestroyed);
    deleteWindowLater(root);
    LOG_DEBUG("WindowManager", QStringLiteral("PreviewFolder window scheduled for destruction"));
}

// --- the processing overlay ---------------------------------------------------------------

void WindowManager::showProcessingOverlay(const QRect& screenGeometry, const QString& message, bool cancellable)
{
    hideProcessingOverlay();
    QObject* root =
        createWindowFromQml(QStringLiteral("ui/ProcessingOverlay.qml"), QStringLiteral("ProcessingOverlay"));
    auto* window = qobject_cast<QQuickWindow*>(root);
    if (!window) {
        delete root;
        return;
    }
    m_processingOverlay = root;
    // Written as QML writes, so that the default text's binding goes and a later
    // retranslation cannot bring it back over the caller's message.
    if (!message.isEmpty())
        QQmlProperty::write(root, QStringLiteral("message"), message);
    if (cancellable) {
        root->setProperty("cancellable", true);
        if (root->metaObject()->indexOfSignal("cancelled()") >= 0)
            connect(root, SIGNAL(cancelled()), this, SIGNAL(processingOverlayCancelled()));
    }
    if (screenGeometry.isValid()) {
        const int width = root->property("width").toInt();
        const int height = root->property("height").toInt();
        root->setProperty("x", screenGeometry.left() + (screenGeometry.width() - width) / 2);
        root->setProperty("y", screenGeometry.top() + (screenGeometry.height() - height) / 2);
    }
    window->show();
    window->raise();
    // Wait for its first frame (or half a second) so that it is on screen before the work.
    QEventLoop wait;
    QTimer::singleShot(500, &wait, &QEventLoop::quit);
    connect(window, &QQuickWindow::frameSwapped, &wait, &QEventLoop::quit);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    LOG_INFO("WindowManager", QStringLiteral("Processing overlay shown"));
}

void WindowManager::setProcessingOverlayMessage(const QString& message)
{
    if (m_processingOverlay && !message.isEmpty())
        QQmlProperty::write(m_processingOverlay, QStringLiteral("message"), message);
}

void WindowManager::hideProcessingOverlay()
{
    if (!m_processingOverlay)
        return;
    if (auto* window = qobject_cast<QWindow*>(m_processingOverlay.data()))
        window->hide();
    deleteWindowLater(m_processingOverlay);
    m_processingOverlay.clear();
    LOG_INFO("WindowManager", QStringLiteral("Processing overlay hidden and scheduled for destruction"));
}

// --- the quick access panel ----------------------------------------------------------------

namespace {
const QString kQuickAccessPanelQml = QStringLiteral("ui/components/QuickAccessPanel.qml");
const QString kQuickAccessPanelName = QStringLiteral("QuickAccessPanel");

bool isVisibleWindow(QObject* root)
{
    auto* window = qobject_cast<QWindow*>(root);
    return window && window->isVisible();
}
} // namespace

bool WindowManager::preemptQuickAccessPanel()
{
    if (isVisibleWindow(m_registry.value(Capture))) {
        LOG_DEBUG("WindowManager", QStringLiteral("Quick panel trigger during capture - ignoring"));
        return true;
    }
    if (isCodeScanVisible()) {
        LOG_DEBUG("WindowManager", QStringLiteral("Quick panel trigger during code scan - ignoring"));
        return true;
    }
    if (isOnboardingVisible()) {
        LOG_DEBUG("WindowManager", QStringLiteral("Quick panel trigger during onboarding - raising onboarding"));
        raiseOnboarding();
        return true;
    }
    if (QWindow* editor = editorWindow(); editor && editor->isVisible()) {
        LOG_DEBUG("WindowManager", QStringLiteral("Quick panel trigger with editor visible - raising editor"));
        editor->raise();
        editor->requestActivate();
        return true;
    }
    return false;
}

void WindowManager::showQuickAccessPanelOrRaiseEditor()
{
    if (!preemptQuickAccessPanel())
        showQuickAccessPanel();
}

void WindowManager::toggleQuickAccessPanel()
{
    if (auto* panel = qobject_cast<QWindow*>(m_registry.value(QuickAccessPanel)); panel && panel->isVisible()) {
        panel->setVisible(false);
        return;
    }
    showQuickAccessPanelOrRaiseEditor();
}

void WindowManager::showQuickAccessPanel()
{
    if (!ensureWindow(QuickAccessPanel, kQuickAccessPanelQml, kQuickAccessPanelName)) {
        LOG_WARN("WindowManager", QStringLiteral("showQuickAccessPanel: quick panel window unavailable"));
        return;
    }
    emit showQuickAccessPanelRequested(QCursor::pos());
}

void WindowManager::hideQuickAccessPanel()
{
    if (auto* panel = qobject_cast<QWindow*>(m_registry.value(QuickAccessPanel)))
        panel->setVisible(false);
}

bool WindowManager::isQuickAccessPanelVisible() const
{
    return isVisibleWindow(m_registry.value(QuickAccessPanel));
}

// --- onboarding, settings, permissions and the first-capture prompt -------------------------

QObject* WindowManager::ensureOnboardingWindow()
{
    if (QObject* root = m_registry.value(Onboarding))
        return root;
    QObject* root = createWindowFromQml(QStringLiteral("ui/Onboarding.qml"), QStringLiteral("Onboarding"));
    if (!root)
        return nullptr;
    // The 3D stage's materials compile into many shader programs, seconds of a software
    // renderer's time at the first start; later starts link them from the cache.
    PipelineCache::keepBetweenRuns(qobject_cast<QQuickWindow*>(root), QStringLiteral("onboarding"));
    // Its materials' shaders, generated by the build.
    PipelineCache::seedGeneratedShaders(QStringLiteral(":/stage/q3dshadercache.qsbc"));
    m_registry.insert(Onboarding, root);
    LOG_DEBUG("WindowManager", QStringLiteral("Created new Onboarding window instance"));
    return root;
}

bool WindowManager::isOnboardingVisible() const
{
    return isVisibleWindow(m_registry.value(Onboarding));
}

void WindowManager::raiseOnboarding()
{
    auto* window = qobject_cast<QWindow*>(m_registry.value(Onboarding));
    if (!window)
        return;
    if (window->windowStates() & Qt::WindowMinimized)
        window->showNormal();
    if (m_platform)
        m_platform->windows()->moveWindowToCurrentDesktop(window);
    window->raise();
    window->requestActivate();
}

void WindowManager::destroyOnboardingWindow()
{
    QObject* root = m_registry.value(Onboarding);
    if (!root)
        return;
    closeAnalyticsView(Onboarding);
    if (auto* quick = qobject_cast<QQuickWindow*>(root)) {
        quick->hide();
        quick->releaseResources();
    }
    m_registry.remove(Onboarding);
    deleteWindowLater(root);
    LOG_DEBUG("WindowManager", QStringLiteral("Onboarding window scheduled for destruction"));
}

void WindowManager::showFirstCapturePrompt()
{
    if (!m_firstCapturePrompt) {
        if (!QFile::exists(QStringLiteral(":/qt/qml/com/bramblecove/components/ui/FirstCapturePrompt.qml"))) {
            LOG_INFO("WindowManager", QStringLiteral("The first-capture prompt is not part of this build"));
            return;
        }
        QObject* prompt =
            createWindowFromQml(QStringLiteral("ui/FirstCapturePrompt.qml"), QStringLiteral("FirstCapturePrompt"));
        if (!prompt)
            return;
        prompt->setParent(m_engine);
        m_firstCapturePrompt = prompt;
        if (auto* window = qobject_cast<QWindow*>(prompt)) {
            // Escape closes the prompt from anywhere while, and only while, it shows.
            auto* escape = new GlobalHotkey(QKeySequence(Qt::Key_Escape), false, window);
            connect(escape, &GlobalHotkey::activated, window, &QWindow::close);
            connect(window, &QWindow::visibleChanged, escape,
                    [escape](bool visible) { escape->setRegistered(visible); });
        }
    }
    QObject* onboarding = m_registry.value(Onboarding);
    const QPoint anchor =
        isVisibleWindow(onboarding) ? qobject_cast<QWindow*>(onboarding)->geometry().center() : QCursor::pos();
    if (auto* window = qobject_cast<QWindow*>(m_firstCapturePrompt.data()))
        WindowGeometry::instance()->centerAt(window, anchor);
    QMetaObject::invokeMethod(m_firstCapturePrompt, "showPrompt");
}

void WindowManager::closeFirstCapturePrompt()
{
    auto* window = qobject_cast<QWindow*>(m_firstCapturePrompt.data());
    if (!window || !window->isVisible())
        return;
    window->close();
    // A round trip to the display: the window is unmapped before the grab is asked for.
    QGuiApplication::sync();
}

// --- The quit --------------------------------------------------------------------------

void WindowManager::confirmQuit(bool discard)
{
    if (m_documentManager) {
        const QVariantMap status = m_documentManager->closeStatus();
        const bool busy = status.value(QStringLiteral("busy")).toBool();
        if (busy || (!discard && status.value(QStringLiteral("dirtyCount")).toInt() > 0)) {
            showQuitDialog();
            return;
        }
        if (discard && !m_documentManager->closeAllDocuments()) {
            showQuitDialog();
            return;
        }
    }
    quitNow();
}

void WindowManager::quitNow()
{
    m_quitting = true;
    hideWindowsForQuit();
    QCoreApplication::quit();
}

void WindowManager::showQuitDialog()
{
    clearPendingOpen();
    if (QObject* editor = windowRoot(Editor))
        QMetaObject::invokeMethod(editor, "dismissClosePrompt");
    if (!m_quitDialog) {
        QObject* dialog = createWindowFromQml(QStringLiteral("ui/QuitDialog.qml"), QStringLiteral("Quit"));
        if (!dialog)
            return;
        dialog->setParent(m_engine);
        m_quitDialog = dialog;
    }
    if (auto* window = qobject_cast<QWindow*>(m_quitDialog.data()))
        WindowGeometry::instance()->centerAt(window, QCursor::pos());
    QMetaObject::invokeMethod(m_quitDialog, "showPrompt");
}

void WindowManager::saveBeforeQuit(Document* document, const QString& path)
{
    if (isDocumentOpenInEditor(document))
        QMetaObject::invokeMethod(windowRoot(Editor), "saveForClose", Q_ARG(QVariant, QVariant(path)));
    else
        document->saveAsync(path);
}

QString WindowManager::askSavePath(const QString& proposed) const
{
    QFileDialog dialog(nullptr, tr("Save capture"), proposed, tr("quillpack files (*.quillpack)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.selectFile(proposed);
    // The prompt asking is kept above every window: the dialog belongs to it and stays above it,
    // or the prompt would hide the middle of the file list.
    if (auto* prompt = qobject_cast<QWindow*>(m_quitDialog.data()); prompt && prompt->isVisible()) {
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
        dialog.winId();
        if (QWindow* handle = dialog.windowHandle())
            handle->setTransientParent(prompt);
    }
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

void WindowManager::saveDocumentsForQuit()
{
    if (!m_documentManager || m_documentManager->isBusy())
        return;
    QList<QPointer<Document>> snapshot;
    for (Document* document : m_documentManager->documents())
        snapshot.append(document);
    for (const QPointer<Document>& document : std::as_const(snapshot)) {
        if (!document || !document->isDirty() || document->isSaving() || document->isCapturingThumbnail())
            continue;
        QString path;
        if (document->isImportedImage() && document->filePath().isEmpty()) {
            const QString proposed = QDir(m_saveDirectory).filePath(document->title() + QStringLiteral(".quillpack"));
            emit blockingNativeDialogAboutToOpen();
            path = askSavePath(proposed);
            emit blockingNativeDialogClosed();
            if (path.isEmpty())
                return;
            if (!document)
                continue;
        }
        saveBeforeQuit(document, path);
    }
}

void WindowManager::cancelQuit()
{
    if (m_quitting)
        return;
    m_relaunchRequested = false;
    clearPendingOpen();
}

void WindowManager::restartApplication()
{
    m_relaunchRequested = true;
    confirmQuit(false);
}

QStringList WindowManager::relaunchCommand(qint64 pid, const QString& program, const QStringList& arguments)
{
    // The values arrive as $1, $2, ...: nothing in a path or an argument becomes shell text.
    static const QString script =
        QStringLiteral("pid=$1; shift; while kill -0 \"$pid\" 2>/dev/null; do sleep 0.2; done; exec \"$@\"");
    return QStringList{QStringLiteral("-c"), script, QStringLiteral("quillora-relaunch"), QString::number(pid), program}
           + arguments;
}

void WindowManager::performRelaunchIfRequested()
{
    if (!m_relaunchRequested)
        return;
    const QString program = QCoreApplication::applicationFilePath();
    if (program.isEmpty()) {
        LOG_WARN("WindowManager", QStringLiteral("Relaunch: could not resolve the executable path; skipping"));
        return;
    }
    QProcess::startDetached(QStringLiteral("/bin/sh"), relaunchCommand(QCoreApplication::applicationPid(), program,
                                                                       QCoreApplication::arguments().mid(1)));
    LOG_INFO("WindowManager", QStringLiteral("Relaunch helper spawned; current instance exiting"));
}

QString WindowManager::sessionEndSavePath(const Document* document, QSet<QString>& chosen) const
{
    if (!document->filePath().isEmpty())
        return QString();
    QDir().mkpath(m_saveDirectory);
    // Saves of one pass run side by side: a name given to one of them is taken too.
    const QString path = DocumentSerializer::newDocumentPath(m_saveDirectory, document->title(), chosen);
    chosen.insert(path);
    return path;
}

void WindowManager::saveEverythingWithoutPrompt()
{
    if (m_quitDialog)
        QMetaObject::invokeMethod(m_quitDialog, "dismissPrompt");
    if (!m_documentManager)
        return;
    const QList<Document*> open = m_documentManager->documents();
    QSet<QString> chosen;
    for (Document* document : open) {
        if (!document->isDirty() || document->isSaving() || document->isCapturingThumbnail())
            continue;
        const QString path = sessionEndSavePath(document, chosen);
        LOG_INFO("WindowManager",
                 QStringLiteral("Saving %1 before quitting").arg(path.isEmpty() ? document->filePath() : path));
        saveBeforeQuit(document, path);
    }
}

bool WindowManager::anyDocument(bool (*test)(const Document&)) const
{
    if (!m_documentManager)
        return false;
    const QList<Document*> open = m_documentManager->documents();
    return std::any_of(open.cbegin(), open.cend(), [test](const Document* document) { return test(*document); });
}

bool WindowManager::anyDocumentSaving() const
{
    return anyDocument([](const Document& document) { return document.isSaving() || document.isCapturingThumbnail(); });
}

void WindowManager::hideWindowsForQuit()
{
    // Nothing shown is drawn again: a window left up would draw its content frame after frame
    // while the program takes it down (an editor of a thousand strokes holds each frame for
    // seconds), and the interface would answer nothing meanwhile.
    if (m_windowsHiddenForQuit)
        return;
    m_windowsHiddenForQuit = true;
    hideAllWindows();
    // The quit closes the windows still shown, and the quit dialog refuses a close (it is kept
    // for the next quit): hidden, it is not asked.
    if (auto* dialog = qobject_cast<QWindow*>(m_quitDialog.data()))
        dialog->hide();
}

bool WindowManager::anyDocumentCapturingThumbnail() const
{
    return anyDocument([](const Document& document) { return document.isCapturingThumbnail(); });
}

void WindowManager::quitSavingEverything()
{
    if (m_quitting)
        return;
    LOG_INFO("WindowManager", QStringLiteral("Quitting without a prompt: saving every unsaved document first"));
    saveEverythingWithoutPrompt();
    m_quitting = true;
    quitOnceSavesEnd(600);
}

void WindowManager::saveEverythingForSessionEnd()
{
    LOG_INFO("WindowManager", QStringLiteral("The session is ending: saving every unsaved document"));
    m_sessionEnding = true;
    saveEverythingWithoutPrompt();
    QElapsedTimer waited;
    waited.start();
    while (anyDocumentSaving() && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents, 50);
    if (anyDocumentSaving())
        LOG_ERROR("WindowManager", QStringLiteral("The session is ending while a document is still being saved"));
}

void WindowManager::quitOnceSavesEnd(int attemptsLeft)
{
    // Once no save waits on a picture of a window, the saves write from what they took: the
    // windows go, and draw nothing while the files are written.
    if (!anyDocumentCapturingThumbnail())
        hideWindowsForQuit();
    const bool saving = anyDocumentSaving();
    if (saving && attemptsLeft > 0) {
        QTimer::singleShot(50, this, [this, attemptsLeft] { quitOnceSavesEnd(attemptsLeft - 1); });
        return;
    }
    if (saving)
        LOG_ERROR("WindowManager", QStringLiteral("Quitting while a document is still being saved"));
    quitNow();
}
