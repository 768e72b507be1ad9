#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>

// The merge ids of the document's undo commands. A command merges only into one with an equal id;
// NeverMerge commands never do. The ids of property commands are a base plus a hash of the
// property (or control point) name inside the span of ids their class owns, so that changes of
// one name merge and changes of two names do not. Hashed spans overlap the fixed ids of other
// classes: every mergeWith also checks the class of the other command.
namespace CommandId {

enum : int {
    NeverMerge = -1,
    Title = 1,
    Dimensions = 2,
    ChangeFrame = 3,
    ArtboardDimensions = 8,
    Selection = 9,
    DocumentPropertyBase = 11,
    BackgroundBounds = 14,
    RepositionCrop = 15,
    AnnotationPropertyBase = 100,
    ControlPointBase = 200,
    MoveAnnotation = 1001,
    RotateAnnotation = 1002,
    UpdateBounds = 1005,
    BatchMove = 2001,
    BatchPropertyBase = 2003,
};

// The width of each hashed span.
enum : int {
    DocumentPropertySpan = 88,
    AnnotationPropertySpan = 100,
    ControlPointSpan = 100,
    BatchPropertySpan = 97,
};

// `base` plus the hash of `name` folded into `span` ids.
inline int hashed(int base, int span, const QString& name)
{
    return base + int(quint64(qHash(QStringView(name), size_t(0))) % quint64(span));
}

} // namespace CommandId
