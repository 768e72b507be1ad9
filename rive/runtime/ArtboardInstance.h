#pragma once
// One playable copy of an artboard: its components' current property values, their world
// transforms, and the drawing of its shapes and images through a Renderer. Animations, state
// machines and data binds change the copy's properties; the file's definition never changes.

#include "rive/runtime/File.h"
#include "rive/runtime/Renderer.h"

#include <QPainterPath>
#include <QRectF>
#include <QTransform>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rive {

class FocusManager;
class LinearAnimationInstance;
class StateMachineInstance;

// The editing state of one TextInput: caret and selection (UTF-16 offsets), and its undo history.
struct TextInputState
{
    int caret = 0;
    int anchor = 0;
    bool focused = false;
    // An edit's text with the caret and selection it had: undo and redo bring both back.
    struct Edit
    {
        std::string text;
        int caret = 0, anchor = 0;
    };
    std::vector<Edit> undo, redo;
};

class ArtboardInstance
{
public:
    ArtboardInstance(const File* file, const Artboard* artboard, std::vector<size_t> ancestors = {});
    ~ArtboardInstance();

    const File* file() const { return m_file; }
    const Artboard* definition() const { return m_definition; }
    const std::string& name() const { return m_definition->name; }

    float width() const { return m_objects[0].f(key::Width); }
    float height() const { return m_objects[0].f(key::Height); }
    void width(float value) { m_objects[0].setF(key::Width, value); }
    void height(float value) { m_objects[0].setF(key::Height, value); }
    float originalWidth() const { return m_definition->width(); }
    float originalHeight() const { return m_definition->height(); }
    QRectF bounds() const { return QRectF(0, 0, width(), height()); }

    size_t animationCount() const { return m_definition->animations.size(); }
    std::string animationNameAt(size_t index) const;
    std::unique_ptr<LinearAnimationInstance> animationAt(size_t index);
    std::unique_ptr<LinearAnimationInstance> animationNamed(const std::string& name);

    size_t stateMachineCount() const { return m_definition->stateMachines.size(); }
    std::string stateMachineNameAt(size_t index) const;
    const StateMachine* stateMachine(size_t index) const;
    std::unique_ptr<StateMachineInstance> stateMachineAt(size_t index);
    std::unique_ptr<StateMachineInstance> stateMachineNamed(const std::string& name);
    // The artboard's default state machine, else its first one.
    std::unique_ptr<StateMachineInstance> defaultStateMachine();

    void bindViewModelInstance(rcp<ViewModelInstance> instance);
    const rcp<ViewModelInstance>& boundViewModelInstance() const { return m_viewModel; }
    // The instance holding the property a bind path names, from the bound instance through
    // nested view models, with the property's index; null when the path leads nowhere.
    ViewModelInstance* bindSource(const std::vector<uint32_t>& path, size_t* property) const;

    // Pushes bound values, advances nested artboards and list items, and recomputes world
    // transforms; true while anything may still move.
    bool advance(float seconds);
    void draw(Renderer* renderer);

    // The slot of the text run with this name, in this artboard or, for a path of nested
    // artboard names joined by "/", in that nested artboard; with the artboard holding it.
    ArtboardInstance* textRun(const std::string& name, const std::string& path, size_t* slot);
    std::string textRunText(size_t slot) const { return m_objects[slot].s(key::RunText); }
    void setTextRunText(size_t slot, const std::string& text);
    // The laid-out text of a Text or TextInput (local space), laid out again when what it
    // depends on changed.
    const TextLayout& textLayout(size_t slot);

    // Sound: audio events play through the host's engine at asset volume times this volume.
    void setAudioEngine(AudioEngine* engine) { m_audioEngine = engine; }
    AudioEngine* audioEngine() const { return m_audioEngine; }
    float volume() const { return m_volume; }
    void volume(float value) { m_volume = value; }
    bool hasAudio() const { return m_file->hasAudio(); }
    // Plays the sound of the AudioEvent at slot, if it is one.
    void playAudioEvent(size_t slot);

    // The focus of the state machine playing this artboard (the latest one made); null without.
    FocusManager* focusManager() const { return m_focusManager; }
    void setFocusManager(FocusManager* manager) { m_focusManager = manager; }

    // Editable fields.
    TextInputState& textInputState(size_t slot) { return m_textInputs[uint32_t(slot)]; }
    std::string textInputText(size_t slot) const { return m_objects[slot].s(key::InputText); }
    void setTextInputText(size_t slot, const std::string& text);

    // World transform and opacity of a slot as last computed.
    const QTransform& worldTransform(size_t slot) const { return m_world[slot]; }
    float renderOpacity(size_t slot) const { return m_opacity[slot]; }
    const std::vector<uint32_t>& children(size_t slot) const { return m_children[slot]; }
    uint32_t parentOf(size_t slot) const { return m_definition->components[slot].parent; }

    // The artboards shown by a NestedArtboard or an ArtboardComponentList (for tests and hosts).
    ArtboardInstance* nestedArtboard(size_t slot);

    size_t componentCount() const { return m_objects.size(); }
    bool isNull(size_t slot) const { return slot >= m_objects.size() || m_definition->components[slot].null; }
    Object& component(size_t slot) { return m_objects[slot]; }
    const Object& component(size_t slot) const { return m_objects[slot]; }
    // Whether pos (artboard coordinates) is inside a shape at or under slot.
    bool hitTest(size_t slot, const QPointF& pos);

private:
    void updateTransforms();
    void applyDataBinds(bool binding);
    QPainterPath localPath(size_t pathSlot) const;
    QPainterPath shapeWorldPath(size_t shapeSlot) const;
    void collectShapes(size_t slot, std::vector<size_t>& out) const;
    bool paintFor(size_t paintSlot, float opacity, RenderPaint& out) const;
    void drawShape(Renderer* renderer, size_t slot);
    void drawImage(Renderer* renderer, size_t slot);
    void drawText(Renderer* renderer, size_t slot);
    void drawTextInputPart(Renderer* renderer, size_t slot);
    void drawNested(Renderer* renderer, size_t slot);
    // Paints a path with the Fill and Stroke children of paintOwner, in their order; a shape's
    // fills take their own fill rule, text is filled as one non-overlapping outline.
    void paintPath(Renderer* renderer, size_t paintOwner, QPainterPath path, float opacity,
                   QPainter::CompositionMode blend, bool fillRuleOfPaint = false);
    void applyClips(Renderer* renderer, size_t slot);
    void applyBind(const DataBindDef& bind, bool binding, bool changed);
    bool updateNested(float seconds);
    std::shared_ptr<const Font> styleFont(size_t styleSlot) const;

    const File* m_file;
    const Artboard* m_definition;
    std::vector<Object> m_objects;
    std::vector<std::vector<uint32_t>> m_children;
    std::vector<QTransform> m_world;
    std::vector<float> m_opacity;
    std::vector<uint32_t> m_drawables; // slot order
    rcp<ViewModelInstance> m_viewModel;
    uint64_t m_boundRevision = 0;
    std::vector<size_t> m_ancestors; // artboard indices this one is nested in

    struct CachedLayout
    {
        std::string signature;
        TextLayout layout;
    };
    std::map<uint32_t, CachedLayout> m_textLayouts;
    std::map<uint32_t, QImage> m_boundImages;                     // Image slot -> host picture
    std::map<uint32_t, std::shared_ptr<const Font>> m_boundFonts; // style slot -> host font
    std::map<uint32_t, std::vector<rcp<ViewModelInstance>>> m_boundLists;
    std::map<uint32_t, TextInputState> m_textInputs;

    struct Hosted
    {
        size_t artboard = size_t(-1);
        rcp<ViewModelInstance> context;
        std::unique_ptr<ArtboardInstance> instance;
        std::unique_ptr<StateMachineInstance> machine;
    };
    std::map<uint32_t, Hosted> m_nested;                 // NestedArtboard slot
    std::map<uint32_t, std::vector<Hosted>> m_listItems; // ArtboardComponentList slot
    AudioEngine* m_audioEngine = nullptr;
    float m_volume = 1.0f;
    FocusManager* m_focusManager = nullptr;
};

} // namespace rive
