#include "windows/OnboardingFrames.h"

#include "core/Logger.h"
#include "windows/StagePrimer.h"

#include <QEvent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <dlfcn.h>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <memory>

namespace {

std::int64_t steadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Qt's internal screen-change event of a window (QEvent::ScreenChangeInternal).
constexpr int ScreenChangeInternalEvent = 216;

// Connects `signal` of `sender` to `handler` for its first emission only: the shot belongs to
// this connection, so every new window set gets one of its own.
template <typename Sender, typename Signal, typename Handler>
void connectOnce(Sender* sender, Signal signal, QObject* context, Handler handler)
{
    auto fired = std::make_shared<bool>(false);
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(sender, signal, context, [fired, connection, handler] {
        if (*fired)
            return;
        *fired = true;
        QObject::disconnect(*connection);
        handler();
    });
}

// The 3D renderer of this Qt keeps, from the first window that ever draws a mesh with integer
// joint indices, a reference into that window's render context, and reads it again whenever
// any later window draws such a mesh: once the first window is gone, reopening the onboarding
// would crash. So before the first onboarding window draws its robot, the stage module draws
// one frame with such a mesh offscreen, by a render context that lives as long as the process
// (windows/StagePrimer.cpp). The module holds the code that needs the 3D library, which the
// process then loads at the first onboarding rather than at start.
void primeJointRenderer(QQmlEngine* engine)
{
    static bool primed = false;
    if (primed || !engine)
        return;
    primed = true;
    // dlopen is called from here, so that the program's own library path finds the module.
    void* module = dlopen(QUILLORA_STAGE_MODULE, RTLD_NOW | RTLD_LOCAL);
    auto prime = module ? reinterpret_cast<void (*)(QQmlEngine*)>(dlsym(module, QUILLORA_STAGE_PRIMER_ENTRY)) : nullptr;
    if (!prime) {
        LOG_ERROR("OnboardingFrames",
                  QStringLiteral("The 3D stage module could not be loaded: %1").arg(QString::fromLocal8Bit(dlerror())));
        return;
    }
    prime(engine);
}

} // namespace

OnboardingFrames::OnboardingFrames(QObject* parent)
    : QObject(parent)
{
}

OnboardingFrames::~OnboardingFrames()
{
    disconnectAnchor();
    if (m_window)
        m_window->removeEventFilter(this);
}

void OnboardingFrames::setWindow(QQuickWindow* window)
{
    if (window == m_window)
        return;
    if (m_window) {
        m_window->removeEventFilter(this);
        disconnect(m_window, nullptr, this, nullptr);
    }
    m_window = window;
    m_requestedTicket.store(0);
    if (window)
        primeJointRenderer(qmlEngine(this));
    if (window) {
        window->installEventFilter(this);
        connect(window, &QQuickWindow::beforeSynchronizing, this, [this] { beginFrame(); }, Qt::DirectConnection);
        connect(window, &QQuickWindow::afterRendering, this, [this] { endRendering(); }, Qt::DirectConnection);
        connect(window, &QQuickWindow::afterFrameEnd, this, [this] { endFrame(); }, Qt::DirectConnection);
        connectOnce(window, &QQuickWindow::frameSwapped, this, [this] {
            reposition();
            emit shellPresented();
        });
        connect(window, &QWindow::screenChanged, this, &OnboardingFrames::reposition);
        connect(window, &QWindow::activeChanged, this, &OnboardingFrames::reposition);
    }
    emit windowChanged();
}

void OnboardingFrames::setIndicator(QQuickWindow* indicator)
{
    if (indicator == m_indicator)
        return;
    if (m_indicator)
        disconnect(m_indicator, nullptr, this, nullptr);
    m_indicator = indicator;
    if (indicator) {
        connectOnce(indicator, &QQuickWindow::frameSwapped, this, [this] { emit indicatorPresented(); });
        connect(indicator, &QWindow::widthChanged, this, &OnboardingFrames::reposition);
        connect(indicator, &QWindow::heightChanged, this, &OnboardingFrames::reposition);
        connect(indicator, &QWindow::visibleChanged, this, &OnboardingFrames::reposition);
    }
    reposition();
    emit indicatorChanged();
}

void OnboardingFrames::setAnchor(QQuickItem* anchor)
{
    disconnectAnchor();
    m_anchor = anchor;
    // A move of any ancestor moves the anchor on the screen too.
    for (QQuickItem* item = anchor; item; item = item->parentItem()) {
        m_anchorConnections << connect(item, &QQuickItem::xChanged, this, &OnboardingFrames::reposition)
                            << connect(item, &QQuickItem::yChanged, this, &OnboardingFrames::reposition)
                            << connect(item, &QQuickItem::widthChanged, this, &OnboardingFrames::reposition)
                            << connect(item, &QQuickItem::heightChanged, this, &OnboardingFrames::reposition);
    }
    reposition();
    emit anchorChanged();
}

void OnboardingFrames::disconnectAnchor()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_anchorConnections))
        disconnect(connection);
    m_anchorConnections.clear();
}

bool OnboardingFrames::eventFilter(QObject* watched, QEvent* event)
{
    switch (static_cast<int>(event->type())) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Expose:
    case ScreenChangeInternalEvent:
    case QEvent::DevicePixelRatioChange:
        // Once now and once when the window system has settled the window.
        reposition();
        QTimer::singleShot(0, this, &OnboardingFrames::reposition);
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

void OnboardingFrames::reposition()
{
    if (!m_window || !m_indicator || !m_anchor)
        return;
    const QPointF centre = m_anchor->mapToGlobal(QPointF(m_anchor->width() * 0.5, m_anchor->height() * 0.5));
    const int x = static_cast<int>(std::round(centre.x() - m_indicator->width() * 0.5));
    const int y = static_cast<int>(std::round(centre.y() - m_indicator->height() * 0.5));
    m_indicator->setPosition(x, y);
    if (m_window->isActive() && m_indicator->isVisible())
        m_indicator->raise();
}

void OnboardingFrames::requestFrame(int ticket)
{
    m_requestedTicket.store(ticket);
    if (m_window)
        m_window->update();
}

void OnboardingFrames::beginFrame()
{
    m_frameTicket = m_requestedTicket.exchange(0);
    m_syncStartNs = steadyNowNs();
}

void OnboardingFrames::endRendering()
{
    m_workMs = static_cast<double>(steadyNowNs() - m_syncStartNs) / 1'000'000.0;
}

void OnboardingFrames::endFrame()
{
    if (m_frameTicket == 0)
        return;
    const int ticket = m_frameTicket;
    const double workMs = m_workMs;
    m_frameTicket = 0;
    QMetaObject::invokeMethod(this, [this, ticket, workMs] { emit frameCompleted(ticket, workMs); },
                              Qt::QueuedConnection);
}

QUrl OnboardingFrames::meshSource(QObject* model) const
{
    if (!model)
        return {};
    const QUrl source = model->property("source").toUrl();
    if (source.toString().startsWith(QLatin1Char('#')))
        return source;
    if (QQmlContext* context = qmlContext(model))
        return context->resolvedUrl(source);
    return source;
}
