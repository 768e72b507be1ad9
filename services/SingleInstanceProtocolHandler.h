#pragma once

#include "services/ProtocolCommand.h"
#include "services/SingleInstanceListener.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class QThread;

// One running instance per user. The first launch listens on a local socket in a folder only
// its user can enter ($XDG_RUNTIME_DIR/quillora), through a SingleInstanceListener on a thread of
// its own (the wire is told there); a later launch hands each document path and image path it
// was given, or its URL of the scheme, over that socket, one message a connection, waits until
// the running instance has taken or refused each and then ends. The running instance turns
// hand-overs and file-open events into fileOpenRequested, commandReceived and raiseRequested.
//
// Files are admitted up to a limit of files not yet answered (setFileLimit; fileAnswered() gives
// a file's place back once it is opened or refused): a file beyond it is refused at once, to the
// later launch that handed it over (which says so and ends with a failure) and through
// fileRefused to the running instance, so that a flood of hand-overs neither holds the
// interface nor all the memory.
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
    // A later launch of which a hand-over was refused or not acknowledged by the running
    // instance: something it was asked to open will not be opened.
    bool handOverFailed() const { return m_handOverFailed; }
    // Full path of the local socket (in the private folder).
    QString socketPath() const { return m_socketPath; }

    void setReady();
    // At most `limit` files handed over, from later launches, this launch's arguments and
    // file-open events, wait to be answered at once; unbounded until set.
    void setFileLimit(int limit);
    // One of the files given by fileOpenRequested has been opened, refused or given up.
    void fileAnswered();
    bool eventFilter(QObject* watched, QEvent* event) override;
    ProtocolCommand parseUrl(const QString& text) const;

    // Call before the application object is made, with main's arguments: a relative file name
    // that reads as an option of Qt's own ("-qmljsdebugger=…", "-style=…") and names an existing
    // document or picture is given to the application as "./name", so that Qt does not take it
    // for the option and the file opens. Other arguments are left as they are.
    static void shieldFileArguments(int argc, char** argv);

    // The private folder of the local socket: $XDG_RUNTIME_DIR/quillora, or a folder of the
    // user's own in the temporary location when that variable is unset. Created with
    // user-only access; empty when it exists but is not a folder owned by this user.
    static QString socketFolder();

signals:
    void commandReceived(ProtocolCommand command);
    void raiseRequested();
    void fileOpenRequested(QString filePath);
    // A file beyond the limit of files waiting, not opened.
    void fileRefused(QString filePath);

private:
    struct FileSlots;
    enum class HandOver { Unreachable, Taken, Refused, Failed };

    HandOver handOver(const QString& message);
    void listen();
    void handleMessage(const QString& text);
    // Gives a file from this process (an argument, a file-open event) its place, or refuses it.
    void offerFile(const QString& file);
    void refuseFile(const QString& file);
    static bool isFilePath(const QString& text);
    bool isSchemeUrl(const QString& text) const;

    QString m_serverName;
    QString m_scheme;
    QString m_socketPath;
    QThread* m_listenerThread = nullptr;
    bool m_primary = false;
    bool m_handOverFailed = false;
    bool m_ready = false;
    QList<ProtocolCommand> m_pendingCommands;
    QStringList m_pendingFiles;
    // Shared with the listener's thread.
    std::shared_ptr<FileSlots> m_fileSlots;
};
