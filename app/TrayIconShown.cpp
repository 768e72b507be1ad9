#include "app/TrayIconShown.h"

#include "core/Logger.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace {

// Qt draws an XEmbed tray icon in a top-level widget of this class; the tray host embeds it.
constexpr char kTrayIconWidgetClass[] = "QSystemTrayIconSys";

QWidget* trayIconWidget()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qstrcmp(widget->metaObject()->className(), kTrayIconWidgetClass) == 0)
            return widget;
    }
    return nullptr;
}

// Runs its action after the first paint of the watched widget has returned, or at the timeout.
class FirstPaint : public QObject
{
public:
    FirstPaint(QWidget* widget, QObject* context, int timeoutMs, std::function<void()> then)
        : m_context(context)
        , m_then(std::move(then))
    {
        widget->installEventFilter(this);
        m_timeout.setSingleShot(true);
        connect(&m_timeout, &QTimer::timeout, this, [this] {
            LOG_DEBUG("Main", QStringLiteral("The tray icon was not drawn in time; going on"));
            finish();
        });
        m_timeout.start(timeoutMs);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            watched->removeEventFilter(this);
            m_timeout.stop();
            QTimer::singleShot(0, this, [this] {
                LOG_DEBUG("Main", QStringLiteral("Tray icon drawn"));
                finish();
            });
        }
        return false;
    }

private:
    void finish()
    {
        m_timeout.stop();
        const std::function<void()> then = std::exchange(m_then, {});
        if (then && m_context)
            then();
        deleteLater();
    }

    QPointer<QObject> m_context;
    std::function<void()> m_then;
    QTimer m_timeout;
    bool m_painted = false;
};

} // namespace

void whenTrayIconShown(QObject* context, int timeoutMs, std::function<void()> then)
{
    QWidget* widget = qobject_cast<QApplication*>(QCoreApplication::instance()) ? trayIconWidget() : nullptr;
    if (!widget || widget->isHidden()) {
        QTimer::singleShot(0, context, std::move(then));
        return;
    }
    // A tray icon that goes before it is drawn leaves the timeout to end the wait.
    auto* watcher = new FirstPaint(widget, context, timeoutMs, std::move(then));
    watcher->setParent(context);
}
