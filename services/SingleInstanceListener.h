#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;

// The running instance's end of the single-instance socket, on a thread of its own: a later
// launch's hand-over is read and acknowledged while the GUI thread is busy (a document opening,
// a capture being saved), so that the launch never reports as lost what the running instance
// then opens. Each hand-over is passed on by messageReceived, queued to whoever listens; an empty
// text is a later launch that connected and left without a message.
//
// On the wire a hand-over is a 4-byte big-endian length and that many bytes of UTF-8 (at most
// kMaxMessageBytes); the answer is one byte, sent once the whole message is read: the
// acknowledgement when the message is taken, the refusal when the admission the listener was
// made with turns it down (it then goes no further than messageRefused); the connection is then
// closed. At most kMaxUnfinishedPeers peers may be unfinished at once
// (connected without a whole message yet): a newcomer beyond them drops the oldest, so that no
// number of silent peers keeps a later launch out, and a peer silent for a few seconds is dropped.
//
// Created on any thread and moved to its own; listen() and everything after it run there.
class SingleInstanceListener : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxMessageBytes = 64 * 1024;
    static constexpr char kAcknowledgement = 0x06;
    static constexpr char kRefusal = 0x15;
    static constexpr int kMaxUnfinishedPeers = 8;
    static constexpr int kSilentPeerTimeoutMs = 5000;

    // Whether a whole message is taken, asked on the listener's thread as each one is read.
    using Admission = std::function<bool(const QString& text)>;

    explicit SingleInstanceListener(const QString& socketPath, Admission admission = {});
    ~SingleInstanceListener() override;

    // Listens on the socket path, removing a stale socket of a crashed instance first.
    void listen();

signals:
    void messageReceived(const QString& text);
    void messageRefused(const QString& text);

private:
    struct Peer;

    void acceptConnection(QLocalSocket* socket);
    void readMessage(const std::shared_ptr<Peer>& peer);
    // Marks the peer's hand-over finished, whichever way it ended; false when it already was.
    bool finish(Peer& peer);

    QString m_socketPath;
    Admission m_admission;
    QLocalServer* m_server = nullptr;
    // The unfinished peers, oldest first.
    QList<std::shared_ptr<Peer>> m_unfinished;
};
