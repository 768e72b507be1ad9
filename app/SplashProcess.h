#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>

class QProcess;

// The start-up splash drawn by a process of its own (this executable run with kSplashFlag),
// so that the tray process never loads a graphics driver for it: the splash's scene graph, its
// software renderer and their libraries live and end with that process, and the tray process
// stays without a graphics context until a window of its own is shown.
//
// This object stands in for the splash's root window where the start-up sequence and the
// window manager hold it: `ready` and dismiss() go to the splash process, and dismissed() comes
// when the splash has faded out (or could not be shown: what waits for it goes on). The
// splash's window is left out of captures while it is up.
//
// GUI thread.
class SplashProcess : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool ready READ isReady WRITE setReady)

public:
    explicit SplashProcess(QObject* parent = nullptr);
    ~SplashProcess() override;

    bool isReady() const { return m_ready; }
    void setReady(bool ready);

    // Starts the splash process, which shows the splash centred on the first screen.
    Q_INVOKABLE void showCentered();
    Q_INVOKABLE void dismiss();

signals:
    void dismissed();

private:
    void send(const QByteArray& line);
    void readReplies();
    void finish();

    QPointer<QProcess> m_process;
    QByteArray m_replies;
    quint64 m_windowId = 0;
    bool m_ready = false;
    bool m_finished = false;
};

// The argument that makes this executable the splash process.
inline constexpr char kSplashFlag[] = "--startup-splash";

// The splash process's own event loop: shows the splash and answers the lines the application
// writes to its standard input ("ready", "dismiss"; its end dismisses the splash at once), and
// writes "window ID" once shown and "dismissed" once gone to its standard output. Call it with
// the application object made and the fonts loaded.
int runSplashProcess();
