/*
 * Wraps one runtime artboard instance for the Qt side, turning its names, sizes and state machines
 * into Qt types and passing edits, keys and focus moves down to it. The instance may be null, so
 * the methods that use it check it first and answer with zero, an empty value, null or false.
 * Playback objects are made here but handed to the caller. Input reaches the runtime through the
 * focus manager, which is fetched anew for each call.
 */
#include "rive/qt/RiveArtboard.h"

#include "rive/qt/RiveKeyMap.h"
#include "rive/qt/RiveStateMachine.h"
#include "rive/runtime/StateMachineInstance.h"

RiveArtboard::RiveArtboard(std::unique_ptr<rive::ArtboardInstance> artboard, QString name, QObject* parent)
    : QObject(parent)
    , m_artboard(std::move(artboard))
    , m_name(std::move(name))
{
}

RiveArtboard::~RiveArtboard()
{
    // Children may refer to the instance; they go before it.
    qDeleteAll(children());
}

double RiveArtboard::width() const
{
    return m_artboard ? m_artboard->width() : 0.0;
}
double RiveArtboard::height() const
{
    return m_artboard ? m_artboard->height() : 0.0;
}

void RiveArtboard::setSize(const QSizeF& size)
{
    // A negative width or height drops the whole request, so one bad side never changes the other;
    // zero is passed on.
    if (!m_artboard || size.width() < 0 || size.height() < 0)
        return;
    m_artboard->width(float(size.width()));
    m_artboard->height(float(size.height()));
}

void RiveArtboard::resetSize()
{
    if (!m_artboard)
        return;
    m_artboard->width(m_artboard->originalWidth());
    m_artboard->height(m_artboard->originalHeight());
}

QStringList RiveArtboard::stateMachineNames() const
{
    QStringList names;
    for (size_t i = 0; m_artboard && i < m_artboard->stateMachineCount(); ++i)
        names << QString::fromStdString(m_artboard->stateMachineNameAt(i));
    return names;
}

QStringList RiveArtboard::animationNames() const
{
    QStringList names;
    for (size_t i = 0; m_artboard && i < m_artboard->animationCount(); ++i)
        names << QString::fromStdString(m_artboard->animationNameAt(i));
    return names;
}

const rive::LinearAnimation* RiveArtboard::animationDefinition(const QString& name) const
{
    // An empty name finds nothing here, unlike in createAnimation, where it picks the first
    // animation.
    if (!m_artboard || name.isEmpty())
        return nullptr;
    const std::string wanted = name.toStdString();
    for (size_t i = 0; i < m_artboard->animationCount(); ++i)
        if (m_artboard->animationNameAt(i) == wanted) {
            // animationAt makes an instance only to reach its definition. The instance dies on
            // return, so the pointer handed back relies on the definition being owned elsewhere.
            // With duplicate names the first match wins.
            std::unique_ptr<rive::LinearAnimationInstance> instance = m_artboard->animationAt(i);
            return instance ? instance->animation() : nullptr;
        }
    return nullptr;
}

double RiveArtboard::animationDuration(const QString& name) const
{
    const rive::LinearAnimation* animation = animationDefinition(name);
    return animation ? animation->durationSeconds() : 0.0;
}

bool RiveArtboard::animationLoops(const QString& name) const
{
    const rive::LinearAnimation* animation = animationDefinition(name);
    return animation && (animation->loop == rive::Loop::loop || animation->loop == rive::Loop::pingPong);
}

// Describes the first layer of a state machine; an unknown name or a machine without layers gives
// an empty map. Take the states entry, idle and run, with the entry leading to idle: "states" is
// "", idle, run, "entry" is idle, and the entry's transition goes from "" to idle.
QVariantMap RiveArtboard::stateMachineGraph(const QString& name) const
{
    QVariantMap graph;
    if (!m_artboard || m_artboard->stateMachineCount() == 0)
        return graph;
    size_t index = 0;
    if (!name.isEmpty()) {
        const std::string wanted = name.toStdString();
        // The count itself stands for not found, since valid indices end one below it.
        index = m_artboard->stateMachineCount();
        for (size_t i = 0; i < m_artboard->stateMachineCount(); ++i)
            if (m_artboard->stateMachineNameAt(i) == wanted) {
                index = i;
                break;
            }
        if (index == m_artboard->stateMachineCount())
            return graph;
    }
    const rive::StateMachine* machine = m_artboard->stateMachine(index);
    if (!machine || machine->layers.empty())
        return graph;
    const rive::StateMachineLayerDef& layer = machine->layers[0];

    auto stateName = [&](uint32_t state) -> QString {
        if (state >= layer.states.size())
            return QString();
        const rive::LayerStateDef& def = layer.states[state];
        // Only animation states have a name, that of the animation they play; the range check
        // keeps a bad id away from animationNameAt.
        if (def.type != rive::type::AnimationState || def.animationId >= m_artboard->animationCount())
            return QString();
        return QString::fromStdString(m_artboard->animationNameAt(def.animationId));
    };

    QStringList states;
    // Nameless states keep an empty slot, so a position in the list equals the state's index in
    // the layer.
    for (uint32_t i = 0; i < layer.states.size(); ++i)
        states << stateName(i);

    QString entry;
    QVariantList transitions;
    auto walk = [&](uint32_t source) {
        if (source >= layer.states.size())
            return;
        const rive::LayerStateDef& state = layer.states[source];
        const QString from = stateName(source);
        for (const rive::StateTransitionDef& transition : state.transitions) {
            if (transition.flags & rive::StateTransitionDef::Disabled)
                continue;
            const QString to = stateName(transition.stateTo);
            transitions << QVariantMap{{QStringLiteral("from"), from}, {QStringLiteral("to"), to}};
            // The entry state itself has no name, so the graph reports the state it leads to.
            if (state.type == rive::type::EntryState)
                entry = to;
        }
    };
    walk(layer.entry);
    walk(layer.any);
    for (uint32_t i = 0; i < layer.states.size(); ++i)
        walk(i);

    graph.insert(QStringLiteral("states"), states);
    graph.insert(QStringLiteral("entry"), entry);
    graph.insert(QStringLiteral("transitions"), transitions);
    return graph;
}

std::unique_ptr<rive::LinearAnimationInstance> RiveArtboard::createAnimation(const QString& name) const
{
    // Guards index 0 below, which an artboard without animations does not have.
    if (!m_artboard || m_artboard->animationCount() == 0)
        return nullptr;
    return name.isEmpty() ? m_artboard->animationAt(0) : m_artboard->animationNamed(name.toStdString());
}

RiveStateMachine* RiveArtboard::createStateMachine(const QString& name) const
{
    if (!m_artboard)
        return nullptr;
    // An empty name means the runtime's default machine here, while stateMachineGraph takes index
    // 0 for it.
    std::unique_ptr<rive::StateMachineInstance> instance =
        name.isEmpty() ? m_artboard->defaultStateMachine() : m_artboard->stateMachineNamed(name.toStdString());
    // The wrapper has no parent, so the caller owns it and must delete it.
    return instance ? new RiveStateMachine(std::move(instance), nullptr) : nullptr;
}

bool RiveArtboard::setTextRun(const QString& name, const QString& value)
{
    return setTextRunAtPath(name, value, QString());
}

bool RiveArtboard::setTextRunAtPath(const QString& name, const QString& value, const QString& path)
{
    if (!m_artboard || name.isEmpty())
        return false;
    size_t slot = 0;
    // textRun answers with the instance that holds the run and, in slot, the run's place there.
    // The text must be set on that holder, because the slot says nothing about m_artboard when the
    // path leads to another instance.
    rive::ArtboardInstance* holder = m_artboard->textRun(name.toStdString(), path.toStdString(), &slot);
    if (!holder)
        return false;
    holder->setTextRunText(slot, value.toStdString());
    return true;
}

rive::FocusManager* RiveArtboard::focusManager() const
{
    return m_artboard ? m_artboard->focusManager() : nullptr;
}

bool RiveArtboard::keyInput(int key, int modifiers, bool pressed, bool autoRepeat)
{
    rive::FocusManager* focus = focusManager();
    // The optional tells a missing mapping apart from any key value; such a key returns false and
    // is never sent.
    const std::optional<int> riveKey = rive_key_map::fromQtKey(key);
    if (!focus || !riveKey)
        return false;
    return focus->keyInput(*riveKey, rive_key_map::fromQtModifiers(modifiers), pressed, autoRepeat);
}

bool RiveArtboard::textInput(const QString& text)
{
    rive::FocusManager* focus = focusManager();
    return focus && !text.isEmpty() && focus->textInput(text.toStdString());
}

bool RiveArtboard::expectsKeyboardInput() const
{
    return focusManager() && focusManager()->focusState().expectsKeyboardInput;
}

bool RiveArtboard::focusNext()
{
    return focusManager() && focusManager()->focusNext();
}
bool RiveArtboard::focusPrevious()
{
    return focusManager() && focusManager()->focusPrevious();
}
bool RiveArtboard::focusLeft()
{
    return focusManager() && focusManager()->focusLeft();
}
bool RiveArtboard::focusRight()
{
    return focusManager() && focusManager()->focusRight();
}
bool RiveArtboard::focusUp()
{
    return focusManager() && focusManager()->focusUp();
}
bool RiveArtboard::focusDown()
{
    return focusManager() && focusManager()->focusDown();
}

void RiveArtboard::bindViewModelInstance(rive::rcp<rive::ViewModelInstance> instance)
{
    // A null instance is ignored, which leaves the present binding as it is.
    if (m_artboard && instance)
        m_artboard->bindViewModelInstance(std::move(instance));
}
