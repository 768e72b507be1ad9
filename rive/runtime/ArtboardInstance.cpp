/*
 * Turns an artboard definition into a live instance that can be bound to data, advanced, drawn and
 * hit-tested. The constructor copies the definition's objects into slots and builds child lists;
 * slot 0 is the artboard itself, so the definition needs at least one component. Each advance
 * writes view-model values into the slots, updates the hosted artboards, then recomputes world
 * matrices and opacities. Drawing, clipping and hit testing read those cached matrices, so a
 * changed position or opacity shows only after advance or bindViewModelInstance. Paths and text
 * are built from the current slot values when needed, with text layouts cached per slot.
 */
#include "rive/runtime/ArtboardInstance.h"

#include "rive/runtime/LinearAnimationInstance.h"
#include "rive/runtime/StateMachineInstance.h"
#include "rive/runtime/ViewModelInstance.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace rive {
namespace {

// Distance of a cubic's control points from its ends, as a fraction of the radius, that makes the
// curve follow a quarter circle closely. With radius 10 each control point lies about 5.52 along
// the tangent.
constexpr float kCircle = 0.5519150244935105707435627f;

// Decides in updateTransforms which slots apply their own position, rotation, scale and opacity.
// Types not listed here take over their parent's matrix and opacity unchanged, so a new type with
// a transform has to be added here.
bool isNode(uint16_t t)
{
    switch (t) {
    case type::Artboard:
    case type::Node:
    case type::Shape:
    case type::Rectangle:
    case type::Ellipse:
    case type::PointsPath:
    case type::Image:
    case type::Text:
    case type::TextInput:
    case type::TextInputText:
    case type::TextInputCursor:
    case type::TextInputSelection:
    case type::TextInputSelectedText:
    case type::NestedArtboard:
    case type::ArtboardComponentList: return true;
    default: return false;
    }
}

// Accepts both style types. A TextInput takes its font settings from either, while the runs of a
// Text require a TextStylePaint.
bool isTextStyle(uint16_t t)
{
    return t == type::TextStyle || t == type::TextStylePaint;
}

bool isPath(uint16_t t)
{
    return t == type::Rectangle || t == type::Ellipse || t == type::PointsPath;
}
bool isVertex(uint16_t t)
{
    return t == type::StraightVertex || t == type::CubicMirroredVertex || t == type::CubicAsymmetricVertex
           || t == type::CubicDetachedVertex;
}

QColor argb(uint32_t c, float opacity)
{
    QColor color = QColor::fromRgba(c);
    color.setAlphaF(std::clamp(color.alphaF() * opacity, 0.0f, 1.0f));
    return color;
}

// Values outside 14 to 24 give SourceOver. That includes 3, which callers pass as the default when
// an object has no blend mode.
QPainter::CompositionMode blendMode(uint64_t mode)
{
    switch (mode) {
    case 14: return QPainter::CompositionMode_Screen;
    case 15: return QPainter::CompositionMode_Overlay;
    case 16: return QPainter::CompositionMode_Darken;
    case 17: return QPainter::CompositionMode_Lighten;
    case 18: return QPainter::CompositionMode_ColorDodge;
    case 19: return QPainter::CompositionMode_ColorBurn;
    case 20: return QPainter::CompositionMode_HardLight;
    case 21: return QPainter::CompositionMode_SoftLight;
    case 22: return QPainter::CompositionMode_Difference;
    case 23: return QPainter::CompositionMode_Exclusion;
    case 24: return QPainter::CompositionMode_Multiply;
    default: return QPainter::CompositionMode_SourceOver;
    }
}

// Limits each radius to half the shorter side so that neighbouring corners cannot overlap: on a
// 100 by 40 box a radius of 30 becomes 20. The outline starts after the top left corner and runs
// clockwise on screen.
void addRoundedRect(QPainterPath& path, const QRectF& r, float tl, float tr, float br, float bl)
{
    const float limit = float(std::min(r.width(), r.height()) / 2);
    tl = std::clamp(tl, 0.0f, limit), tr = std::clamp(tr, 0.0f, limit);
    br = std::clamp(br, 0.0f, limit), bl = std::clamp(bl, 0.0f, limit);
    const qreal l = r.left(), t = r.top(), rr = r.right(), b = r.bottom();
    // The corner curves are written from the box corner inwards, so they need the complement of
    // kCircle: for radius 10 the control points lie about 4.48 from the corner.
    const float k = 1 - kCircle;
    path.moveTo(l + tl, t);
    path.lineTo(rr - tr, t);
    path.cubicTo(rr - tr * k, t, rr, t + tr * k, rr, t + tr);
    path.lineTo(rr, b - br);
    path.cubicTo(rr, b - br * k, rr - br * k, b, rr - br, b);
    path.lineTo(l + bl, b);
    path.cubicTo(l + bl * k, b, l, b - bl * k, l, b - bl);
    path.lineTo(l, t + tl);
    path.cubicTo(l, t + tl * k, l + tl * k, t, l + tl, t);
    path.closeSubpath();
}

void addEllipse(QPainterPath& path, const QRectF& r)
{
    const qreal cx = r.center().x(), cy = r.center().y(), rx = r.width() / 2, ry = r.height() / 2;
    const qreal ox = rx * kCircle, oy = ry * kCircle;
    path.moveTo(cx, cy - ry);
    path.cubicTo(cx + ox, cy - ry, cx + rx, cy - oy, cx + rx, cy);
    path.cubicTo(cx + rx, cy + oy, cx + ox, cy + ry, cx, cy + ry);
    path.cubicTo(cx - ox, cy + ry, cx - rx, cy + oy, cx - rx, cy);
    path.cubicTo(cx - rx, cy - oy, cx - ox, cy - ry, cx, cy - ry);
    path.closeSubpath();
}

// One vertex while a path is being built. The handles are absolute positions, not offsets; a
// vertex without handles has both equal to p. A radius above 0 is set only for straight vertices.
struct PathPoint
{
    QPointF p, in, out;
    float radius = 0;
};

// The angle is in radians. As y grows downwards in Qt's default coordinates, a positive angle
// turns clockwise on screen.
QPointF polar(float angle, float distance)
{
    return QPointF(std::cos(angle) * distance, std::sin(angle) * distance);
}

} // namespace

ArtboardInstance::ArtboardInstance(const File* file, const Artboard* artboard, std::vector<size_t> ancestors)
    : m_file(file)
    , m_definition(artboard)
    , m_ancestors(std::move(ancestors))
{
    const size_t count = artboard->components.size();
    m_objects.reserve(count);
    // The objects are copied, so binds and setters change this instance alone and the definition
    // keeps the authored values, which applyBind falls back on.
    for (const ComponentDef& c : artboard->components)
        m_objects.push_back(c.object);
    m_children.resize(count);
    // The root has no parent, so the loop starts at 1. Null components and those with a parent
    // index out of range get into no child list, so walks from the root never reach them and they
    // keep the identity matrix and opacity 1 set below.
    for (size_t i = 1; i < count; ++i) {
        const ComponentDef& c = artboard->components[i];
        if (!c.null && c.parent < count)
            m_children[c.parent].push_back(uint32_t(i));
    }
    m_world.resize(count);
    m_opacity.resize(count, 1.0f);
    // Collected in slot order, which draw takes as front to back.
    for (size_t i = 1; i < count; ++i)
        if (!isNull(i) && isDrawableType(m_objects[i].type))
            m_drawables.push_back(uint32_t(i));
    // The own index has to be in the list before updateNested runs, because that call checks
    // candidates against it and hands it on to the instances it creates. Otherwise an artboard
    // that hosts itself would create instances without end.
    m_ancestors.push_back(artboard->index);
    updateNested(0.0f);
    updateTransforms();
}

ArtboardInstance::~ArtboardInstance() = default;

std::string ArtboardInstance::animationNameAt(size_t index) const
{
    return index < animationCount() ? m_definition->animations[index]->name : std::string();
}

// Creates a new instance on each call, tied to this artboard, so two callers playing the same
// animation don't share one object. An index out of range gives null.
std::unique_ptr<LinearAnimationInstance> ArtboardInstance::animationAt(size_t index)
{
    if (index >= animationCount())
        return nullptr;
    return std::make_unique<LinearAnimationInstance>(m_definition->animations[index].get(), this);
}

// With duplicate names the first one wins; an unknown name gives null.
std::unique_ptr<LinearAnimationInstance> ArtboardInstance::animationNamed(const std::string& name)
{
    for (size_t i = 0; i < animationCount(); ++i)
        if (m_definition->animations[i]->name == name)
            return animationAt(i);
    return nullptr;
}

std::string ArtboardInstance::stateMachineNameAt(size_t index) const
{
    return index < stateMachineCount() ? m_definition->stateMachines[index]->name : std::string();
}

const StateMachine* ArtboardInstance::stateMachine(size_t index) const
{
    return index < stateMachineCount() ? m_definition->stateMachines[index].get() : nullptr;
}

std::unique_ptr<StateMachineInstance> ArtboardInstance::stateMachineAt(size_t index)
{
    if (index >= stateMachineCount())
        return nullptr;
    return std::make_unique<StateMachineInstance>(m_definition->stateMachines[index].get(), this);
}

std::unique_ptr<StateMachineInstance> ArtboardInstance::stateMachineNamed(const std::string& name)
{
    for (size_t i = 0; i < stateMachineCount(); ++i)
        if (m_definition->stateMachines[i]->name == name)
            return stateMachineAt(i);
    return nullptr;
}

// An index that is not set or out of range falls back to the first state machine. With no state
// machines at all, stateMachineAt(0) returns null, so callers have to check the result.
std::unique_ptr<StateMachineInstance> ArtboardInstance::defaultStateMachine()
{
    const uint32_t index = m_objects[0].id(key::DefaultStateMachineId);
    return stateMachineAt(index < stateMachineCount() ? index : 0);
}

// Runs the binding pass, in which Once binds are applied and TwoWay binds may first push the
// target's value into the source. Transforms are recomputed at once, so a draw before the next
// advance already uses the bound positions. Hosted artboards pick up the new instance in the next
// updateNested.
void ArtboardInstance::bindViewModelInstance(rcp<ViewModelInstance> instance)
{
    m_viewModel = std::move(instance);
    m_boundRevision = 0;
    applyDataBinds(true);
    updateTransforms();
}

// The instance holding a bind's final property: the path's view model must be the bound
// instance's, and every step but the last goes through a nested view-model value.
ViewModelInstance* ArtboardInstance::bindSource(const std::vector<uint32_t>& path, size_t* property) const
{
    ViewModelInstance* at = m_viewModel.get();
    if (!at || path.size() < 2 || path[0] != at->viewModelIndex())
        return nullptr;
    // For a path of {2, 5, 1} the instance must be of view model 2; the loop runs once, moving to
    // the nested instance at property 5, and property 1 of that one is the result. An index out of
    // range or an empty nested value ends the search with null and leaves *property unwritten.
    for (size_t i = 1; i + 1 < path.size(); ++i) {
        if (path[i] >= at->propertyCount())
            return nullptr;
        at = at->nested(path[i]).get();
        if (!at)
            return nullptr;
    }
    if (path.back() >= at->propertyCount())
        return nullptr;
    *property = path.back();
    return at;
}

// Moves one value between a view-model property and a slot. ToSource binds write to the source on
// each call; the others write to the target, either while binding or when the view model has
// changed. bind.target must be a valid slot, as it indexes m_objects directly.
void ArtboardInstance::applyBind(const DataBindDef& bind, bool binding, bool changed)
{
    enum : uint32_t { ToSource = 1, TwoWay = 2, Once = 4, SourceToTargetFirst = 8 };
    size_t property = 0;
    ViewModelInstance* source = bindSource(bind.path, &property);
    if (!source)
        return;
    // A property key that is unknown, or that the target's type does not have, makes the bind a
    // no-op instead of adding a foreign property to the object.
    const PropertyDef* pd = propertyDef(bind.propertyKey);
    const TypeDef* td = typeDef(m_objects[bind.target].type);
    if (!pd || !td || !td->hasKey(bind.propertyKey))
        return;
    Object& target = m_objects[bind.target];
    const uint16_t kind = source->propertyType(property);
    // A TwoWay bind sends the target's value to the source during the binding pass, unless
    // SourceToTargetFirst is set. In later passes it behaves like a source-to-target bind.
    const bool toSource =
        (bind.flags & ToSource) || (binding && (bind.flags & TwoWay) && !(bind.flags & SourceToTargetFirst));
    if (toSource) {
        if ((bind.flags & ToSource) || binding) {
            // Starts from the source's present value and replaces just the four plain fields, so
            // whatever else the Value holds is kept. The data comes from the live object, else
            // from the authored one, else from a default Value.
            Value v = source->value(property);
            const Value* current = target.find(bind.propertyKey);
            const ComponentDef& def = m_definition->components[bind.target];
            const Value* authored = def.object.find(bind.propertyKey);
            Value t = current ? *current : authored ? *authored : Value{};
            v.f = t.f, v.u = t.u, v.color = t.color, v.s = t.s;
            source->setValue(property, v);
        }
        return;
    }
    // A Once bind writes to its target in the binding pass alone, so later changes in the view
    // model don't reach it.
    if ((bind.flags & Once) && !binding)
        return;
    if (!binding && !changed)
        return;
    const Value& value = source->value(property);
    Value& slot = target.slot(bind.propertyKey);
    switch (kind) {
    case type::ViewModelPropertyAssetImage:
        // The host's picture, else the asset the value names (none: nothing drawn).
        if (const QImage* image = source->hostImage(property))
            m_boundImages[bind.target] = *image;
        else
            m_boundImages.erase(bind.target);
        // drawImage prefers the picture in m_boundImages; the index stored here takes effect once
        // that entry has been erased.
        slot.u = value.u;
        return;
    case type::ViewModelPropertyAssetFont:
        // The host's font, else the asset the value names; no font keeps the authored one.
        if (const auto& font = source->hostFont(property)) {
            m_boundFonts[bind.target] = font;
        } else if (value.u != kNone) {
            m_boundFonts.erase(bind.target);
            slot.u = value.u;
        }
        return;
    case type::ViewModelPropertyArtboard:
        // For a bind on NestedArtboardId, updateNested compares this index with the artboard now
        // hosted and swaps the instance if they differ; kNone clears it.
        if (rcp<BindableArtboard> artboard = source->artboard(property))
            slot.u = artboard->index();
        else
            slot.u = kNone;
        return;
    // Lists are kept outside the object's slot. updateNested reads them by target slot to decide
    // which items an ArtboardComponentList hosts.
    case type::ViewModelPropertyList: m_boundLists[bind.target] = source->items(property); return;
    case type::ViewModelPropertyViewModel: return;
    default: break;
    }
    // For the remaining kinds the target property's wire type, not the source's kind, selects the
    // one field that is copied.
    switch (pd->wire) {
    case WireType::Float: slot.f = value.f; break;
    case WireType::Color: slot.color = value.color; break;
    case WireType::Uint: slot.u = value.u; break;
    case WireType::String: slot.s = value.s; break;
    }
}

// The revision is compared once before the loop, so every bind in a pass sees the same answer. It
// is stored again after the loop, so that changes the pass itself made in the view model are not
// counted as new next time.
void ArtboardInstance::applyDataBinds(bool binding)
{
    if (!m_viewModel)
        return;
    const bool changed = m_viewModel->revision() != m_boundRevision;
    for (const DataBindDef& bind : m_definition->dataBinds)
        applyBind(bind, binding, changed);
    m_boundRevision = m_viewModel->revision();
}

// The order matters: binds may change which artboards and list items are hosted, so they run
// before updateNested, and transforms come last to take in the bound values. The result tells
// whether a hosted artboard or state machine wants more frames; this artboard's own animations are
// not counted.
bool ArtboardInstance::advance(float seconds)
{
    // Values bound to a view model win over what animations applied this frame.
    m_boundRevision = 0;
    applyDataBinds(false);
    const bool nestedMore = updateNested(seconds);
    updateTransforms();
    return nestedMore;
}

void ArtboardInstance::updateTransforms()
{
    const Object& root = m_objects[0];
    QTransform rootWorld;
    // Origin fractions shift the root: an artboard 200 wide with origin 0.5 places its children's
    // zero point at x = 100.
    rootWorld.translate(root.f(key::ArtboardOriginX) * width(), root.f(key::ArtboardOriginY) * height());
    m_world[0] = rootWorld;
    m_opacity[0] = root.f(key::Opacity, 1.0f);
    // Parents may follow their children in slot order, so walk the tree from the root.
    std::vector<uint32_t> stack(m_children[0].rbegin(), m_children[0].rend());
    // Marks visited slots so that none is processed twice. The stack is filled in reverse so that
    // children come off it in slot order, each after its parent, whose matrix must already be
    // final.
    std::vector<uint8_t> seen(m_objects.size(), 0);
    while (!stack.empty()) {
        const uint32_t slot = stack.back();
        stack.pop_back();
        if (seen[slot]++)
            continue;
        const uint32_t parent = m_definition->components[slot].parent;
        const Object& o = m_objects[slot];
        if (isNode(o.type)) {
            QTransform local;
            // Qt applies the call made last to a point first, so points are scaled, then rotated,
            // then moved. With X = 10 and ScaleX = 2, the local point 3 lands at 16. Multiplying
            // by the parent's matrix on the right then applies the parent after the local
            // transform.
            local.translate(o.f(key::X), o.f(key::Y));
            local.rotateRadians(o.f(key::Rotation));
            local.scale(o.f(key::ScaleX, 1.0f), o.f(key::ScaleY, 1.0f));
            m_world[slot] = local * m_world[parent];
            m_opacity[slot] = m_opacity[parent] * o.f(key::Opacity, 1.0f);
        } else {
            m_world[slot] = m_world[parent];
            m_opacity[slot] = m_opacity[parent];
        }
        for (auto it = m_children[slot].rbegin(); it != m_children[slot].rend(); ++it)
            stack.push_back(*it);
    }
}

// Builds the outline in the path's own coordinates; shapeWorldPath applies the matrix. Rectangles
// and ellipses come from size and origin, other types from their vertex children in slot order.
// Without vertices the path is empty.
QPainterPath ArtboardInstance::localPath(size_t slot) const
{
    const Object& o = m_objects[slot];
    QPainterPath path;
    if (o.type == type::Rectangle || o.type == type::Ellipse) {
        const float w = o.f(key::PathWidth), h = o.f(key::PathHeight);
        // The origin is a fraction of the size and defaults to the centre: a width of 100 spans
        // -50 to 50, and with origin 0 it spans 0 to 100.
        const QRectF box(-o.f(key::PathOriginX, 0.5f) * w, -o.f(key::PathOriginY, 0.5f) * h, w, h);
        if (o.type == type::Ellipse) {
            addEllipse(path, box);
        } else {
            const float tl = o.f(key::CornerTL);
            // Linked corners, the default, take the top left radius for all four.
            if (o.b(key::LinkCornerRadius, true))
                addRoundedRect(path, box, tl, tl, tl, tl);
            else
                addRoundedRect(path, box, tl, o.f(key::CornerTR), o.f(key::CornerBR), o.f(key::CornerBL));
        }
        return path;
    }
    std::vector<PathPoint> points;
    for (uint32_t child : m_children[slot]) {
        const Object& v = m_objects[child];
        if (!isVertex(v.type))
            continue;
        PathPoint pt;
        pt.p = QPointF(v.f(key::VertexX), v.f(key::VertexY));
        pt.in = pt.out = pt.p;
        switch (v.type) {
        case type::StraightVertex: pt.radius = v.f(key::VertexRadius); break;
        // One angle and one distance give both handles, on opposite sides of the vertex: at (5, 5)
        // with angle 0 and distance 10 they are (-5, 5) and (15, 5).
        case type::CubicMirroredVertex: {
            const QPointF d = polar(v.f(key::RotationMirrored), v.f(key::DistanceMirrored));
            pt.in = pt.p - d, pt.out = pt.p + d;
            break;
        }
        // The handles stay on one line through the vertex but have separate lengths.
        case type::CubicAsymmetricVertex: {
            const float r = v.f(key::RotationAsym);
            pt.in = pt.p - polar(r, v.f(key::InDistanceAsym));
            pt.out = pt.p + polar(r, v.f(key::OutDistanceAsym));
            break;
        }
        // Each handle has its own angle pointing away from the vertex, so both are added, whereas
        // the two cases above subtract the incoming one.
        case type::CubicDetachedVertex:
            pt.in = pt.p + polar(v.f(key::InRotation), v.f(key::InDistance));
            pt.out = pt.p + polar(v.f(key::OutRotation), v.f(key::OutDistance));
            break;
        }
        points.push_back(pt);
    }
    if (points.empty())
        return path;
    const bool closed = o.b(key::IsClosed, false);
    const size_t n = points.size();
    // A rounded straight corner starts and ends on its two edges, cut back by the radius.
    std::vector<QPointF> entry(n), exit(n);
    std::vector<bool> rounded(n, false);
    for (size_t i = 0; i < n; ++i) {
        entry[i] = exit[i] = points[i].p;
        // The ends of an open path have just one neighbouring edge and cannot be rounded. A path
        // with fewer than three points is not rounded at all.
        const bool inner = closed || (i > 0 && i + 1 < n);
        if (points[i].radius <= 0 || !inner || n < 3)
            continue;
        const QPointF prev = points[(i + n - 1) % n].p, next = points[(i + 1) % n].p, p = points[i].p;
        const QPointF toPrev = prev - p, toNext = next - p;
        const qreal lp = std::hypot(toPrev.x(), toPrev.y()), ln = std::hypot(toNext.x(), toNext.y());
        // A neighbour at the same position gives an edge of length 0, which would cause a division
        // by zero below.
        if (lp <= 0 || ln <= 0)
            continue;
        // The cut stops at half of the shorter edge so that two rounded corners can share an edge.
        // For a corner at (100, 0) with neighbours (0, 0) and (100, 100), a radius of 60 becomes
        // 50, so the curve runs from (50, 0) to (100, 50).
        const qreal r = std::min<qreal>(points[i].radius, std::min(lp, ln) / 2);
        entry[i] = p + toPrev * (r / lp);
        exit[i] = p + toNext * (r / ln);
        rounded[i] = true;
    }
    auto corner = [&](size_t i) {
        if (rounded[i]) {
            const QPointF p = points[i].p;
            path.cubicTo(entry[i] + (p - entry[i]) * kCircle, exit[i] + (p - exit[i]) * kCircle, exit[i]);
        }
    };
    // Starts behind the first corner, because in a closed path that corner is drawn last, after
    // the closing edge. In an open path the first point is never rounded, so this is the point
    // itself.
    path.moveTo(exit[0]);
    for (size_t i = 1; i < n; ++i) {
        path.cubicTo(points[i - 1].out, points[i].in, entry[i]);
        corner(i);
    }
    if (closed) {
        path.cubicTo(points[n - 1].out, points[0].in, entry[0]);
        corner(0);
        path.closeSubpath();
    }
    return path;
}

// Appends the shapes in the subtree, including the slot itself and shapes within shapes; existing
// entries in out are kept. The order is not the drawing order, so use it where order doesn't
// matter, as for clip areas and hit tests.
void ArtboardInstance::collectShapes(size_t slot, std::vector<size_t>& out) const
{
    std::vector<size_t> stack{slot};
    std::vector<uint8_t> seen(m_objects.size(), 0);
    while (!stack.empty()) {
        const size_t s = stack.back();
        stack.pop_back();
        if (seen[s]++)
            continue;
        if (m_objects[s].type == type::Shape)
            out.push_back(s);
        for (uint32_t c : m_children[s])
            stack.push_back(c);
    }
}

// The shape's outline in world coordinates: its paths, each under its own transform.
QPainterPath ArtboardInstance::shapeWorldPath(size_t shapeSlot) const
{
    QPainterPath out;
    // Groups between the shape and its paths are walked through, and m_world of each path already
    // includes their transforms. Children are pushed in reverse to add the paths in slot order.
    std::vector<size_t> stack(m_children[shapeSlot].rbegin(), m_children[shapeSlot].rend());
    while (!stack.empty()) {
        const size_t s = stack.back();
        stack.pop_back();
        const uint16_t t = m_objects[s].type;
        if (t == type::Shape)
            continue; // a nested shape draws its own paths
        if (isPath(t))
            out.addPath(m_world[s].map(localPath(s)));
        for (auto it = m_children[s].rbegin(); it != m_children[s].rend(); ++it)
            stack.push_back(*it);
    }
    return out;
}

// Fills in the brush alone; stroke, width and blending are up to the caller. The first solid
// colour or gradient among the children decides. False means there is nothing to paint: the paint
// is hidden or has no colour child.
bool ArtboardInstance::paintFor(size_t paintSlot, float opacity, RenderPaint& out) const
{
    const Object& paint = m_objects[paintSlot];
    if (!paint.b(key::PaintVisible, true))
        return false;
    for (uint32_t c : m_children[paintSlot]) {
        const Object& color = m_objects[c];
        if (color.type == type::SolidColor) {
            out.brush = QBrush(argb(color.color(key::SolidColorValue, 0xFF747474u), opacity));
            return true;
        }
        if (color.type == type::LinearGradient || color.type == type::RadialGradient) {
            const QPointF start(color.f(key::StartX), color.f(key::StartY));
            const QPointF end(color.f(key::EndX), color.f(key::EndY));
            // The gradient's own opacity is multiplied into every stop's alpha, together with the
            // opacity passed in.
            const float gradientOpacity = opacity * color.f(key::GradientOpacity, 1.0f);
            QGradientStops stops;
            for (uint32_t s : m_children[c]) {
                const Object& stop = m_objects[s];
                if (stop.type == type::GradientStop)
                    stops.append({std::clamp(stop.f(key::StopPosition), 0.0f, 1.0f),
                                  argb(stop.color(key::StopColor, 0xFFFFFFFFu), gradientOpacity)});
            }
            // Qt expects stops by ascending position, while the children may come in any order.
            // The stable sort keeps stops with equal positions in child order.
            std::stable_sort(stops.begin(), stops.end(),
                             [](const QGradientStop& a, const QGradientStop& b) { return a.first < b.first; });
            if (color.type == type::LinearGradient) {
                QLinearGradient g(start, end);
                g.setStops(stops);
                out.brush = QBrush(g);
            } else {
                // The end point lies on the outer circle, so the radius is its distance from the
                // start: (0, 0) and (3, 4) give 5.
                QRadialGradient g(start, std::hypot(end.x() - start.x(), end.y() - start.y()));
                g.setStops(stops);
                out.brush = QBrush(g);
            }
            return true;
        }
    }
    return false;
}

// Applies the clips attached to the slot and to each of its ancestors up to the root. The areas
// are in world coordinates, so call it after save and before the slot's own matrix is set on the
// renderer; otherwise the clip would be transformed twice.
void ArtboardInstance::applyClips(Renderer* renderer, size_t slot)
{
    std::vector<uint8_t> seen(m_objects.size(), 0);
    // The seen marks end the walk if the parent links form a loop, and the bound check ends it at
    // a parent index that is no slot.
    for (size_t at = slot; at < m_objects.size() && !seen[at]++; at = m_definition->components[at].parent) {
        for (uint32_t c : m_children[at]) {
            const Object& clip = m_objects[c];
            if (clip.type != type::ClippingShape || !clip.b(key::ClipVisible, true))
                continue;
            const uint32_t source = clip.id(key::ClipSourceId);
            // A clip whose source does not exist is left out and so does not restrict anything.
            if (isNull(source))
                continue;
            std::vector<size_t> shapes;
            collectShapes(source, shapes);
            QPainterPath area;
            area.setFillRule(clip.u(key::ClipFillRule) == 1 ? Qt::OddEvenFill : Qt::WindingFill);
            for (size_t s : shapes)
                area.addPath(shapeWorldPath(s));
            renderer->clipPath(area);
        }
        if (at == 0)
            break;
    }
}

// Brings the world outline back into the shape's own space and draws it under the shape's matrix.
// This way gradient points, which are given in shape coordinates, and stroke widths follow the
// shape's scale and rotation.
void ArtboardInstance::drawShape(Renderer* renderer, size_t slot)
{
    const QPainterPath world = shapeWorldPath(slot);
    bool invertible = false;
    const QTransform toLocal = m_world[slot].inverted(&invertible);
    // A scale of 0 on the shape or an ancestor leaves no inverse and collapses the shape, so
    // nothing is drawn.
    if (!invertible)
        return;
    QPainterPath local = toLocal.map(world);
    const QPainter::CompositionMode shapeBlend = blendMode(m_objects[slot].u(key::BlendMode, 3));
    renderer->save();
    applyClips(renderer, slot);
    renderer->transform(m_world[slot]);
    paintPath(renderer, slot, local, m_opacity[slot], shapeBlend, true);
    renderer->restore();
}

void ArtboardInstance::drawImage(Renderer* renderer, size_t slot)
{
    const Object& o = m_objects[slot];
    const uint32_t asset = o.id(key::ImageAssetId);
    const auto& assets = m_file->assets();
    const auto bound = m_boundImages.find(uint32_t(slot));
    // A picture supplied through a bind comes before the file's asset. An index out of range or an
    // asset of another kind gives no picture.
    const QImage* picture = bound != m_boundImages.end()                       ? &bound->second
                            : asset < assets.size() && assets[asset].isImage() ? &assets[asset].image
                                                                               : nullptr;
    if (!picture || picture->isNull())
        return;
    const QImage& image = *picture;
    // The picture is placed at its pixel size around its origin, by default the centre; any
    // scaling comes from the node's matrix.
    const QRectF target(-o.f(key::ImageOriginX, 0.5f) * image.width(), -o.f(key::ImageOriginY, 0.5f) * image.height(),
                        image.width(), image.height());
    renderer->save();
    applyClips(renderer, slot);
    renderer->transform(m_world[slot]);
    renderer->drawImage(image, target, m_opacity[slot], blendMode(o.u(key::BlendMode, 3)));
    renderer->restore();
}

void ArtboardInstance::draw(Renderer* renderer)
{
    const Object& root = m_objects[0];
    renderer->save();
    if (root.b(key::ClipArtboard, true)) {
        QPainterPath bounds;
        bounds.addRect(QRectF(0, 0, width(), height()));
        renderer->clipPath(bounds);
    }
    // Fills and strokes on the artboard itself paint its background.
    QPainterPath background;
    // The rectangle covers the artboard in world coordinates, but the paint runs under the root
    // matrix so that gradients are relative to the origin. Hence the inverse mapping: with width
    // 200 and origin 0.5 the local rectangle starts at x = -100.
    background.addRect(QRectF(0, 0, width(), height()));
    for (uint32_t c : m_children[0]) {
        const Object& paint = m_objects[c];
        if (paint.type != type::Fill && paint.type != type::Stroke)
            continue;
        RenderPaint rp;
        if (!paintFor(c, m_opacity[0], rp))
            continue;
        rp.stroke = paint.type == type::Stroke;
        rp.thickness = paint.f(key::Thickness, 1.0f);
        renderer->save();
        renderer->transform(m_world[0]);
        renderer->drawPath(m_world[0].inverted().map(background), rp);
        renderer->restore();
    }

    // An earlier drawable lies on top of a later one; draw rules move a node's drawables next
    // to their active target.
    std::vector<uint32_t> order = m_drawables;
    // Rules are applied in slot order, each to the list the previous ones left, so a later rule
    // can move drawables again.
    for (size_t rulesSlot = 1; rulesSlot < m_objects.size(); ++rulesSlot) {
        const Object& rules = m_objects[rulesSlot];
        if (isNull(rulesSlot) || rules.type != type::DrawRules)
            continue;
        const uint32_t targetSlot = rules.id(key::DrawTargetId);
        // The active target must be a DrawTarget placed directly under these rules; otherwise the
        // rules have no effect and the normal order stays.
        if (isNull(targetSlot) || m_objects[targetSlot].type != type::DrawTarget
            || m_definition->components[targetSlot].parent != rulesSlot)
            continue;
        const uint32_t anchor = m_objects[targetSlot].id(key::DrawableId);
        const uint32_t owner = m_definition->components[rulesSlot].parent;
        std::vector<uint32_t> moved;
        for (uint32_t d : order) {
            // The anchor keeps its place even if it belongs to the moved node, since the insert
            // position is looked up from it after the others are taken out.
            if (d == anchor)
                continue;
            bool inside = false;
            std::vector<uint8_t> seen(m_objects.size(), 0);
            // A drawable belongs to the rules if their owner is the drawable itself or one of its
            // ancestors.
            for (size_t at = d; at < m_objects.size() && !seen[at]++; at = m_definition->components[at].parent) {
                if (at == owner) {
                    inside = true;
                    break;
                }
                if (at == 0)
                    break;
            }
            if (inside)
                moved.push_back(d);
        }
        if (moved.empty())
            continue;
        order.erase(std::remove_if(order.begin(), order.end(),
                                   [&](uint32_t d) { return std::find(moved.begin(), moved.end(), d) != moved.end(); }),
                    order.end());
        auto at = std::find(order.begin(), order.end(), anchor);
        if (at == order.end())
            continue;
        // The list runs front to back, so inserting before the anchor puts the moved drawables
        // above it and inserting after it puts them below. With order A, B, C, anchor A and C
        // moved, the result is C, A, B, or A, C, B when Placement is 1.
        if (m_objects[targetSlot].u(key::Placement) == 1)
            ++at;
        order.insert(at, moved.begin(), moved.end());
    }
    // Painting runs from the back of the list, so the first entry is painted last and ends up on
    // top.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const uint32_t slot = *it;
        const Object& o = m_objects[slot];
        // Bit 0 of the flags keeps a drawable from being drawn. The opacity is the product along
        // the parents, so a fully transparent group skips its contents here too.
        if ((o.u(key::DrawableFlags) & 1) || m_opacity[slot] <= 0.0f)
            continue;
        switch (o.type) {
        case type::Shape: drawShape(renderer, slot); break;
        case type::Image: drawImage(renderer, slot); break;
        case type::Text: drawText(renderer, slot); break;
        case type::NestedArtboard:
        case type::ArtboardComponentList: drawNested(renderer, slot); break;
        default: drawTextInputPart(renderer, slot); break;
        }
    }
    renderer->restore();
}

// The position is in this artboard's own coordinates, not in those of a host artboard. It is
// tested against the outlines of the shapes in the subtree; paints, opacity and clips play no
// part.
bool ArtboardInstance::hitTest(size_t slot, const QPointF& pos)
{
    if (isNull(slot))
        return false;
    std::vector<size_t> shapes;
    collectShapes(slot, shapes);
    for (size_t s : shapes)
        if (shapeWorldPath(s).contains(pos))
            return true;
    return false;
}

} // namespace rive

namespace rive {

namespace {
// Added to the right edge of the caret rectangle to give it a width, in the text input's local
// units.
constexpr float kCaretWidth = 1.0f;

// Appends the float's raw bytes, so even the smallest change in a value gives a different layout
// signature, with no rounding from number formatting.
void sign(std::string& out, float v)
{
    char buffer[4];
    std::memcpy(buffer, &v, 4);
    out.append(buffer, 4);
}
} // namespace

// A font bound by the host comes before the file's asset. The result is null if neither gives one,
// so users of it must allow for a missing font.
std::shared_ptr<const Font> ArtboardInstance::styleFont(size_t styleSlot) const
{
    if (auto bound = m_boundFonts.find(uint32_t(styleSlot)); bound != m_boundFonts.end())
        return bound->second;
    const uint32_t asset = m_objects[styleSlot].id(key::FontAssetId);
    const auto& assets = m_file->assets();
    return asset < assets.size() && assets[asset].isFont() ? assets[asset].font : nullptr;
}

// Collects the runs and box settings, then lays the text out again only if their signature has
// changed. The returned reference points into m_textLayouts, and a later call for the same slot
// may overwrite the layout.
const TextLayout& ArtboardInstance::textLayout(size_t slot)
{
    std::vector<TextRunInput> runs;
    TextBox box;
    const Object& o = m_objects[slot];
    auto addRun = [&](const std::string& text, size_t styleSlot) {
        const Object& style = m_objects[styleSlot];
        TextRunInput run;
        run.text = QString::fromStdString(text);
        run.font = styleFont(styleSlot);
        run.size = style.f(key::FontSize, 12.0f);
        run.letterSpacing = style.f(key::LetterSpacing, 0.0f);
        run.lineHeight = style.f(key::LineHeight, -1.0f);
        // The style's slot travels through the layout and comes back from styleOrder, where
        // drawText uses it to find the fills and strokes for these glyphs.
        run.style = uint32_t(styleSlot);
        runs.push_back(std::move(run));
    };
    // A text input is a single run in its first text style child; without one the layout has no
    // runs. The box keeps its defaults here, as the sizing properties below are read for Text
    // only.
    if (o.type == type::TextInput) {
        for (uint32_t c : m_children[slot])
            if (isTextStyle(m_objects[c].type)) {
                addRun(o.s(key::InputText), c);
                break;
            }
    } else {
        for (uint32_t c : m_children[slot]) {
            const Object& run = m_objects[c];
            if (run.type != type::TextValueRun)
                continue;
            const uint32_t style = run.id(key::RunStyleId);
            if (isNull(style) || m_objects[style].type != type::TextStylePaint)
                continue; // a run whose style is not a style paint is left out
            addRun(run.s(key::RunText), style);
        }
        box.sizing = uint32_t(o.u(key::TextSizing));
        box.align = uint32_t(o.u(key::TextAlign));
        box.overflow = uint32_t(o.u(key::TextOverflow));
        box.wrap = uint32_t(o.u(key::TextWrap));
        box.verticalAlign = uint32_t(o.u(key::TextVerticalAlign));
        box.originValue = uint32_t(o.u(key::TextOriginValue));
        box.width = o.f(key::TextWidth);
        box.height = o.f(key::TextHeight);
        box.originX = o.f(key::TextOriginX);
        box.originY = o.f(key::TextOriginY);
        box.paragraphSpacing = o.f(key::ParagraphSpacing);
        box.fitFromBaseline = o.u(key::TextFitFromBaseline, 1) != 0;
        box.verticalTrim = uint32_t(o.u(key::TextVerticalTrim));
    }
    // The signature must cover everything layoutText receives. A new field in the runs or the box
    // that is not added here would leave an outdated layout in the cache. Separators between the
    // runs keep "ab", "c" distinct from "a", "bc". Fonts are compared by address, not by content.
    std::string signature;
    for (const TextRunInput& r : runs) {
        signature += r.text.toStdString();
        signature += '\1';
        sign(signature, r.size), sign(signature, r.letterSpacing), sign(signature, r.lineHeight);
        signature += std::to_string(r.style) + ":" + std::to_string(reinterpret_cast<uintptr_t>(r.font.get())) + '\2';
    }
    for (uint32_t v : {box.sizing, box.align, box.overflow, box.wrap, box.verticalAlign, box.originValue,
                       uint32_t(box.fitFromBaseline), box.verticalTrim})
        signature += std::to_string(v) + ',';
    for (float v : {box.width, box.height, box.originX, box.originY, box.paragraphSpacing})
        sign(signature, v);
    CachedLayout& cached = m_textLayouts[uint32_t(slot)];
    if (cached.signature != signature || cached.signature.empty()) {
        cached.signature = signature;
        cached.layout = layoutText(runs, box);
    }
    return cached.layout;
}

// Each path part names a nested artboard, and the rest is resolved inside it: "A/B" looks for A
// here and for B in A. The first nested artboard with a matching name decides, even if the search
// then fails inside it. *slot is an index into the returned instance, not into this one, and is
// left unwritten when the result is null.
ArtboardInstance* ArtboardInstance::textRun(const std::string& name, const std::string& path, size_t* slot)
{
    if (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string first = path.substr(0, slash);
        for (size_t i = 1; i < m_objects.size(); ++i)
            if (!isNull(i) && m_objects[i].type == type::NestedArtboard && m_objects[i].s(key::Name) == first) {
                ArtboardInstance* nested = nestedArtboard(i);
                return nested ? nested->textRun(
                                    name, slash == std::string::npos ? std::string() : path.substr(slash + 1), slot)
                              : nullptr;
            }
        return nullptr;
    }
    for (size_t i = 1; i < m_objects.size(); ++i)
        if (!isNull(i) && m_objects[i].type == type::TextValueRun && m_objects[i].s(key::Name) == name) {
            *slot = i;
            return this;
        }
    return nullptr;
}

// Changes just the stored text; the next textLayout call notices it through the signature. A slot
// that is not a text run is ignored.
void ArtboardInstance::setTextRunText(size_t slot, const std::string& text)
{
    if (!isNull(slot) && m_objects[slot].type == type::TextValueRun)
        m_objects[slot].slot(key::RunText).s = text;
}

void ArtboardInstance::setTextInputText(size_t slot, const std::string& text)
{
    if (!isNull(slot) && m_objects[slot].type == type::TextInput)
        m_objects[slot].slot(key::InputText).s = text;
}

// The asset's volume and the artboard's are multiplied, so 0.5 and 0.5 play at 0.25. Nothing is
// played at volume 0, without an engine, or when the asset holds no audio.
void ArtboardInstance::playAudioEvent(size_t slot)
{
    if (isNull(slot) || m_objects[slot].type != type::AudioEvent)
        return;
    const uint32_t asset = m_objects[slot].id(key::AudioEventAsset);
    const auto& assets = m_file->assets();
    if (asset >= assets.size() || !assets[asset].isAudio() || !assets[asset].audio)
        return;
    const float volume = assets[asset].volume * m_volume;
    if (volume > 0.0f && m_audioEngine)
        m_audioEngine->play(assets[asset].audio, volume);
}

// Finds what updateNested last created for the slot. Null means the slot hosts nothing at present
// or is not a nested artboard; the items of a component list are not reachable here.
ArtboardInstance* ArtboardInstance::nestedArtboard(size_t slot)
{
    auto it = m_nested.find(uint32_t(slot));
    return it == m_nested.end() ? nullptr : it->second.instance.get();
}

// Brings the hosted artboards in line with the current slot values, then advances them. Returns
// true if at least one of them wants more frames.
bool ArtboardInstance::updateNested(float seconds)
{
    bool more = false;
    // Refuses an index outside the file and any artboard already open on the way down to this one,
    // which keeps the nesting finite.
    auto allowed = [&](size_t index) {
        return index < m_file->artboardCount()
               && std::find(m_ancestors.begin(), m_ancestors.end(), index) == m_ancestors.end();
    };
    for (size_t i = 1; i < m_objects.size(); ++i) {
        if (isNull(i))
            continue;
        const Object& o = m_objects[i];
        if (o.type == type::NestedArtboard) {
            Hosted& hosted = m_nested[uint32_t(i)];
            const uint32_t wanted = o.id(key::NestedArtboardId);
            // Only "none" clears the artboard shown; one that does not resolve, or would nest an
            // artboard in itself, keeps the current one.
            if (wanted == kNone) {
                hosted = Hosted{};
            } else if (wanted != hosted.artboard && allowed(wanted)) {
                // Clearing the whole entry also drops the old context, so the comparison further
                // down binds the new instance again.
                hosted = Hosted{};
                hosted.artboard = wanted;
                hosted.instance = std::make_unique<ArtboardInstance>(m_file, m_file->artboard(wanted), m_ancestors);
            }
            if (!hosted.instance)
                continue;
            // Passed on at every update, so an engine that is set or replaced later still reaches
            // the nested artboards.
            hosted.instance->setAudioEngine(m_audioEngine);
            // The data context: the nested instance the path names, else this artboard's own.
            rcp<ViewModelInstance> context = m_viewModel;
            const std::vector<uint32_t> path = readIdList(o.s(key::NestedBindPath));
            if (!path.empty()) {
                context = nullptr;
                ViewModelInstance* at = m_viewModel.get();
                if (at && path.size() >= 2 && path[0] == at->viewModelIndex()) {
                    // Unlike in bindSource, the last step is followed too, because this path names
                    // an instance and not a property: {2, 5, 1} takes property 5 of view model 2
                    // and then the instance at property 1. If a step fails, the context stays
                    // null.
                    for (size_t p = 1; at && p < path.size(); ++p) {
                        const rcp<ViewModelInstance>& next =
                            path[p] < at->propertyCount() ? at->nested(path[p]) : nullptr;
                        if (p + 1 == path.size())
                            context = next;
                        at = next.get();
                    }
                }
            }
            // Binding happens only on a change of context, so the binding pass with its Once and
            // TwoWay handling is not repeated every frame.
            if (context != hosted.context) {
                hosted.context = context;
                if (context)
                    hosted.instance->bindViewModelInstance(context);
            }
            // The call stands before the "or" so that each nested artboard is advanced even when
            // an earlier one already asked for more.
            more = hosted.instance->advance(seconds) || more;
        } else if (o.type == type::ArtboardComponentList) {
            const auto bound = m_boundLists.find(uint32_t(i));
            const std::vector<rcp<ViewModelInstance>> none;
            const auto& items = bound == m_boundLists.end() ? none : bound->second;
            std::vector<Hosted>& hosted = m_listItems[uint32_t(i)];
            std::vector<Hosted> next;
            for (const rcp<ViewModelInstance>& item : items) {
                // An item that is still listed keeps its artboard and state machine, so its
                // progress survives reordering. Taking the entry out of the old list means an item
                // listed twice gets two instances. Whatever remains in the old list is destroyed
                // when it is replaced below.
                auto reuse =
                    std::find_if(hosted.begin(), hosted.end(), [&](const Hosted& h) { return h.context == item; });
                if (reuse != hosted.end()) {
                    next.push_back(std::move(*reuse));
                    hosted.erase(reuse);
                    continue;
                }
                // Items of a view model use the artboard a map rule names, else the first artboard
                // that expects that view model.
                size_t artboard = size_t(-1);
                // There is no break, so if several map rules name the same view model, the last
                // one counts.
                for (uint32_t c : m_children[i])
                    if (m_objects[c].type == type::ArtboardListMapRule
                        && m_objects[c].id(key::MapRuleViewModel) == item->viewModelIndex())
                        artboard = m_objects[c].id(key::MapRuleArtboard);
                for (size_t a = 0; artboard == size_t(-1) && a < m_file->artboardCount(); ++a)
                    if (m_file->artboard(a)->viewModelId() == item->viewModelIndex())
                        artboard = a;
                // Also covers the case where no artboard was found, since size_t(-1) is never a
                // valid index. The skipped item is not stored, so it is tried again at the next
                // update.
                if (!allowed(artboard))
                    continue;
                Hosted h;
                h.artboard = artboard;
                h.context = item;
                h.instance = std::make_unique<ArtboardInstance>(m_file, m_file->artboard(artboard), m_ancestors);
                // Without a layout to size them, the items have no size of their own: they clip to
                // nothing and have no background, unless their artboard does not clip.
                h.instance->width(0.0f);
                h.instance->height(0.0f);
                h.instance->bindViewModelInstance(item);
                h.machine = h.instance->defaultStateMachine();
                if (h.machine)
                    h.machine->bindViewModelInstance(item);
                next.push_back(std::move(h));
            }
            hosted = std::move(next);
            // An item with a state machine is advanced through it, others directly. As above, the
            // call comes first so that no item is skipped.
            for (Hosted& h : hosted)
                more = (h.machine ? h.machine->advanceAndApply(seconds) : h.instance->advance(seconds)) || more;
        }
    }
    return more;
}

// Paints one path with each fill and stroke directly under the owner, in slot order, so later
// paints cover earlier ones, the reverse of the order among drawables. The path is taken by value
// because the fill rule is changed on it.
void ArtboardInstance::paintPath(Renderer* renderer, size_t owner, QPainterPath path, float opacity,
                                 QPainter::CompositionMode blend, bool fillRuleOfPaint)
{
    for (uint32_t c : m_children[owner]) {
        const Object& paint = m_objects[c];
        if (paint.type != type::Fill && paint.type != type::Stroke)
            continue;
        RenderPaint rp;
        if (!paintFor(c, opacity, rp))
            continue;
        const uint64_t ownBlend = paint.u(747, 127);
        // The value 127, also the default, means the paint has no blend mode of its own and uses
        // the one from the caller.
        rp.blend = ownBlend == 127 ? blend : blendMode(ownBlend);
        if (paint.type == type::Stroke) {
            rp.stroke = true;
            rp.thickness = paint.f(key::Thickness, 1.0f);
            const uint64_t cap = paint.u(key::Cap), join = paint.u(key::Join);
            rp.cap = cap == 1 ? Qt::RoundCap : cap == 2 ? Qt::SquareCap : Qt::FlatCap;
            rp.join = join == 1 ? Qt::RoundJoin : join == 2 ? Qt::BevelJoin : Qt::MiterJoin;
        } else if (fillRuleOfPaint) {
            path.setFillRule(paint.u(key::FillRule) == 1 ? Qt::OddEvenFill : Qt::WindingFill);
        }
        renderer->drawPath(path, rp);
    }
}

void ArtboardInstance::drawText(Renderer* renderer, size_t slot)
{
    const TextLayout& layout = textLayout(slot);
    if (layout.glyphs.empty())
        return;
    const QPainter::CompositionMode blend = blendMode(m_objects[slot].u(key::BlendMode, 3));
    renderer->save();
    applyClips(renderer, slot);
    renderer->transform(m_world[slot]);
    // Unlike the clips in applyClips, this box is in the text's own coordinates, so it is applied
    // after the matrix.
    if (layout.clip) {
        QPainterPath box;
        box.addRect(layout.box);
        renderer->clipPath(box);
    }
    // One path per style, painted in the order of each style's first glyph.
    for (uint32_t style : layout.styleOrder())
        paintPath(renderer, style, layout.path(style), m_opacity[slot], blend);
    renderer->restore();
}

// Draws one visual part of a text input: its text, cursor, selection or selected text. The part
// must be a direct child of the TextInput, which supplies the layout and the caret state, while
// the fills and strokes come from the part itself.
void ArtboardInstance::drawTextInputPart(Renderer* renderer, size_t slot)
{
    const uint32_t input = parentOf(slot);
    if (isNull(input) || m_objects[input].type != type::TextInput)
        return;
    const TextLayout& layout = textLayout(input);
    const TextInputState& state = m_textInputs[input];
    // The caret may lie before or after the anchor, so the two are sorted. Equal values mean there
    // is no selection.
    const int from = std::min(state.caret, state.anchor), to = std::max(state.caret, state.anchor);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    switch (m_objects[slot].type) {
    case type::TextInputText:
        for (uint32_t style : layout.styleOrder())
            path.addPath(layout.path(style));
        break;
    case type::TextInputCursor:
        // The cursor is shown only while the input has focus and nothing is selected.
        if (!state.focused || from != to)
            return;
        path.addRect(layout.caretRect(state.caret).adjusted(0, 0, kCaretWidth, 0));
        break;
    case type::TextInputSelection: {
        if (from == to)
            return;
        const float radius = m_objects[input].f(818, 5.0f);
        for (size_t line = 0; line < layout.lines.size(); ++line) {
            const LaidOutLine& l = layout.lines[line];
            // Cuts the selection to this line: with 2 to 8 selected, a line from 0 to 5 gives 2 to
            // 5 and one from 6 to 10 gives 6 to 8. Lines outside are skipped, but an empty line
            // inside the selection is kept, with a width of 0.
            const int start = std::max(from, l.start), end = std::min(to, l.end);
            if (start >= end && !(from <= l.start && to > l.end))
                continue;
            const float x0 = float(layout.caretRect(start).left()), x1 = float(layout.caretRect(end).left());
            path.addRoundedRect(QRectF(x0, l.top, std::max(0.0f, x1 - x0), l.bottom - l.top), radius, radius);
        }
        break;
    }
    case type::TextInputSelectedText: {
        if (from == to)
            return;
        // Works on a copy of the finished layout and drops the glyphs outside from up to, but not
        // including, to. Laying out the selected text on its own would move the glyphs away from
        // the ones they have to cover.
        TextLayout selected = layout;
        selected.glyphs.erase(
            std::remove_if(selected.glyphs.begin(), selected.glyphs.end(),
                           [&](const LaidOutGlyph& g) { return g.textIndex < from || g.textIndex >= to; }),
            selected.glyphs.end());
        for (uint32_t style : selected.styleOrder())
            path.addPath(selected.path(style));
        break;
    }
    default: return;
    }
    renderer->save();
    applyClips(renderer, slot);
    renderer->transform(m_world[slot]);
    paintPath(renderer, slot, path, m_opacity[slot], blendMode(m_objects[slot].u(key::BlendMode, 3)));
    renderer->restore();
}

// Each hosted artboard draws itself in its own coordinates under this slot's matrix. The items of
// a list share that matrix, so they start from the same place, with later items over earlier ones.
void ArtboardInstance::drawNested(Renderer* renderer, size_t slot)
{
    std::vector<ArtboardInstance*> shown;
    if (m_objects[slot].type == type::NestedArtboard) {
        if (ArtboardInstance* nested = nestedArtboard(slot))
            shown.push_back(nested);
    } else if (auto it = m_listItems.find(uint32_t(slot)); it != m_listItems.end()) {
        for (Hosted& h : it->second)
            shown.push_back(h.instance.get());
    }
    if (shown.empty())
        return;
    renderer->save();
    applyClips(renderer, slot);
    renderer->transform(m_world[slot]);
    for (ArtboardInstance* artboard : shown)
        artboard->draw(renderer);
    renderer->restore();
}

} // namespace rive
