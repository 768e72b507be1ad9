#pragma once

#include <QCborMap>
#include <QTransform>

// Bounds on what an annotation read from a document may hold, applied before the annotation
// sees it: no coordinate beyond what the editor could ever make, no text longer than the editor
// accepts. A hostile or damaged file then costs what the editor's own documents cost, whatever
// its numbers say. Stateless; any thread.
namespace LoadedAnnotationBounds {

// The largest capture is 32768 pixels on a side; the editor places nothing further out than
// twice that from the origin.
constexpr double kMaxCoordinate = 65536.0;
// The text annotation's field accepts 2500 characters, the sticky note's fewer.
constexpr int kMaxTextLength = 2500;
// The editor names each annotation by a UUID of 36 characters; a longer id is none it made.
constexpr int kMaxIdLength = 64;
// Resizing scales an annotation; nothing the editor does scales it further than this.
constexpr double kMaxScale = 256.0;

// The annotation's stored data with every number clamped to ±kMaxCoordinate and every text cut
// to kMaxTextLength characters (at a character boundary). `changed`, when given, says whether
// anything was cut.
QCborMap boundedAnnotationData(const QCborMap& data, bool* changed = nullptr);

// The transform with its translation clamped to ±kMaxCoordinate, its scale and shear to
// ±kMaxScale and its perspective to ±1.
QTransform boundedTransform(const QTransform& transform, bool* changed = nullptr);

} // namespace LoadedAnnotationBounds
