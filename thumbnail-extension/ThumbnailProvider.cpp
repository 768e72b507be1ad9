/*
 * Turns one thumbnail request into a reply or an error by running three stages in order: read the
 * entry, decode it, fit it to the box. A failed stage logs, answers with its error code and ends
 * the request. No pixels are drawn here; that happens when the receiver runs the reply's drawing
 * block.
 */
#include "thumbnail-extension/ThumbnailProvider.h"

#include "core/JpegDecoder.h"
#include "thumbnail-extension/BitmapContext.h"

#include <memory>

namespace {
constexpr const char* noThumbnailText = "No thumbnail found in archive";
constexpr const char* cannotDecodeText = "Failed to decode thumbnail";
} // namespace

// The reader keeps a reference to the logger, so m_logger must stay declared before m_reader.
ThumbnailProvider::ThumbnailProvider(FILE* logStream)
    : m_logger(bundleIdentifier, "thumbnail", logStream)
    , m_reader(m_logger)
{
}

void ThumbnailProvider::provideThumbnailForFileRequest(const ThumbnailRequest& request,
                                                       const CompletionHandler& completionHandler) const
{
    m_logger.info("Thumbnail requested for: %s", request.filePath.c_str());

    const std::optional<std::vector<uint8_t>> data = m_reader.readEntryFromZip(request.filePath, entryName);
    if (!data) {
        m_logger.error("%s", noThumbnailText);
        completionHandler(std::nullopt, makeError(errorNoThumbnail));
        return;
    }
    m_logger.info("Read thumbnail: %ld bytes", static_cast<long>(data->size()));

    std::optional<RgbImage> decoded = JpegDecoder::decode(*data);
    if (!decoded) {
        m_logger.error("%s", cannotDecodeText);
        completionHandler(std::nullopt, makeError(errorCannotDecode));
        return;
    }

    const ThumbnailSize size = fittedSize(double(decoded->width), double(decoded->height), request.maximumSize);
    if (m_logger.isEnabled(ThumbnailLogger::Info))
        m_logger.info("Drawing at %ldx%ld, scale=%f", static_cast<long>(size.width), static_cast<long>(size.height),
                      request.scale);

    // Shared, so that copies of the block use one pixel buffer, which lives as long as the last
    // copy.
    auto image = std::make_shared<const RgbImage>(std::move(*decoded));
    ThumbnailReply reply;
    reply.contextSize = size;
    reply.drawingBlock = [image](BitmapContext& context) {
        context.drawImage(*image, double(context.width()), double(context.height()));
        return true;
    };
    completionHandler(std::move(reply), std::nullopt);
}

// An 80 x 40 picture in a 256 x 256 box has aspect 2, above the box's 1, and gives 256 x 128; a 40
// x 80 one gives 128 x 256.
ThumbnailSize ThumbnailProvider::fittedSize(double imageWidth, double imageHeight, ThumbnailSize box)
{
    const double aspect = imageWidth / imageHeight;
    if (aspect > box.width / box.height)
        return {box.width, box.width / aspect};
    // Also taken when the comparison is undefined, as with a box of 0 x 0.
    return {box.height * aspect, box.height};
}

// Any code other than errorNoThumbnail gets the decoding text.
ThumbnailError ThumbnailProvider::makeError(int code) const
{
    return {bundleIdentifier, code, code == errorNoThumbnail ? noThumbnailText : cannotDecodeText};
}
