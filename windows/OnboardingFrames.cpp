#include "windows/OnboardingFrames.h"

#include <QEvent>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuick3DGeometry>
#include <QQuickItem>
#include <QQuickRenderControl>
#include <QQuickRenderTarget>
#include <QQuickWindow>
#include <QTimer>
#include <rhi/qrhi.h>

#include <chrono>
#include <cstddef>
#include <cmath>
#include <memory>

namespace {

std::int64_t steadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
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

// One triangle whose joint indices are integers, as the robot's skinned hands carry them.
class IntegerJointTriangle : public QQuick3DGeometry
{
public:
    IntegerJointTriangle()
    {
        struct Vertex
        {
            float position[3];
            qint32 joints[4];
            float weights[4];
        };
        const Vertex vertices[3] = {{{0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}},
                                    {{1, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}},
                                    {{0, 1, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}}};
        setVertexData(QByteArray(reinterpret_cast<const char*>(vertices), sizeof(vertices)));
        setStride(sizeof(Vertex));
        setPrimitiveType(PrimitiveType::Triangles);
        setBounds(QVector3D(0, 0, 0), QVector3D(1, 1, 0));
        addAttribute(Attribute::PositionSemantic, offsetof(Vertex, position), Attribute::F32Type);
        addAttribute(Attribute::JointSemantic, offsetof(Vertex, joints), Attribute::I32Type);
        addAttribute(Attribute::WeightSemantic, offsetof(Vertex, weights), Attribute::F32Type);
    }
};

// The 3D renderer of this Qt keeps, from the first window that ever draws a mesh with integer
// joint indices, a reference into that window's render context, and reads it again whenever
// any later window draws such a mesh: once the first window is gone, reopening the onboarding
// would crash. So before the first onboarding window draws its robot, one frame with such a
// mesh is drawn offscreen here, by a render context that lives as long as the process.
class JointRendererPrimer
{
public:
    static void ensure(QQmlEngine* engine)
    {
        static JointRendererPrimer* primer = nullptr;
        if (primer || !engine)
            return;
        primer = new JointRendererPrimer(engine);
    }

private:
    explicit JointRendererPrimer(QQmlEngine* engine)
    {
        m_window = new QQuickWindow(&m_control);
        m_window->resize(8, 8);
        if (!m_control.initialize())
            return;
        QRhi* rhi = m_control.rhi();
        if (!rhi)
            return;
        m_texture = rhi->newTexture(QRhiTexture::RGBA8, QSize(8, 8), 1, QRhiTexture::RenderTarget);
        m_texture->create();
        m_depth = rhi->newRenderBuffer(QRhiRenderBuffer::DepthStencil, QSize(8, 8));
        m_depth->create();
        QRhiTextureRenderTargetDescription description{QRhiColorAttachment(m_texture)};
        description.setDepthStencilBuffer(m_depth);
        m_target = rhi->newTextureRenderTarget(description);
        m_pass = m_target->newCompatibleRenderPassDescriptor();
        m_target->setRenderPassDescriptor(m_pass);
        m_target->create();
        m_window->setRenderTarget(QQuickRenderTarget::fromRhiRenderTarget(m_target));

        QQmlComponent component(engine);
        component.setData(R"(
import QtQuick
import QtQuick3D
View3D {
    width: 8; height: 8
    property alias model: model
    environment: SceneEnvironment { backgroundMode: SceneEnvironment.Color }
    PerspectiveCamera { z: 5 }
    Model { id: model; materials: PrincipledMaterial {} }
})", QUrl());
        m_view = qobject_cast<QQuickItem*>(component.create());
        if (!m_view)
            return;
        m_geometry = new IntegerJointTriangle;
        m_geometry->setParent(m_view);
        if (QObject* model = m_view->property("model").value<QObject*>())
            model->setProperty("geometry", QVariant::fromValue(static_cast<QQuick3DGeometry*>(m_geometry)));
        m_view->setParentItem(m_window->contentItem());
        m_control.polishItems();
        m_control.beginFrame();
        m_control.sync();
        m_control.render();
        m_control.endFrame();
    }

    QQuickRenderControl m_control;
    QQuickWindow* m_window = nullptr;
    QQuickItem* m_view = nullptr;
    QQuick3DGeometry* m_geometry = nullptr;
    QRhiTexture* m_texture = nullptr;
    QRhiRenderBuffer* m_depth = nullptr;
    QRhiTextureRenderTarget* m_target = nullptr;
    QRhiRenderPassDescriptor* m_pass = nullptr;
};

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
        JointRendererPrimer::ensure(qmlEngine(this));
    if (window) {
        window->installEventFilter(this);
        connect(window, &QQuickWindow::beforeSynchronizing, this, [this] { beginFrame(); },
                Qt::DirectConnection);
        connect(window, &QQuickWindow::afterRendering, this, [this] { endRendering(); },
                Qt::DirectConnection);
        connect(window, &QQuickWindow::afterFrameEnd, this, [this] { endFrame(); },
                Qt::DirectConnection);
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
    default:
        break;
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
