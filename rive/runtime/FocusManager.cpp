/*
 * Builds a tree of focus stops from an artboard's FocusData components and moves a single focus
 * through it by tab order, direction, component slot or pointer. Nodes are held by index:
 * m_focused is an index into m_nodes, with -1 for no focus, and parent links give the scopes that
 * a move climbs through. The moves that land on a node go through focus(), which queues the blur
 * and focus changes on the state machine and updates the text field's state. Keys and typed text
 * go first to a focused field that accepts them, and otherwise to listeners on the focused node
 * and its ancestors. Caret, anchor and undo history live in the artboard's TextInputState, in
 * offsets that count UTF-16 units of a QString.
 */
#include "rive/runtime/FocusManager.h"

#include "rive/runtime/ArtboardInstance.h"
#include "rive/runtime/StateMachineInstance.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace rive {
namespace {

enum FocusFlags : uint32_t { CanFocus = 1, CanTouch = 2, CanTraverse = 4 };
enum Keys : int {
    KeyA = 65,
    KeyZ = 90,
    KeyEnter = 257,
    KeyBackspace = 259,
    KeyDelete = 261,
    KeyRight = 262,
    KeyLeft = 263,
    KeyDown = 264,
    KeyUp = 265,
    KeyHome = 268,
    KeyEnd = 269
};
// The editing keys test these as separate bits, so extra modifiers don't disturb them; a
// listener's key filter is compared with the whole mask instead.
enum Modifiers : int { Shift = 1, Ctrl = 2, Alt = 4, Meta = 8 };

} // namespace

FocusManager::FocusManager(StateMachineInstance* machine, ArtboardInstance* artboard)
    : m_machine(machine)
    , m_artboard(artboard)
{
    // A depth-first walk of the artboard in child order: every FocusData becomes a node, and
    // the nodes found under its owner become its children.
    std::vector<std::pair<uint32_t, int>> stack{{0u, -1}};
    // Each entry is a component slot and the index of the focus node enclosing it, -1 outside any
    // scope.
    while (!stack.empty()) {
        const auto [slot, scope] = stack.back();
        stack.pop_back();
        int inner = scope;
        for (uint32_t c : artboard->children(slot))
            if (artboard->component(c).type == type::FocusData) {
                Node node;
                node.data = c;
                node.owner = slot;
                node.parent = scope;
                // This may move the nodes in memory, which is why scopes are kept as indices and
                // not as pointers or references.
                m_nodes.push_back(node);
                inner = int(m_nodes.size() - 1);
                (scope < 0 ? m_roots : m_nodes[size_t(scope)].children).push_back(inner);
                // Only the first FocusData child counts, so a component owns at most one node and
                // a search by owner has at most one match.
                break;
            }
        const auto& children = artboard->children(slot);
        // Pushed in reverse so that the first child is popped first. That keeps m_roots and each
        // children list in child order, which is the tab order.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (artboard->component(*it).type != type::FocusData)
                stack.emplace_back(*it, inner);
    }
}

// Needs a render opacity above zero on the component itself and a clear lowest DrawableFlags bit
// on it and every ancestor. Plain Node components are passed over in the flag test, but the walk
// continues through them.
bool FocusManager::visible(uint32_t slot) const
{
    if (m_artboard->renderOpacity(slot) <= 0.0f)
        return false;
    for (uint32_t at = slot; at < m_artboard->componentCount(); at = m_artboard->parentOf(at)) {
        const Object& o = m_artboard->component(at);
        if (o.type != type::Node && (o.u(key::DrawableFlags) & 1))
            return false;
        // Slot 0 is the artboard, the top of the parent chain; its own flag has been tested by
        // now.
        if (at == 0)
            break;
    }
    return true;
}

// Decides whether tabbing and directional moves may stop here. The fallback of 7 sets all three
// flag bits, so a FocusData without the property can take focus. An ineligible node still passes
// the search on to its children.
bool FocusManager::eligible(int node) const
{
    const Node& n = m_nodes[size_t(node)];
    const uint32_t flags = uint32_t(m_artboard->component(n.data).u(key::FocusFlags, 7));
    return (flags & CanFocus) && (flags & CanTraverse) && visible(n.owner);
}

// Lists a subtree with each node ahead of its descendants, or the whole forest when root is
// negative. An explicit stack takes the place of recursion.
std::vector<int> FocusManager::preorder(int root) const
{
    std::vector<int> out;
    std::vector<int> stack;
    if (root < 0)
        stack.assign(m_roots.rbegin(), m_roots.rend());
    else
        stack.push_back(root);
    while (!stack.empty()) {
        const int n = stack.back();
        stack.pop_back();
        out.push_back(n);
        const auto& children = m_nodes[size_t(n)].children;
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(*it);
    }
    return out;
}

// With includeRoot false the root is skipped but its descendants are still searched. A root of -1
// searches everything, since no node has that index.
int FocusManager::firstIn(int root, bool includeRoot) const
{
    for (int n : preorder(root))
        if ((includeRoot || n != root) && eligible(n))
            return n;
    return -1;
}

// Reading the preorder backwards gives the last descendant first and the root last, so going
// backwards enters a scope at its end and reaches the scope itself after its contents.
int FocusManager::lastIn(int root, bool includeRoot) const
{
    const std::vector<int> order = preorder(root);
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if ((includeRoot || *it != root) && eligible(*it))
            return *it;
    return -1;
}

// Tab order is the preorder of eligible nodes, bent by each scope's edge behavior. Take roots A
// and D, where A holds B and C and its edge behavior is neither 1 nor 2. From C there is no child
// and no later sibling, so the search climbs to A, finds D after it and focuses D.
bool FocusManager::focusNext()
{
    if (m_focused < 0) {
        const int first = firstIn(-1, true);
        if (first < 0)
            return false;
        focus(first, false);
        return true;
    }
    // Into the focused scope first, then on past it.
    if (const int inside = firstIn(m_focused, false); inside >= 0) {
        focus(inside, false);
        return true;
    }
    for (int node = m_focused;;) {
        const int scope = m_nodes[size_t(node)].parent;
        const auto& siblings = scope < 0 ? m_roots : m_nodes[size_t(scope)].children;
        auto at = std::find(siblings.begin(), siblings.end(), node);
        for (++at; at != siblings.end(); ++at)
            if (const int next = firstIn(*at, true); next >= 0) {
                focus(next, false);
                return true;
            }
        // Past the last root the focus is dropped, so the next call starts again from the first
        // eligible node.
        if (scope < 0) {
            clearFocus();
            return false;
        }
        switch (m_artboard->component(m_nodes[size_t(scope)].data).u(key::EdgeBehavior)) {
        case 1: { // wrap to the scope's first stop: the scope itself
            const int first = firstIn(scope, true);
            // An ineligible scope wraps to its first eligible descendant instead. If that is the
            // node already focused, nothing moves and the caller gets false.
            if (first < 0 || first == m_focused)
                return false;
            focus(first, false);
            return true;
        }
        // The scope holds the focus at its last stop; the focus is kept, not cleared.
        case 2: return false;
        // Continues with the siblings after the scope, one level up.
        default: node = scope; break;
        }
    }
}

// Mirrors focusNext: the last stop inside the nearest earlier sibling, then the enclosing scope
// itself, then further up. With root A holding B and C, going back from C gives B, from B gives A,
// and from A, if it neither wraps nor stops and no root precedes it, clears the focus.
bool FocusManager::focusPrevious()
{
    if (m_focused < 0) {
        const int last = lastIn(-1, true);
        if (last < 0)
            return false;
        focus(last, false);
        return true;
    }
    // A scope that wraps or stops keeps its own edge when left backwards from its first stop.
    if (!m_nodes[size_t(m_focused)].children.empty()) {
        const uint64_t edge = m_artboard->component(m_nodes[size_t(m_focused)].data).u(key::EdgeBehavior);
        if (edge == 2)
            return false;
        // Wrapping backwards from the scope goes to its last eligible descendant. With none
        // inside, the ordinary search below runs.
        if (edge == 1) {
            const int last = lastIn(m_focused, false);
            if (last >= 0) {
                focus(last, false);
                return true;
            }
        }
    }
    for (int node = m_focused;;) {
        const int scope = m_nodes[size_t(node)].parent;
        const auto& siblings = scope < 0 ? m_roots : m_nodes[size_t(scope)].children;
        auto at = std::find(siblings.begin(), siblings.end(), node);
        while (at != siblings.begin()) {
            --at;
            if (const int previous = lastIn(*at, true); previous >= 0) {
                focus(previous, false);
                return true;
            }
        }
        if (scope < 0) {
            clearFocus();
            return false;
        }
        if (eligible(scope)) {
            focus(scope, false);
            return true;
        }
        node = scope;
    }
}

// Picks the eligible node with the lowest score among those strictly ahead in the given direction,
// measured between the world positions of the owners' origins. Horizontal movement is used
// whenever dx is not zero. Without a candidate the focus stays where it is.
bool FocusManager::focusToward(int dx, int dy)
{
    if (m_focused < 0)
        return false;
    const QPointF from = m_artboard->worldTransform(m_nodes[size_t(m_focused)].owner).map(QPointF(0, 0));
    // Sideways offset costs far more in horizontal moves. Going right from (0, 0), a node at (100,
    // 0) scores 100 and beats one at (10, 5), which scores 10 + 30 * 5 = 160. Going down, (20, 30)
    // scores 30 + 2 * 20 = 70 and beats (0, 100).
    const float weight = dx != 0 ? 30.0f : 2.0f;
    int best = -1;
    float bestScore = 0;
    for (int n = 0; n < int(m_nodes.size()); ++n) {
        if (n == m_focused || !eligible(n))
            continue;
        const QPointF to = m_artboard->worldTransform(m_nodes[size_t(n)].owner).map(QPointF(0, 0));
        const float along = float(dx != 0 ? (to.x() - from.x()) * dx : (to.y() - from.y()) * dy);
        const float across = float(std::fabs(dx != 0 ? to.y() - from.y() : to.x() - from.x()));
        if (along <= 0)
            continue;
        const float score = along + weight * across;
        // The strict comparison leaves a tie with the node that comes first in m_nodes.
        if (best < 0 || score < bestScore)
            best = n, bestScore = score;
    }
    if (best < 0)
        return false;
    focus(best, false);
    return true;
}

// A direct request by component slot needs only the CanFocus bit: neither CanTraverse nor
// visibility is checked here, unlike in eligible().
bool FocusManager::focusNode(uint32_t slot)
{
    for (int n = 0; n < int(m_nodes.size()); ++n)
        if (m_nodes[size_t(n)].owner == slot) {
            const uint32_t flags = uint32_t(m_artboard->component(m_nodes[size_t(n)].data).u(key::FocusFlags, 7));
            if (!(flags & CanFocus))
                return false;
            focus(n, false);
            return true;
        }
    return false;
}

bool FocusManager::isField(int node) const
{
    return node >= 0 && m_artboard->component(m_nodes[size_t(node)].owner).type == type::TextInput;
}

// Refocusing the same node does nothing, so no changes are queued twice and a field keeps its
// selection. byPointer tells a field to leave the caret to the caller.
void FocusManager::focus(int node, bool byPointer)
{
    if (node == m_focused)
        return;
    // Blur from the old focus up to the common ancestor, then focus down to the new one.
    std::vector<int> oldChain, newChain;
    for (int n = m_focused; n >= 0; n = m_nodes[size_t(n)].parent)
        oldChain.push_back(n);
    for (int n = node; n >= 0; n = m_nodes[size_t(n)].parent)
        newChain.push_back(n);
    // Both chains run from the node up to its root, so shared ancestors sit at the back and are
    // cancelled there. Moving from B to C under the same scope A queues a blur for B and a focus
    // for C, and nothing for A; moving from A into B queues only a focus for B.
    while (!oldChain.empty() && !newChain.empty() && oldChain.back() == newChain.back())
        oldChain.pop_back(), newChain.pop_back();
    for (int n : oldChain)
        m_machine->queueFocusChange(m_nodes[size_t(n)].owner, ListenerType::blur);
    for (auto it = newChain.rbegin(); it != newChain.rend(); ++it)
        m_machine->queueFocusChange(m_nodes[size_t(*it)].owner, ListenerType::focus);
    // This must run before m_focused changes, as it reads the old node to switch off that field's
    // focused flag.
    if (isField(m_focused))
        m_artboard->textInputState(m_nodes[size_t(m_focused)].owner).focused = false;
    m_focused = node;
    if (isField(node)) {
        const uint32_t field = m_nodes[size_t(node)].owner;
        TextInputState& state = m_artboard->textInputState(field);
        state.focused = true;
        if (!byPointer) {
            // Focus from the keyboard selects the whole text, the caret at its start.
            state.caret = 0;
            state.anchor = int(QString::fromStdString(m_artboard->textInputText(field)).size());
        }
    }
}

// True for the focused node's owner and for the owner of every scope around it.
bool FocusManager::holdsFocus(uint32_t slot) const
{
    for (int n = m_focused; n >= 0; n = m_nodes[size_t(n)].parent)
        if (m_nodes[size_t(n)].owner == slot)
            return true;
    return false;
}

// Only listeners that target the focused owner itself count towards expectsKeyboardInput; those on
// its ancestors don't.
FocusManager::State FocusManager::focusState() const
{
    State state;
    state.hasFocus = m_focused >= 0;
    if (m_focused >= 0) {
        const uint32_t owner = m_nodes[size_t(m_focused)].owner;
        for (const StateMachineListenerDef& l : m_machine->stateMachine()->listeners)
            if (l.targetId == owner && (l.listensTo(ListenerType::keyboard) || l.listensTo(ListenerType::textInput)))
                state.expectsKeyboardInput = true;
    }
    return state;
}

// A field takes keys while a keyboard listener targets it, and typed text while a text-input
// listener does; without a style it stays inert.
bool FocusManager::fieldTakes(uint32_t field, ListenerType kind) const
{
    bool styled = false;
    for (uint32_t c : m_artboard->children(field))
        styled = styled || m_artboard->component(c).type == type::TextStyle
                 || m_artboard->component(c).type == type::TextStylePaint;
    if (!styled)
        return false;
    for (const StateMachineListenerDef& l : m_machine->stateMachine()->listeners)
        if (l.targetId == field && l.listensTo(kind))
            return true;
    return false;
}

// Replaces the range between caret and anchor, in either order, or inserts at the caret when they
// are equal. With "hello", caret 4, anchor 1 and "X" inserted, the range is 1 to 4, the text
// becomes "hXo" and both offsets end at 2. Clamping keeps offsets left over from a longer text
// inside the present one.
void FocusManager::replaceSelection(uint32_t field, const QString& inserted)
{
    TextInputState& state = m_artboard->textInputState(field);
    const QString text = QString::fromStdString(m_artboard->textInputText(field));
    const int from = std::clamp(std::min(state.caret, state.anchor), 0, int(text.size()));
    const int to = std::clamp(std::max(state.caret, state.anchor), 0, int(text.size()));
    // The snapshot has to be taken before the text changes. Redo is cleared because its entries
    // belong to the text as it was before this edit.
    state.undo.push_back({text.toStdString(), state.caret, state.anchor});
    state.redo.clear();
    const QString next = text.left(from) + inserted + text.mid(to);
    m_artboard->setTextInputText(field, next.toStdString());
    state.caret = state.anchor = from + int(inserted.size());
}

// Applies one key to the field and returns whether it was used. The caret is the moving end of the
// selection and the anchor the fixed end; Shift leaves the anchor in place, other moves bring it
// along.
bool FocusManager::editKey(uint32_t field, int key, int modifiers)
{
    TextInputState& state = m_artboard->textInputState(field);
    const QString text = QString::fromStdString(m_artboard->textInputText(field));
    const bool multiline = m_artboard->component(field).b(key::Multiline, true);
    const bool extend = modifiers & Shift;
    const int length = int(text.size());
    state.caret = std::clamp(state.caret, 0, length);
    state.anchor = std::clamp(state.anchor, 0, length);
    const bool selection = state.caret != state.anchor;
    auto moveTo = [&](int to) {
        state.caret = std::clamp(to, 0, length);
        if (!extend)
            state.anchor = state.caret;
    };
    // The boundary finder gives -1 when no boundary is left in that direction, which becomes the
    // matching end of the text.
    auto wordEdge = [&](int from, int direction) {
        QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
        words.setPosition(from);
        const qsizetype to = direction > 0 ? words.toNextBoundary() : words.toPreviousBoundary();
        return to < 0 ? (direction > 0 ? length : 0) : int(to);
    };
    // Steps over a surrogate pair as one character. If a pair occupies units 1 and 2, stepping
    // right from 1 gives 3 and stepping left from 3 gives 1. The result can be -1 or length + 1,
    // so callers clamp it.
    auto stepFrom = [&](int from, int direction) {
        int to = from + direction;
        if (to > 0 && to < length && text[to].isLowSurrogate())
            to += direction;
        return to;
    };
    if ((modifiers & Meta) && key == KeyA) {
        state.anchor = 0, state.caret = length;
        return true;
    }
    if ((modifiers & Meta) && key == KeyZ) {
        // Shift turns undo into redo by swapping the two stacks. The present text and selection go
        // onto the opposite stack, so the step can be reversed.
        auto& from = extend ? state.redo : state.undo;
        auto& to = extend ? state.undo : state.redo;
        if (!from.empty()) {
            to.push_back({text.toStdString(), state.caret, state.anchor});
            // Copied, because pop_back destroys the stacked entry before its text is used.
            const TextInputState::Edit back = from.back();
            from.pop_back();
            m_artboard->setTextInputText(field, back.text);
            state.caret = back.caret;
            state.anchor = back.anchor;
        }
        return true;
    }
    switch (key) {
    case KeyBackspace:
        // Without a selection, one is made over the neighboring character and then removed by the
        // same path. At the start of the text the range is empty.
        if (!selection)
            state.anchor = std::max(0, stepFrom(state.caret, -1));
        replaceSelection(field, QString());
        return true;
    case KeyDelete:
        if (!selection)
            state.anchor = std::min(length, stepFrom(state.caret, 1));
        replaceSelection(field, QString());
        return true;
    case KeyLeft:
    case KeyRight: {
        const int direction = key == KeyRight ? 1 : -1;
        if (selection && !extend) {
            state.anchor = state.caret; // a selection collapses where the caret is
            return true;
        }
        if (modifiers & Meta) {
            const TextLayout& layout = m_artboard->textLayout(field);
            // Offsets at both ends of a line count as on it, so a caret on an offset shared by two
            // lines belongs to the earlier one.
            for (const LaidOutLine& l : layout.lines)
                if (state.caret >= l.start && state.caret <= l.end) {
                    moveTo(direction > 0 ? l.end : l.start);
                    break;
                }
        } else if (modifiers & Alt) {
            moveTo(wordEdge(state.caret, direction));
        } else {
            moveTo(stepFrom(state.caret, direction));
        }
        return true;
    }
    case KeyUp:
    case KeyDown: {
        const TextLayout& layout = m_artboard->textLayout(field);
        const QRectF caret = layout.caretRect(state.caret);
        // Probes one unit beyond the caret's top or bottom at the same x, then asks the layout
        // which offset lies there. For a caret spanning 0 to 20 on the only line, Up probes y = -1
        // and goes to the start, while Down probes 21, below the line's bottom of 20, and goes to
        // the end.
        const QPointF target(caret.left(), key == KeyUp ? caret.top() - 1 : caret.bottom() + 1);
        if (target.y() < 0 && key == KeyUp)
            moveTo(0);
        else if (!layout.lines.empty() && target.y() > layout.lines.back().bottom)
            moveTo(length);
        else
            moveTo(layout.indexAt(target));
        return true;
    }
    case KeyHome: moveTo(0); return true;
    case KeyEnd: moveTo(length); return true;
    case KeyEnter:
        if (!multiline)
            return false;
        replaceSelection(field, QStringLiteral("\n"));
        return true;
    default: return false;
    }
}

bool FocusManager::keyInput(int key, int modifiers, bool pressed, bool repeat)
{
    if (m_focused < 0)
        return false;
    const uint32_t owner = m_nodes[size_t(m_focused)].owner;
    // A field that takes keys edits with them; the keyboard listeners on it do not run.
    if (isField(m_focused) && fieldTakes(owner, ListenerType::keyboard))
        return pressed && editKey(owner, key, modifiers);
    // Matches the phase bits of KeyboardFilter. A filter with phase 3 accepts a press and a repeat
    // but not a release, and one with modifiers 2 rejects a mask of 3.
    const uint32_t phase = !pressed ? 4u : repeat ? 2u : 1u;
    // The focused node's keyboard listeners, then its ancestors', until one takes the key.
    for (int n = m_focused; n >= 0; n = m_nodes[size_t(n)].parent) {
        for (const StateMachineListenerDef& l : m_machine->stateMachine()->listeners) {
            if (l.targetId != m_nodes[size_t(n)].owner)
                continue;
            bool matched = false;
            for (const ListenerInputDef& input : l.inputs) {
                if (!input.keyboard || input.type != uint32_t(ListenerType::keyboard))
                    continue;
                // An input without filters accepts every key, phase and modifier.
                if (input.filters.empty())
                    matched = true;
                for (const KeyboardFilter& f : input.filters)
                    if ((f.key == kNone || f.key == uint32_t(key)) && (f.phase & phase)
                        && f.modifiers == uint32_t(modifiers))
                        matched = true;
            }
            // The flag makes a listener run once, however many of its filters match.
            if (matched) {
                m_machine->runActions(l);
                return true;
            }
        }
    }
    return false;
}

bool FocusManager::textInput(const std::string& utf8)
{
    if (m_focused < 0 || utf8.empty())
        return false;
    const uint32_t owner = m_nodes[size_t(m_focused)].owner;
    if (isField(m_focused) && fieldTakes(owner, ListenerType::textInput)) {
        QString text = QString::fromStdString(utf8);
        if (!m_artboard->component(owner).b(key::Multiline, true))
            text.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
        replaceSelection(owner, text);
        return true;
    }
    // Unlike keys, text does not stop at the first taker: every text-input listener from the
    // focused node upwards runs, and the result is still false.
    for (int n = m_focused; n >= 0; n = m_nodes[size_t(n)].parent)
        for (const StateMachineListenerDef& l : m_machine->stateMachine()->listeners)
            if (l.targetId == m_nodes[size_t(n)].owner && l.listensTo(ListenerType::textInput))
                m_machine->runActions(l);
    return false;
}

// Finds the first visible field, in node order, whose area holds the point, then focuses it and
// puts the caret there. The point is taken into the field's own space, so a transform that can't
// be inverted rules the field out.
bool FocusManager::pointerDown(QPointF position)
{
    for (int n = 0; n < int(m_nodes.size()); ++n) {
        if (!isField(n))
            continue;
        const uint32_t field = m_nodes[size_t(n)].owner;
        bool invertible = false;
        const QTransform toLocal = m_artboard->worldTransform(field).inverted(&invertible);
        if (!invertible || !visible(field))
            continue;
        const TextLayout& layout = m_artboard->textLayout(field);
        const QPointF local = toLocal.map(position);
        QRectF area = layout.box;
        // Extends the hit area vertically over lines that overflow the box: with a box from 0 to
        // 20 and lines reaching 60, a press at 50 still hits. The strip is 1 wide at the box's
        // left edge, so it adds no reach to the right of a wider box.
        if (!layout.lines.empty())
            area = area.united(QRectF(layout.box.left(), layout.lines.front().top, 1,
                                      layout.lines.back().bottom - layout.lines.front().top));
        if (!area.contains(local))
            continue;
        // The focus comes first and the caret after it; byPointer keeps focus() from selecting the
        // whole text.
        focus(n, true);
        TextInputState& state = m_artboard->textInputState(field);
        state.caret = state.anchor = layout.indexAt(local);
        m_pressedField = field;
        return true;
    }
    // A press outside all fields ends any drag selection but leaves the focus alone.
    m_pressedField = kNone;
    return false;
}

// Moves only the caret, so the anchor set by the press makes the drag a selection. There is no
// area test, so selecting goes on when the pointer leaves the field.
bool FocusManager::pointerMove(QPointF position)
{
    if (m_pressedField == kNone || m_artboard->isNull(m_pressedField))
        return false;
    bool invertible = false;
    const QTransform toLocal = m_artboard->worldTransform(m_pressedField).inverted(&invertible);
    if (!invertible)
        return false;
    const TextLayout& layout = m_artboard->textLayout(m_pressedField);
    TextInputState& state = m_artboard->textInputState(m_pressedField);
    state.caret = layout.indexAt(toLocal.map(position));
    return true;
}

// Drops a focus whose owner has become invisible; the focus flags are not looked at again here.
void FocusManager::dropIneligible()
{
    if (m_focused >= 0 && !visible(m_nodes[size_t(m_focused)].owner))
        clearFocus();
}

} // namespace rive
