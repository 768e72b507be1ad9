#pragma once

#include "services/ProtocolCommand.h"
#include "services/SingleInstanceListener.h"

#include <QList>
#include <QObject>
#include <QString>

class QThread;

// One running instance per user. The first launch listens on a local socket in a folder only
// its user can enter ($XDG_RUNTIME_DIR/quillora), through a SingleInstanceListener on a thread of
// its own (the wire is told there); a later launch hands its document path, image path or URL of
// the scheme over that socket, waits until the running instance has the whole message and then
// ends. The running instance turns hand-overs and file-open events into fileOpenRequested,
// commandReceived and raiseRequested.
//
// GUI thread only (the listener's thread hands its messages over queued).
class SingleInstanceProtocolHandler : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxMessageBytes = SingleInstanceListener::kMaxMessageBytes;

    SingleInstanceProtocolHandler(const QString& serverName, const QString& scheme, QObject* parent = nullptr);
    ~SingleInstanceProtocolHandler() override;

    bool isPrimary() const { return m_primary; }
    // A later launch whose hand-over the running instance did not acknowledge: what it was
    // asked to open has not arrived anywhere.
    bool handOverFailed() const { return m_handOverFailed; }
    // Full path of the local socket (in the private folder).
    QString socketPath() const { return m_socketPath; }

    void setReady();
    bool eventFilter(QObject* watched, QEvent* event) override;
    ProtocolCommand parseUrl(const QString& text) const;

    // The private folder of the local socket: $XDG_RUNTIME_DIR/quillora, or a folder of the
    // user's own in the temporary location when that variable is unset. Created with
    // user-only access; empty when it exists but is not a folder owned by this user.
    static QString socketFolder();

signals:
    void commandReceived(ProtocolCommand command);
    void raiseRequested();
    void fileOpenRequested(QString filePath);

private:
    void listen();
    void handleMessage(const QString& text);
    bool isFilePath(const QString& text) const;

    QString m_serverName;
    QString m_scheme;
    QString m_socketPath;
    QThread* m_listenerThread = nullptr;
    bool m_primary = false;
    bool m_handOverFailed = false;
    bool m_ready = false;
    QList<ProtocolCommand> m_pendingCommands;
    QStringList m_pendingFiles;
};
