#pragma once

#include <QCborMap>
#include <QList>
#include <QPair>
#include <QString>
#include <QTransform>

// Where one annotation sits in its document: visibility, opacity, stacking number, the frames
// on which it shows and its placement. The transform maps the annotation's local coordinates
// to canvas coordinates; mirroring lives in the flip flags only. Frame ranges are inclusive at
// both ends, an end of -1 meaning no upper end; an empty list means every frame.
//
// A plain value; toCbor and fromCbor touch only the value and may run on any thread.
struct AnnotationComposition
{
    bool visible = true;
    double opacity = 1.0;
    int layer = 0;
    QList<QPair<int, int>> frameRanges;
    QTransform transform;
    bool flipX = false;
    bool flipY = false;

    QCborMap toCbor() const;
    // Every member is read from the map; absent or unusable values take the defaults.
    void fromCbor(const QCborMap& map);

    // Whether the composition shows on the frame (visible, and inside one of the ranges).
    bool isVisibleOnFrame(int frameIndex) const;
};

// One annotation of a bundle: its id, its own CBOR map and its placement.
struct AnnotationBundleEntry
{
    QString id;
    QCborMap annotation;
    AnnotationComposition composition;
};

// The annotation bundle of the document file: {"annotations": [{"id", "annotation",
// "composition"}...], "annotationOrder": [ids...], "version": 1}, entries in the given order.
QCborMap serializeAnnotationBundle(const QList<AnnotationBundleEntry>& entries);
