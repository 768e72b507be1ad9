#pragma once

#include <QByteArray>
#include <QCborMap>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <functional>

#include "capture/CaptureRecord.h"

// The capture data of a document file ("frames/metadata.cbor") and the frame images exported
// beside it. Decoding accepts damaged data: values of the wrong type or outside their range
// take their defaults, and only a frame file name that could leave the frames directory fails
// the whole record.
//
// Pure functions, safe on any thread; they log under "CaptureModel".
class CaptureRecordCodec
{
public:
    // Largest frame side accepted from stored capture data; larger sizes are treated as
    // missing and read from the frame file's header instead.
    static constexpr int kMaxFrameSide = 32768;

    struct Decoded
    {
        bool ok = false;
        CaptureRecord record;   // what was read, also when reading failed part-way
        QString versionWarning; // set for data of a newer format
        QString error;          // the failure shown to the user, empty when none
    };

    CaptureRecordCodec() = delete;

    // The record as CBOR; version 2 when a frame has a stored file, else 1.
    static QCborMap encode(const CaptureRecord& record);
    static Decoded decode(const QCborMap& cbor);

    // Reads the sizes that the decoded record lacks from the frame images (one per frame, in
    // frame order; their first bytes are enough); returns how many frames failed, with a
    // message for each in `errors` where the image was unreadable. A frame whose record claims
    // more than its image holds (beyond the device pixel ratio, by which frames stored at 1x are
    // scaled back) takes the image's size, with a message in `corrected`: nothing expands a
    // frame to a size its bytes do not hold.
    static int readMissingFrameSizes(QList<FrameData>& frames, const QList<QByteArray>& frameData, QStringList* errors,
                                     double devicePixelRatio = 1.0, QStringList* corrected = nullptr);

    // The record's selections and screen geometry held to what its frames can show: a stored
    // rectangle larger than the frames is cut to them (a selection that misses them entirely
    // becomes the whole frame). Returns whether anything was cut.
    static bool boundGeometryToFrames(CaptureRecord& record);

    // Encodes `count` frames, each loaded by `load`, in `format` at `quality`; a frame that
    // cannot be loaded or encoded gives an empty entry and a message in `errors`.
    static QList<QByteArray> encodeFrames(int count, const std::function<QPixmap(int)>& load, const QString& format,
                                          int quality, QStringList* errors);
};
