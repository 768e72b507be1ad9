#pragma once

#include "platform/sys/InputPanelHost.h"

#include <QSet>

#include <xcb/xcb.h>

#include <memory>

namespace sys {

class X11Connection;
class X11EventReader;

// Input-only, override-redirect windows over the screens on a private connection whose events
// are read on the GUI thread through a socket notifier; the pointer grab is made on the same
// connection, so every pointer event of the grab arrives here.
class X11InputPanels : public InputPanelHost
{
public:
    explicit X11InputPanels(std::unique_ptr<X11Connection> connection);
    ~X11InputPanels() override;

    bool available() const override { return m_x != nullptr; }
    quint64 createPanel(const QRect& nativeRect) override;
    void closePanel(quint64 panel) override;
    bool isOnActiveDesktop(quint64 panel) const override;
    void setCaptureCursor(const QImage& argbDevicePixels, const QPoint& hotSpot) override;

    quint32 connectionToken() override;
    qint32 isCaptured(quint32 token, bool* captured) override;
    qint32 setCapture(quint32 token, quint32 window, quint32 mask, quint32 flags) override;

private:
    void readEvents();

    std::unique_ptr<X11Connection> m_x;
    std::unique_ptr<X11EventReader> m_reader;
    QSet<quint64> m_panels;
    xcb_cursor_t m_cursor = XCB_NONE;
    std::atomic<bool> m_grabbed{false};
};

} // namespace sys
