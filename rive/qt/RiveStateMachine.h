#pragma once
// A running state machine of the view's artboard. The view advances it on the render thread
// (inside synchronisation) and sends it pointer input from the GUI thread; after each advance
// it reports the runtime's state changes and the timeline now playing as Qt signals, emitted
// on the GUI thread (the properties read what was last handed over there).

#include "rive/runtime/StateMachineInstance.h"

#include <QObject>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

#include <memory>

class RiveStateMachine : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Reached through RiveView.stateMachine")
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(double currentStateTime READ currentStateTime NOTIFY currentStateTimeChanged)
    Q_PROPERTY(QString currentStateTimeline READ currentStateTimeline NOTIFY currentStateTimelineChanged)

public:
    enum HitResult { None = 0, Hit = 1, HitOpaque = 2 };
    Q_ENUM(HitResult)

    RiveStateMachine(std::unique_ptr<rive::StateMachineInstance> instance, QObject* parent);
    ~RiveStateMachine() override;

    QString name() const;
    double currentStateTime() const { return m_currentStateTime; }
    QString currentStateTimeline() const { return m_currentStateTimeline; }
    rive::StateMachineInstance* raw() const { return m_instance.get(); }

    Q_INVOKABLE HitResult pointerDown(const QPointF& pos, int pointerId = 0);
    Q_INVOKABLE HitResult pointerMove(const QPointF& pos, int pointerId = 0);
    Q_INVOKABLE HitResult pointerUp(const QPointF& pos, int pointerId = 0);
    Q_INVOKABLE HitResult pointerExit(const QPointF& pos, int pointerId = 0);

    // Advances by the elapsed seconds and applies the result; true while the machine has work.
    bool advance(float seconds);
    void bindViewModelInstance(rive::rcp<rive::ViewModelInstance> instance);

signals:
    void stateChanged(const QString& layerName, const QString& stateName);
    void currentStateTimeChanged();
    void currentStateTimelineChanged();

private:
    void drainStateChanges();
    void publishCurrentState();
    void showCurrentState(const QString& timeline, double time);

    std::unique_ptr<rive::StateMachineInstance> m_instance;
    // GUI thread: what the properties read.
    double m_currentStateTime = 0.0;
    QString m_currentStateTimeline;
    // Render thread: what the last advance found playing.
    double m_playedTime = 0.0;
    QString m_playedTimeline;
};
