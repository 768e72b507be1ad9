#pragma once
// One playable copy of an artboard: its components' current property values, their world
// transforms, and the drawing of its shapes and images through a Renderer. Animations, state
// machines and data binds change the copy's properties; the file's definition never changes.

#include "rive/runtime/File.h"
#include "rive/runtime/Renderer.h"

#include <QPainterPath>
#include <QRectF>
#include <QTransform>

#include <memory>
#include <string>
#include <vector>

namespace rive {

class LinearAnimationInstance;
class StateMachineInstance;

class ArtboardInstance {
public:
  ArtboardInstance(const File* file, const Artboard* artboard);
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

  // Pushes bound values and recomputes world transforms; true while anything may still move.
  bool advance(float seconds);
  void draw(Renderer* renderer);

  size_t componentCount() const { return m_objects.size(); }
  bool isNull(size_t slot) const { return slot >= m_objects.size() || m_definition->components[slot].null; }
  Object& component(size_t slot) { return m_objects[slot]; }
  const Object& component(size_t slot) const { return m_objects[slot]; }
  // Whether pos (artboard coordinates) is inside a shape at or under slot.
  bool hitTest(size_t slot, const QPointF& pos);

private:
  void updateTransforms();
  void applyDataBinds(bool binding);
  void buildDrawOrder();
  QPainterPath localPath(size_t pathSlot) const;
  QPainterPath shapeWorldPath(size_t shapeSlot) const;
  void collectShapes(size_t slot, std::vector<size_t>& out) const;
  bool paintFor(size_t paintSlot, float opacity, RenderPaint& out) const;
  void drawShape(Renderer* renderer, size_t slot);
  void drawImage(Renderer* renderer, size_t slot);
  void applyClips(Renderer* renderer, size_t slot);

  const File* m_file;
  const Artboard* m_definition;
  std::vector<Object> m_objects;
  std::vector<std::vector<uint32_t>> m_children;
  std::vector<QTransform> m_world;
  std::vector<float> m_opacity;
  std::vector<uint32_t> m_drawables;       // slot order
  rcp<ViewModelInstance> m_viewModel;
  uint64_t m_boundRevision = 0;
};

}  // namespace rive
