#pragma once
// One artboard instance of a parsed file and what the view asks of it: size, the names and
// facts of its timelines and state machines, the state-machine graph QML walks, view-model
// binding, text runs, and the keys, typed text and focus moves it takes through the focus of
// the state machine playing it. Not thread-aware: the view uses it
// from one thread at a time (render thread inside synchronisation, GUI thread outside it).

#include "rive/runtime/ArtboardInstance.h"
#include "rive/runtime/LinearAnimationInstance.h"

#include <QObject>
#include <QSizeF>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class RiveStateMachine;

class RiveArtboard : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(double width READ width CONSTANT)
    Q_PROPERTY(double height READ height CONSTANT)
    Q_PROPERTY(QStringList stateMachineNames READ stateMachineNames CONSTANT)

public:
    RiveArtboard(std::unique_ptr<rive::ArtboardInstance> artboard, QString name, QObject* parent);
    ~RiveArtboard() override;

    QString name() const { return m_name; }
    double width() const;
    double height() const;
    void setSize(const QSizeF& size);
    void resetSize();
    rive::ArtboardInstance* raw() const { return m_artboard.get(); }

    QStringList stateMachineNames() const;
    QStringList animationNames() const;
    double animationDuration(const QString& name) const;
    bool animationLoops(const QString& name) const;
    QVariantMap stateMachineGraph(const QString& name) const;

    std::unique_ptr<rive::LinearAnimationInstance> createAnimation(const QString& name) const;
    RiveStateMachine* createStateMachine(const QString& name) const;

    Q_INVOKABLE bool setTextRun(const QString& name, const QString& value);
    Q_INVOKABLE bool setTextRunAtPath(const QString& name, const QString& value, const QString& path);

    bool keyInput(int key, int modifiers, bool pressed, bool autoRepeat);
    bool textInput(const QString& text);
    bool focusNext();
    bool focusPrevious();
    bool focusLeft();
    bool focusRight();
    bool focusUp();
    bool focusDown();
    // Whether the focused element has keyboard or text-input listeners (a field being edited).
    bool expectsKeyboardInput() const;

    void bindViewModelInstance(rive::rcp<rive::ViewModelInstance> instance);

private:
    const rive::LinearAnimation* animationDefinition(const QString& name) const;
    rive::FocusManager* focusManager() const;

    std::unique_ptr<rive::ArtboardInstance> m_artboard;
    QString m_name;
};
