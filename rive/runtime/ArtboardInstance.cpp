#include "rive/runtime/ArtboardInstance.h"

#include "rive/runtime/LinearAnimationInstance.h"
#include "rive/runtime/StateMachineInstance.h"
#include "rive/runtime/ViewModelInstance.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace rive {
namespace {

constexpr float kCircle = 0.5519150244935105707435627f;

bool isNode(uint16_t t) {
  switch (t) {
    case type::Artboard: case type::Node: case type::Shape: case type::Rectangle:
    case type::Ellipse: case type::PointsPath: case type::Image:
      return true;
    default:
      return false;
  }
}

bool isPath(uint16_t t) { return t == type::Rectangle || t == type::Ellipse || t == type::PointsPath; }
bool isVertex(uint16_t t) {
  return t == type::StraightVertex || t == type::CubicMirroredVertex ||
         t == type::CubicAsymmetricVertex || t == type::CubicDetachedVertex;
}

QColor argb(uint32_t c, float opacity) {
  QColor color = QColor::fromRgba(c);
  color.setAlphaF(std::clamp(color.alphaF() * opacity, 0.0f, 1.0f));
  return color;
}

QPainter::CompositionMode blendMode(uint64_t mode) {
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

void addRoundedRect(QPainterPath& path, const QRectF& r, float tl, float tr, float br, float bl) {
  const float limit = float(std::min(r.width(), r.height()) / 2);
  tl = std::clamp(tl, 0.0f, limit), tr = std::clamp(tr, 0.0f, limit);
  br = std::clamp(br, 0.0f, limit), bl = std::clamp(bl, 0.0f, limit);
  const qreal l = r.left(), t = r.top(), rr = r.right(), b = r.bottom();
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

void addEllipse(QPainterPath& path, const QRectF& r) {
  const qreal cx = r.center().x(), cy = r.center().y(), rx = r.width() / 2, ry = r.height() / 2;
  const qreal ox = rx * kCircle, oy = ry * kCircle;
  path.moveTo(cx, cy - ry);
  path.cubicTo(cx + ox, cy - ry, cx + rx, cy - oy, cx + rx, cy);
  path.cubicTo(cx + rx, cy + oy, cx + ox, cy + ry, cx, cy + ry);
  path.cubicTo(cx - ox, cy + ry, cx - rx, cy + oy, cx - rx, cy);
  path.cubicTo(cx - rx, cy - oy, cx - ox, cy - ry, cx, cy - ry);
  path.closeSubpath();
}

struct PathPoint {
  QPointF p, in, out;
  float radius = 0;
};

QPointF polar(float angle, float distance) {
  return QPointF(std::cos(angle) * distance, std::sin(angle) * distance);
}

}  // namespace

ArtboardInstance::ArtboardInstance(const File* file, const Artboard* artboard)
    : m_file(file), m_definition(artboard) {
  const size_t count = artboard->components.size();
  m_objects.reserve(count);
  for (const ComponentDef& c : artboard->components)
    m_objects.push_back(c.object);
  m_children.resize(count);
  for (size_t i = 1; i < count; ++i) {
    const ComponentDef& c = artboard->components[i];
    if (!c.null && c.parent < count)
      m_children[c.parent].push_back(uint32_t(i));
  }
  m_world.resize(count);
  m_opacity.resize(count, 1.0f);
  for (size_t i = 1; i < count; ++i)
    if (!isNull(i) && (m_objects[i].type == type::Shape || m_objects[i].type == type::Image))
      m_drawables.push_back(uint32_t(i));
  updateTransforms();
}

ArtboardInstance::~ArtboardInstance() = default;

std::string ArtboardInstance::animationNameAt(size_t index) const {
  return index < animationCount() ? m_definition->animations[index]->name : std::string();
}

std::unique_ptr<LinearAnimationInstance> ArtboardInstance::animationAt(size_t index) {
  if (index >= animationCount())
    return nullptr;
  return std::make_unique<LinearAnimationInstance>(m_definition->animations[index].get(), this);
}

std::unique_ptr<LinearAnimationInstance> ArtboardInstance::animationNamed(const std::string& name) {
  for (size_t i = 0; i < animationCount(); ++i)
    if (m_definition->animations[i]->name == name)
      return animationAt(i);
  return nullptr;
}

std::string ArtboardInstance::stateMachineNameAt(size_t index) const {
  return index < stateMachineCount() ? m_definition->stateMachines[index]->name : std::string();
}

const StateMachine* ArtboardInstance::stateMachine(size_t index) const {
  return index < stateMachineCount() ? m_definition->stateMachines[index].get() : nullptr;
}

std::unique_ptr<StateMachineInstance> ArtboardInstance::stateMachineAt(size_t index) {
  if (index >= stateMachineCount())
    return nullptr;
  return std::make_unique<StateMachineInstance>(m_definition->stateMachines[index].get(), this);
}

std::unique_ptr<StateMachineInstance> ArtboardInstance::stateMachineNamed(const std::string& name) {
  for (size_t i = 0; i < stateMachineCount(); ++i)
    if (m_definition->stateMachines[i]->name == name)
      return stateMachineAt(i);
  return nullptr;
}

std::unique_ptr<StateMachineInstance> ArtboardInstance::defaultStateMachine() {
  const uint32_t index = m_objects[0].id(key::DefaultStateMachineId);
  return stateMachineAt(index < stateMachineCount() ? index : 0);
}

void ArtboardInstance::bindViewModelInstance(rcp<ViewModelInstance> instance) {
  m_viewModel = std::move(instance);
  m_boundRevision = 0;
  applyDataBinds(true);
  updateTransforms();
}

void ArtboardInstance::applyDataBinds(bool binding) {
  if (!m_viewModel)
    return;
  enum : uint32_t { ToSource = 1, TwoWay = 2, Once = 4, SourceToTargetFirst = 8 };
  const bool changed = m_viewModel->revision() != m_boundRevision;
  for (const DataBindDef& bind : m_definition->dataBinds) {
    if (bind.path[0] != m_viewModel->viewModelIndex() || bind.path[1] >= m_viewModel->propertyCount())
      continue;
    const PropertyDef* pd = propertyDef(bind.propertyKey);
    const TypeDef* td = typeDef(m_objects[bind.target].type);
    if (!pd || !td || !td->hasKey(bind.propertyKey))
      continue;
    Object& target = m_objects[bind.target];
    const bool toSource = (bind.flags & ToSource) ||
                          (binding && (bind.flags & TwoWay) && !(bind.flags & SourceToTargetFirst));
    if (toSource) {
      if ((bind.flags & ToSource) || binding) {
        Value v = m_viewModel->value(bind.path[1]);
        const Value* current = target.find(bind.propertyKey);
        const ComponentDef& def = m_definition->components[bind.target];
        const Value* authored = def.object.find(bind.propertyKey);
        Value t = current ? *current : authored ? *authored : Value{};
        v.f = t.f, v.u = t.u, v.color = t.color, v.s = t.s;
        m_viewModel->setValue(bind.path[1], v);
      }
      continue;
    }
    if ((bind.flags & Once) && !binding)
      continue;
    if (!binding && !changed)
      continue;
    const Value& source = m_viewModel->value(bind.path[1]);
    Value& slot = target.slot(bind.propertyKey);
    switch (pd->wire) {
      case WireType::Float: slot.f = source.f; break;
      case WireType::Color: slot.color = source.color; break;
      case WireType::Uint: slot.u = source.u; break;
      case WireType::String: slot.s = source.s; break;
    }
  }
  m_boundRevision = m_viewModel->revision();
}

bool ArtboardInstance::advance(float) {
  // Values bound to a view model win over what animations applied this frame.
  m_boundRevision = 0;
  applyDataBinds(false);
  updateTransforms();
  return false;
}

void ArtboardInstance::updateTransforms() {
  const Object& root = m_objects[0];
  QTransform rootWorld;
  rootWorld.translate(root.f(key::ArtboardOriginX) * width(), root.f(key::ArtboardOriginY) * height());
  m_world[0] = rootWorld;
  m_opacity[0] = root.f(key::Opacity, 1.0f);
  // Parents may follow their children in slot order, so walk the tree from the root.
  std::vector<uint32_t> stack(m_children[0].rbegin(), m_children[0].rend());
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

QPainterPath ArtboardInstance::localPath(size_t slot) const {
  const Object& o = m_objects[slot];
  QPainterPath path;
  if (o.type == type::Rectangle || o.type == type::Ellipse) {
    const float w = o.f(key::PathWidth), h = o.f(key::PathHeight);
    const QRectF box(-o.f(key::PathOriginX, 0.5f) * w, -o.f(key::PathOriginY, 0.5f) * h, w, h);
    if (o.type == type::Ellipse) {
      addEllipse(path, box);
    } else {
      const float tl = o.f(key::CornerTL);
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
      case type::CubicMirroredVertex: {
        const QPointF d = polar(v.f(key::RotationMirrored), v.f(key::DistanceMirrored));
        pt.in = pt.p - d, pt.out = pt.p + d;
        break;
      }
      case type::CubicAsymmetricVertex: {
        const float r = v.f(key::RotationAsym);
        pt.in = pt.p - polar(r, v.f(key::InDistanceAsym));
        pt.out = pt.p + polar(r, v.f(key::OutDistanceAsym));
        break;
      }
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
    const bool inner = closed || (i > 0 && i + 1 < n);
    if (points[i].radius <= 0 || !inner || n < 3)
      continue;
    const QPointF prev = points[(i + n - 1) % n].p, next = points[(i + 1) % n].p, p = points[i].p;
    const QPointF toPrev = prev - p, toNext = next - p;
    const qreal lp = std::hypot(toPrev.x(), toPrev.y()), ln = std::hypot(toNext.x(), toNext.y());
    if (lp <= 0 || ln <= 0)
      continue;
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

void ArtboardInstance::collectShapes(size_t slot, std::vector<size_t>& out) const {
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
QPainterPath ArtboardInstance::shapeWorldPath(size_t shapeSlot) const {
  QPainterPath out;
  std::vector<size_t> stack(m_children[shapeSlot].rbegin(), m_children[shapeSlot].rend());
  while (!stack.empty()) {
    const size_t s = stack.back();
    stack.pop_back();
    const uint16_t t = m_objects[s].type;
    if (t == type::Shape)
      continue;  // a nested shape draws its own paths
    if (isPath(t))
      out.addPath(m_world[s].map(localPath(s)));
    for (auto it = m_children[s].rbegin(); it != m_children[s].rend(); ++it)
      stack.push_back(*it);
  }
  return out;
}

bool ArtboardInstance::paintFor(size_t paintSlot, float opacity, RenderPaint& out) const {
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
      const float gradientOpacity = opacity * color.f(key::GradientOpacity, 1.0f);
      QGradientStops stops;
      for (uint32_t s : m_children[c]) {
        const Object& stop = m_objects[s];
        if (stop.type == type::GradientStop)
          stops.append({std::clamp(stop.f(key::StopPosition), 0.0f, 1.0f),
                        argb(stop.color(key::StopColor, 0xFFFFFFFFu), gradientOpacity)});
      }
      std::stable_sort(stops.begin(), stops.end(),
                       [](const QGradientStop& a, const QGradientStop& b) { return a.first < b.first; });
      if (color.type == type::LinearGradient) {
        QLinearGradient g(start, end);
        g.setStops(stops);
        out.brush = QBrush(g);
      } else {
        QRadialGradient g(start, std::hypot(end.x() - start.x(), end.y() - start.y()));
        g.setStops(stops);
        out.brush = QBrush(g);
      }
      return true;
    }
  }
  return false;
}

void ArtboardInstance::applyClips(Renderer* renderer, size_t slot) {
  std::vector<uint8_t> seen(m_objects.size(), 0);
  for (size_t at = slot; at < m_objects.size() && !seen[at]++; at = m_definition->components[at].parent) {
    for (uint32_t c : m_children[at]) {
      const Object& clip = m_objects[c];
      if (clip.type != type::ClippingShape || !clip.b(key::ClipVisible, true))
        continue;
      const uint32_t source = clip.id(key::ClipSourceId);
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

void ArtboardInstance::drawShape(Renderer* renderer, size_t slot) {
  const QPainterPath world = shapeWorldPath(slot);
  bool invertible = false;
  const QTransform toLocal = m_world[slot].inverted(&invertible);
  if (!invertible)
    return;
  QPainterPath local = toLocal.map(world);
  const QPainter::CompositionMode shapeBlend = blendMode(m_objects[slot].u(key::BlendMode, 3));
  renderer->save();
  applyClips(renderer, slot);
  renderer->transform(m_world[slot]);
  for (uint32_t c : m_children[slot]) {
    const Object& paint = m_objects[c];
    if (paint.type != type::Fill && paint.type != type::Stroke)
      continue;
    RenderPaint rp;
    if (!paintFor(c, m_opacity[slot], rp))
      continue;
    const uint64_t ownBlend = paint.u(747, 127);
    rp.blend = ownBlend == 127 ? shapeBlend : blendMode(ownBlend);
    if (paint.type == type::Stroke) {
      rp.stroke = true;
      rp.thickness = paint.f(key::Thickness, 1.0f);
      const uint64_t cap = paint.u(key::Cap), join = paint.u(key::Join);
      rp.cap = cap == 1 ? Qt::RoundCap : cap == 2 ? Qt::SquareCap : Qt::FlatCap;
      rp.join = join == 1 ? Qt::RoundJoin : join == 2 ? Qt::BevelJoin : Qt::MiterJoin;
    } else {
      local.setFillRule(paint.u(key::FillRule) == 1 ? Qt::OddEvenFill : Qt::WindingFill);
    }
    renderer->drawPath(local, rp);
  }
  renderer->restore();
}

void ArtboardInstance::drawImage(Renderer* renderer, size_t slot) {
  const Object& o = m_objects[slot];
  const uint32_t asset = o.id(key::ImageAssetId);
  const auto& assets = m_file->imageAssets();
  if (asset >= assets.size() || assets[asset].image.isNull())
    return;
  const QImage& image = assets[asset].image;
  const QRectF target(-o.f(key::ImageOriginX, 0.5f) * image.width(), -o.f(key::ImageOriginY, 0.5f) * image.height(),
                      image.width(), image.height());
  renderer->save();
  applyClips(renderer, slot);
  renderer->transform(m_world[slot]);
  renderer->drawImage(image, target, m_opacity[slot], blendMode(o.u(key::BlendMode, 3)));
  renderer->restore();
}

void ArtboardInstance::draw(Renderer* renderer) {
  const Object& root = m_objects[0];
  renderer->save();
  if (root.b(key::ClipArtboard, true)) {
    QPainterPath bounds;
    bounds.addRect(QRectF(0, 0, width(), height()));
    renderer->clipPath(bounds);
  }
  // Fills and strokes on the artboard itself paint its background.
  QPainterPath background;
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
  for (size_t rulesSlot = 1; rulesSlot < m_objects.size(); ++rulesSlot) {
    const Object& rules = m_objects[rulesSlot];
    if (isNull(rulesSlot) || rules.type != type::DrawRules)
      continue;
    const uint32_t targetSlot = rules.id(key::DrawTargetId);
    if (isNull(targetSlot) || m_objects[targetSlot].type != type::DrawTarget ||
        m_definition->components[targetSlot].parent != rulesSlot)
      continue;
    const uint32_t anchor = m_objects[targetSlot].id(key::DrawableId);
    const uint32_t owner = m_definition->components[rulesSlot].parent;
    std::vector<uint32_t> moved;
    for (uint32_t d : order) {
      if (d == anchor)
        continue;
      bool inside = false;
      std::vector<uint8_t> seen(m_objects.size(), 0);
      for (size_t at = d; at < m_objects.size() && !seen[at]++; at = m_definition->components[at].parent) {
        if (at == owner) { inside = true; break; }
        if (at == 0) break;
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
    if (m_objects[targetSlot].u(key::Placement) == 1)
      ++at;
    order.insert(at, moved.begin(), moved.end());
  }
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const uint32_t slot = *it;
    const Object& o = m_objects[slot];
    if ((o.u(key::DrawableFlags) & 1) || m_opacity[slot] <= 0.0f)
      continue;
    if (o.type == type::Shape)
      drawShape(renderer, slot);
    else
      drawImage(renderer, slot);
  }
  renderer->restore();
}

bool ArtboardInstance::hitTest(size_t slot, const QPointF& pos) {
  if (isNull(slot))
    return false;
  std::vector<size_t> shapes;
  collectShapes(slot, shapes);
  for (size_t s : shapes)
    if (shapeWorldPath(s).contains(pos))
      return true;
  return false;
}

}  // namespace rive
