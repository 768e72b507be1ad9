/*
 * Turns a CaptureRecord into CBOR and back, takes frame sizes from image headers, cuts stored
 * rectangles to the frames and encodes frames as images. The functions keep no state between calls
 * and hand problems back as strings, counts or flags for the caller to report. On loading, decode
 * comes first; readMissingFrameSizes then fills in the sides it left at -1, and
 * boundGeometryToFrames needs those sizes to measure the selections. A value of the wrong type or
 * out of range mostly falls back to a default, while a missing id or a refused file name ends the
 * decode.
 */
#include "capture/CaptureRecordCodec.h"

#include <QBuffer>
#include <QCborArray>
#include <QFileInfo>

#include <cmath>
#include <limits>

#include "core/ImageHeader.h"
#include "core/Logger.h"

namespace {

// Keys of the stored maps, shared by encode and decode. If the text of one changes, captures
// already saved read as if that field were absent. kTimestamp is used on two levels, for the
// capture and for each frame.
const QString kId = QStringLiteral("id");
const QString kCurrentFrameIndex = QStringLiteral("currentFrameIndex");
const QString kTimestamp = QStringLiteral("timestamp");
const QString kCapturedScreenIndex = QStringLiteral("capturedScreenIndex");
const QString kFrameData = QStringLiteral("frameData");
const QString kSelectionMask = QStringLiteral("selectionMask");
const QString kCurrentSelection = QStringLiteral("currentSelection");
const QString kDevicePixelRatio = QStringLiteral("devicePixelRatio");
const QString kCapturedScreenGeometry = QStringLiteral("capturedScreenGeometry");
const QString kFrameCount = QStringLiteral("frameCount");
const QString kVersion = QStringLiteral("version");
const QString kDiskIndex = QStringLiteral("diskIndex");
const QString kWidth = QStringLiteral("width");
const QString kHeight = QStringLiteral("height");
const QString kStorageFileName = QStringLiteral("storageFileName");
const QString kStoredWidth = QStringLiteral("storedWidth");
const QString kStoredHeight = QStringLiteral("storedHeight");
const QString kStorageFormat = QStringLiteral("storageFormat");
const QString kStorageQuality = QStringLiteral("storageQuality");
const QString kInputEvent = QStringLiteral("inputEvent");
const QString kMouseX = QStringLiteral("mouseX");
const QString kMouseY = QStringLiteral("mouseY");
const QString kButtons = QStringLiteral("buttons");
const QString kModifiers = QStringLiteral("modifiers");
const QString kKeysDown = QStringLiteral("keysDown");

// An integer value unchanged, a floating-point value truncated toward zero, else the default.
qint64 readInteger(const QCborValue& value, qint64 fallback)
{
    if (value.isInteger())
        return value.toInteger();
    if (value.isDouble()) {
        const double d = value.toDouble();
        // Tested before the cast, because converting a double outside qint64's range is undefined.
        // 9.2e18 lies just inside that limit of about 9.223e18. So 12.9 gives 12, -12.9 gives -12,
        // and NaN or 1e19 gives the fallback.
        if (std::isfinite(d) && d >= -9.2e18 && d <= 9.2e18)
            return qint64(std::trunc(d));
    }
    return fallback;
}

// The same for a field the model keeps as an int: values outside int's range take the default.
int readInt(const QCborValue& value, int fallback)
{
    const qint64 v = readInteger(value, fallback);
    // Compared as 64-bit values before narrowing: 3000000000 fits a qint64 but not an int, and
    // becomes the fallback instead of a wrapped negative number.
    return (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) ? fallback : int(v);
}

// A value that is not a string reads as empty, which decode treats like an absent one: an id is
// created, or the frame has no stored file.
QString readText(const QCborValue& value)
{
    return value.isString() ? value.toString() : QString();
}

// Rectangles as the document archive writes them everywhere: {"x", "y", "width", "height"}.
// The capture library lies below the document library, so it keeps its own copy of this
// encoding.
QCborMap rectToCbor(const QRect& rect)
{
    QCborMap map;
    map.insert(QStringLiteral("x"), rect.x());
    map.insert(QStringLiteral("y"), rect.y());
    map.insert(QStringLiteral("width"), rect.width());
    map.insert(QStringLiteral("height"), rect.height());
    return map;
}

// Absent sides count as 0, so an empty map gives left and top 0 with right and bottom -1, which
// equals QRect().
QRect rectFromCbor(const QCborMap& map)
{
    const int x = readInt(map.value(QStringLiteral("x")), 0);
    const int y = readInt(map.value(QStringLiteral("y")), 0);
    const int width = readInt(map.value(QStringLiteral("width")), 0);
    const int height = readInt(map.value(QStringLiteral("height")), 0);
    // A rectangle whose far edge, or whose side measured from its edges, lies beyond an int is
    // one no screen has: it reads as none, so that nothing measuring it overflows.
    const qint64 right = qint64(x) + width - 1;
    // Both edges are summed in 64 bits so that the sum itself can't overflow. With x 2147483000
    // and width 1000 the right edge is 2147483999, above int's 2147483647, and the rectangle reads
    // as none.
    const qint64 bottom = qint64(y) + height - 1;
    const auto fits = [](qint64 v) {
        return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
    };
    // The smallest int needs its own test, as it can pass the edge test: x 1 with width
    // -2147483648 gives a right edge of exactly -2147483648, and measuring that width again would
    // overflow.
    if (!fits(right) || !fits(bottom) || width == std::numeric_limits<int>::min()
        || height == std::numeric_limits<int>::min())
        return QRect();
    return QRect(QPoint(x, y), QPoint(int(right), int(bottom)));
}

// The name must be a bare file name, so that joining it to a folder stays in that folder:
// "a/b.png" differs from its fileName() "b.png" and is refused. The backslash is tested separately
// because it is a path separator only on Windows. The endings are case-sensitive, so "b.PNG" is
// refused too.
bool isAcceptedStorageFileName(const QString& name)
{
    return name == QFileInfo(name).fileName() && !name.contains(QLatin1Char('\\'))
           && (name.endsWith(QLatin1String(".webp")) || name.endsWith(QLatin1String(".png")));
}

// A frame side from stored data: -1 (unknown) when it is beyond what a frame can have.
int readSide(const QCborValue& value)
{
    // An absent side reads as 0 here, not as -1, so decode checks that width and height are
    // present before calling this.
    const qint64 side = readInteger(value, 0);
    return (side < 0 || side > CaptureRecordCodec::kMaxFrameSide) ? -1 : int(side);
}

} // namespace

QCborMap CaptureRecordCodec::encode(const CaptureRecord& record)
{
    QCborMap map;
    map.insert(kId, record.captureId.toString(QUuid::WithoutBraces));
    map.insert(kCurrentFrameIndex, record.currentFrameIndex);
    map.insert(kTimestamp, record.timestamp);
    map.insert(kCapturedScreenIndex, record.capturedScreenIndex);

    QCborArray frameArray;
    // One frame with a stored file is enough to make the whole map version 2; without such a frame
    // it is version 1.
    bool anyStored = false;
    for (const FrameData& frame : record.frames) {
        QCborMap f;
        f.insert(kDiskIndex, frame.diskIndex);
        f.insert(kTimestamp, frame.timestamp);
        // An unknown size is written as -1, which readSide turns back into -1, so it survives a
        // save and a load.
        f.insert(kWidth, frame.width);
        f.insert(kHeight, frame.height);
        // The storage fields go together and are left out for a frame without a stored file;
        // decode likewise reads them only when it finds a name.
        if (!frame.storageFileName.isEmpty()) {
            anyStored = true;
            f.insert(kStorageFileName, frame.storageFileName);
            f.insert(kStoredWidth, frame.storedWidth);
            f.insert(kStoredHeight, frame.storedHeight);
            f.insert(kStorageFormat, frame.storageFormat);
            f.insert(kStorageQuality, frame.storageQuality);
        }
        QCborMap input;
        input.insert(kMouseX, frame.inputEvent.mouseX);
        input.insert(kMouseY, frame.inputEvent.mouseY);
        input.insert(kButtons, frame.inputEvent.buttons);
        input.insert(kModifiers, frame.inputEvent.modifiers);
        QCborArray keys;
        for (int key : frame.inputEvent.keysDown)
            keys.append(key);
        input.insert(kKeysDown, keys);
        f.insert(kInputEvent, input);
        frameArray.append(f);
    }
    map.insert(kFrameData, frameArray);
    map.insert(kSelectionMask, rectToCbor(record.selectionMask));
    map.insert(kCurrentSelection, rectToCbor(record.currentSelection));
    map.insert(kDevicePixelRatio, record.devicePixelRatio);
    map.insert(kCapturedScreenGeometry, rectToCbor(record.capturedScreenGeometry));
    // Written for other readers of the map: decode takes the number of frames from the array
    // itself.
    map.insert(kFrameCount, qint64(record.frames.size()));
    map.insert(kVersion, anyStored ? 2 : 1);
    return map;
}

// ok is set only at the very end, so both early returns leave it unset. The record may be partly
// filled by then, with the frames that came before a refused file name.
CaptureRecordCodec::Decoded CaptureRecordCodec::decode(const QCborMap& cbor)
{
    Decoded decoded;
    // A map without a version counts as version 1. From 3 on there is a warning, but decoding goes
    // on with the fields known here.
    const qint64 version = readInteger(cbor.value(kVersion), 1);
    if (version >= 3)
        decoded.versionWarning =
            QStringLiteral("Loading newer capture format version %1, some features may not be supported").arg(version);

    if (!cbor.contains(kId)) {
        LOG_WARN("CaptureModel", QStringLiteral("No screenshot data in CBOR"));
        return decoded;
    }
    CaptureRecord& record = decoded.record;
    const QString id = readText(cbor.value(kId));
    // An id key without text gets a new id, while text that is not a UUID gives the null id.
    record.captureId = id.isEmpty() ? QUuid::createUuid() : QUuid::fromString(id);
    record.currentFrameIndex = readInt(cbor.value(kCurrentFrameIndex), 0);
    record.timestamp = readInteger(cbor.value(kTimestamp), 0);
    record.capturedScreenIndex = readInt(cbor.value(kCapturedScreenIndex), 0);

    if (cbor.contains(kFrameData)) {
        const QCborArray array = cbor.value(kFrameData).toArray();
        for (qsizetype p = 0; p < array.size(); ++p) {
            const QCborMap f = array.at(p).toMap();
            FrameData frame;
            frame.timestamp = readInteger(f.value(kTimestamp), 0);
            // Both sides are known or neither is: one missing or out-of-range side sets both to
            // -1. A width of 1920 with a height of -5 becomes -1x-1, and readMissingFrameSizes
            // later takes both from the image.
            if (!f.contains(kWidth) || !f.contains(kHeight)) {
                frame.width = frame.height = -1;
            } else {
                frame.width = readSide(f.value(kWidth));
                frame.height = readSide(f.value(kHeight));
                if (frame.width < 0 || frame.height < 0)
                    frame.width = frame.height = -1;
            }
            const QCborMap input = f.value(kInputEvent).toMap();
            frame.inputEvent.mouseX = readInt(input.value(kMouseX), 0);
            frame.inputEvent.mouseY = readInt(input.value(kMouseY), 0);
            frame.inputEvent.buttons = readInt(input.value(kButtons), 0);
            frame.inputEvent.modifiers = readInt(input.value(kModifiers), 0);
            if (input.contains(kKeysDown)) {
                const QCborArray keys = input.value(kKeysDown).toArray();
                for (const QCborValue& key : keys)
                    frame.inputEvent.keysDown.append(readInt(key, 0));
            }
            // Without a stored index the frame takes its position in the array, so the third entry
            // gets 2. The qMin keeps the position within an int.
            frame.diskIndex = readInt(f.value(kDiskIndex), int(qMin<qsizetype>(p, std::numeric_limits<int>::max())));
            const QString name = readText(f.value(kStorageFileName));
            if (!name.isEmpty()) {
                // A refused name rejects the whole capture, not just its frame.
                if (!isAcceptedStorageFileName(name)) {
                    decoded.error = QStringLiteral("Invalid capture frame filename");
                    return decoded;
                }
                frame.storageFileName = name;
                frame.storedWidth = readSide(f.value(kStoredWidth));
                frame.storedHeight = readSide(f.value(kStoredHeight));
                frame.storageFormat = readText(f.value(kStorageFormat));
                frame.storageQuality = readText(f.value(kStorageQuality));
            }
            record.frames.append(frame);
        }
        if (!array.isEmpty())
            LOG_INFO("CaptureModel", QStringLiteral("Loaded metadata for %1 frames").arg(record.frames.size()));
    }
    // A stored index outside the frame list names no frame: the last frame is shown instead.
    if (!record.hasCurrentFrame())
        record.currentFrameIndex = record.frames.isEmpty() ? 0 : int(record.frames.size()) - 1;

    record.selectionMask = rectFromCbor(cbor.value(kSelectionMask).toMap());
    record.currentSelection = rectFromCbor(cbor.value(kCurrentSelection).toMap());
    const QCborValue ratio = cbor.value(kDevicePixelRatio);
    // A missing or non-numeric ratio counts as 1.0, not as the unknown 0. In the check below 20.0
    // and 0.01 also become 1.0, while 0.0 passes unchanged.
    double dpr = ratio.isDouble() ? ratio.toDouble() : (ratio.isInteger() ? double(ratio.toInteger()) : 1.0);
    // No screen's ratio lies beyond 16 either way; 0 is a record that does not know its ratio.
    if (!std::isfinite(dpr) || dpr < 0.0 || dpr > 16.0 || (dpr > 0.0 && dpr < 1.0 / 16.0))
        dpr = 1.0;
    record.devicePixelRatio = dpr;
    record.capturedScreenGeometry = rectFromCbor(cbor.value(kCapturedScreenGeometry).toMap());
    decoded.ok = true;
    return decoded;
}

// Returns how many frames are still without a size. The lists are matched by index up to the end
// of the shorter one. errors must not be null, corrected may be. A known size is replaced only
// when it claims more than the image can hold; a smaller one stays as recorded.
int CaptureRecordCodec::readMissingFrameSizes(QList<FrameData>& frames, const QList<QByteArray>& frameData,
                                              QStringList* errors, double devicePixelRatio, QStringList* corrected)
{
    // A frame stored at 1x is the captured frame divided by the ratio, and is scaled back; one
    // pixel more each way covers the rounding.
    const double ratio = devicePixelRatio >= 1.0 && std::isfinite(devicePixelRatio) ? devicePixelRatio : 1.0;
    // With a ratio of 1.5 a stored side of 1280 allows 1280 * 1.5 + 1 = 1921, so a recorded 1921
    // is kept and 1922 is not.
    const auto holds = [ratio](int recorded, int stored) { return recorded <= std::ceil(stored * ratio) + 1; };
    int failures = 0;
    for (int i = 0; i < frames.size() && i < frameData.size(); ++i) {
        FrameData& frame = frames[i];
        const bool missing = frame.width < 0 || frame.height < 0;
        const QByteArray& bytes = frameData.at(i);
        // Missing bytes matter only when the size is unknown too. Such a frame counts as a failure
        // but adds no message to errors, so the return value can be higher than the number of
        // messages.
        if (bytes.isEmpty()) {
            if (missing) {
                LOG_WARN("CaptureModel", QStringLiteral("Empty frame data at index %1").arg(i));
                ++failures;
            }
            continue;
        }
        // What the frame's decoder will make of it, which for some formats is not the first
        // image's size.
        const QSize size = ImageHeader::read(bytes).canvas;
        // The same upper limit as in readSide, so a size taken from an image keeps to the range of
        // one read from the record.
        const bool readable =
            size.width() >= 0 && size.height() >= 0 && size.width() <= kMaxFrameSide && size.height() <= kMaxFrameSide;
        // A frame with a known size and an unreadable image passes through both branches
        // unchanged: it keeps its recorded size and is not counted as a failure.
        if (missing) {
            if (readable) {
                frame.width = size.width();
                frame.height = size.height();
            } else {
                errors->append(QStringLiteral("Failed to read frame %1 dimensions from image data").arg(i + 1));
                ++failures;
            }
        } else if (readable && (!holds(frame.width, size.width()) || !holds(frame.height, size.height()))) {
            if (corrected)
                corrected->append(QStringLiteral("Frame %1 is recorded as %2x%3 but its image holds %4x%5; it is "
                                                 "shown at the image's size")
                                      .arg(i + 1)
                                      .arg(frame.width)
                                      .arg(frame.height)
                                      .arg(size.width())
                                      .arg(size.height()));
            // Both sides come from the image even if only one was too large, so the frame keeps
            // the image's proportions.
            frame.width = size.width();
            frame.height = size.height();
        }
    }
    return failures;
}

// Returns true if a rectangle was changed. It needs the final frame sizes, so it has to run after
// readMissingFrameSizes; with no known size it leaves the record as it is.
bool CaptureRecordCodec::boundGeometryToFrames(CaptureRecord& record)
{
    int width = 0;
    int height = 0;
    // Width and height are maximised separately so that the area covers every frame: 1920x1080 and
    // 1280x1440 together give 1920x1440. Unknown sides of -1 lose against the starting 0.
    for (const FrameData& frame : std::as_const(record.frames)) {
        width = qMax(width, frame.width);
        height = qMax(height, frame.height);
    }
    if (width < 1 || height < 1)
        return false;
    // The selections are logical pixels of the captured screen: the frames divided by the ratio.
    const double ratio = record.devicePixelRatio > 0.0 ? record.devicePixelRatio : 1.0;
    // Rounded up so that a partly covered logical pixel still belongs to the area: 1921 pixels at
    // a ratio of 1.5 are 1280.67, which gives 1281.
    const QRect frameArea(0, 0, int(std::ceil(width / ratio)), int(std::ceil(height / ratio)));
    bool cut = false;
    const auto bound = [&frameArea, &cut](QRect& rect) {
        // A selection to be cut: empty ones are the model's "none" and stay.
        if (rect.right() < rect.left() || rect.bottom() < rect.top() || frameArea.contains(rect))
            return;
        const QRect inside = rect.intersected(frameArea);
        // In an area 1280 wide, a selection at x 1000 with width 500 is cut to width 280. One that
        // lies wholly outside, say at x 2000, becomes the entire area, since an empty result would
        // turn it into "none".
        rect = inside.isEmpty() ? frameArea : inside;
        cut = true;
    };
    bound(record.selectionMask);
    bound(record.currentSelection);
    // The screen may lie anywhere on the desktop; only its size is the frames'.
    if (record.capturedScreenGeometry.width() > frameArea.width()
        || record.capturedScreenGeometry.height() > frameArea.height()) {
        // setSize keeps the top left corner and boundedTo takes the smaller value of each side: a
        // 2560x1440 screen at x -2560 with an area of 1280x720 stays at -2560 and becomes
        // 1280x720.
        record.capturedScreenGeometry.setSize(record.capturedScreenGeometry.size().boundedTo(frameArea.size()));
        cut = true;
    }
    return cut;
}

// Adds exactly one entry to the result for each index and one message for each failure, which
// exportFrames relies on when it counts failed frames. A failed frame does not stop the others.
QList<QByteArray> CaptureRecordCodec::encodeFrames(int count, const std::function<QPixmap(int)>& load,
                                                   const QString& format, int quality, QStringList* errors)
{
    QList<QByteArray> result;
    // Held in a variable because constData() points into it and is used on each pass of the loop.
    const QByteArray formatName = format.toUtf8();
    for (int i = 0; i < count; ++i) {
        const QPixmap pixmap = load(i);
        if (pixmap.isNull()) {
            errors->append(QStringLiteral("Failed to load frame %1 from disk").arg(i + 1));
            result.append(QByteArray());
            continue;
        }
        // The buffer writes directly into bytes, so bytes is declared first and outlives it.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (pixmap.save(&buffer, formatName.constData(), quality)) {
            result.append(bytes);
        } else {
            // An empty array is appended instead of bytes, which may hold part of an image after a
            // failed save.
            errors->append(QStringLiteral("Failed to export frame %1 as %2").arg(i + 1).arg(format));
            result.append(QByteArray());
        }
    }
    return result;
}
