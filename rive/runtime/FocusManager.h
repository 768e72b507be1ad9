#pragma once
// Keyboard focus of a running state machine: the focus tree of the artboard's FocusData
// objects (a FocusData makes its parent node focusable; one with focusable nodes under it is a
// scope, a stop of its own before them), moves to the next, previous or nearest element in a
// direction, the focus and blur listeners those moves queue, and keys and typed text routed
// to the focused element's listeners or editable field.

#include "rive/runtime/File.h"

#include <QPointF>
#include <QString>

#include <string>
#include <vector>

namespace rive {

class ArtboardInstance;
class StateMachineInstance;

class FocusManager
{
public:
    FocusManager(StateMachineInstance* machine, ArtboardInstance* artboard);

    bool hasFocusNodes() const { return !m_nodes.empty(); }
    bool focusNext();
    bool focusPrevious();
    bool focusLeft() { return focusToward(-1, 0); }
    bool focusRight() { return focusToward(1, 0); }
    bool focusUp() { return focusToward(0, -1); }
    bool focusDown() { return focusToward(0, 1); }
    void clearFocus() { focus(-1, false); }
    // Focuses the node with a direct FocusData child at slot; false when it has none.
    bool focusNode(uint32_t slot);

    struct State
    {
        bool hasFocus = false;
        bool expectsKeyboardInput = false;
    };
    State focusState() const;
    // The slot of the focused node, or kNone.
    uint32_t focusedNode() const { return m_focused < 0 ? kNone : m_nodes[size_t(m_focused)].owner; }
    // Whether the node at slot, or one of its focus descendants, holds focus.
    bool holdsFocus(uint32_t slot) const;

    // Runtime key codes and modifier bits (1 shift, 2 ctrl, 4 alt, 8 meta). True when taken.
    bool keyInput(int key, int modifiers, bool pressed, bool repeat);
    // Committed characters: inserted into a focused field (true), else given to text listeners.
    bool textInput(const std::string& text);
    // A press at an artboard point: a field under it takes focus and the caret. True if one did.
    bool pointerDown(QPointF position);
    // While that press is held, a move carries the caret to the point, the selection running
    // from where the press was. True if a field followed it.
    bool pointerMove(QPointF position);
    void pointerUp() { m_pressedField = kNone; }
    // Drops the focus of a node that can no longer have it (hidden, transparent).
    void dropIneligible();

private:
    struct Node
    {
        uint32_t data = 0;  // the FocusData's slot
        uint32_t owner = 0; // the node it makes focusable
        int parent = -1;
        std::vector<int> children;
    };

    bool eligible(int node) const;
    bool visible(uint32_t slot) const;
    std::vector<int> preorder(int root) const;
    int firstIn(int root, bool includeRoot) const;
    int lastIn(int root, bool includeRoot) const;
    bool focusToward(int dx, int dy);
    void focus(int node, bool byPointer);
    bool isField(int node) const;
    bool fieldTakes(uint32_t fieldSlot, ListenerType kind) const;
    bool editKey(uint32_t fieldSlot, int key, int modifiers);
    void replaceSelection(uint32_t fieldSlot, const QString& text);

    StateMachineInstance* m_machine;
    ArtboardInstance* m_artboard;
    std::vector<Node> m_nodes;
    std::vector<int> m_roots;
    int m_focused = -1;
    uint32_t m_pressedField = kNone; // the field a held press began in
};

} // namespace rive
