#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// Which capture is under way and how far it has come. Each capture has a generation; work that
// may run late remembers the generation it was scheduled for and acts only while
// accepts(generation) holds, so a callback of a finished or cancelled capture never touches the
// next one. GUI thread only.
class CaptureLifecycle : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the capture application")
    Q_PROPERTY(Phase phase READ phase NOTIFY changed)
    Q_PROPERTY(qulonglong generation READ generation NOTIFY changed)
    Q_PROPERTY(bool active READ isActive NOTIFY changed)

public:
    enum Phase { Idle, Choosing, Dragging, Countdown, Scrolling, Committing, Completed, Canceled };
    Q_ENUM(Phase)

    explicit CaptureLifecycle(QObject* parent = nullptr);

    Phase phase() const { return m_phase; }
    qulonglong generation() const { return m_generation; }
    bool isActive() const;

    // Cancels what runs, then starts the next capture for owner (Idle for a null owner).
    qulonglong begin(QObject* owner);
    Q_INVOKABLE bool accepts(qulonglong generation) const;
    Q_INVOKABLE bool transition(qulonglong generation, CaptureLifecycle::Phase phase);
    bool complete(QObject* owner);
    // What the running capture belongs to (its document), or null.
    QObject* owner() const { return m_owner.data(); }
    // Cancels a capture left active although the overlay is gone and nothing works on it.
    bool cancelIfAbandoned(bool overlayVisible, bool captureBusy);

public slots:
    void cancel();
    void activeSpaceChanged();

signals:
    void changed();
    void refreshRequested(qulonglong generation);
    void cancellationRequested(QObject* document);

private:
    static bool allowed(Phase from, Phase to);
    static QString phaseName(Phase phase);

    QPointer<QObject> m_owner;
    Phase m_phase = Idle;
    qulonglong m_generation = 0;
};
