#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

class QMenu;
class QWindow;

Q_MOC_INCLUDE(<QWindow>)

// Shares one file through a picker anchored at a point beside a window (the QML singleton
// `ShareManager`; the export actions make one per share). The picker lists the desktop's
// applications that open the file's type and "Email" when a mail composer is installed; the
// chosen one is started with the file and `shareCompleted` carries its title, a start that
// fails gives `shareFailed`, and closing the picker without a choice gives `shareCancelled`.
// A second request replaces the first, which then reports nothing; so does destroying the
// manager. Failures found when a request is made are reported during the call.
//
// GUI thread only.
class ShareManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isShareAvailable READ isShareAvailable CONSTANT)

public:
    explicit ShareManager(QObject* parent = nullptr);
    ~ShareManager() override;

    bool isShareAvailable() const { return true; }
    // The anchor is in global screen coordinates (logical pixels).
    Q_INVOKABLE void showSharePanel(const QString& filePath, QWindow* window, const QPoint& anchorPoint);

signals:
    void shareCompleted(const QString& service);
    void shareCancelled();
    void shareFailed(const QString& error);

private:
    void showPicker(const QString& filePath, QWindow* window, const QPoint& anchorPoint);
    void detach();

    QPointer<QMenu> m_picker;
    quint64 m_request = 0;
};
