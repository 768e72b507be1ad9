// quillora-thumbnailer: the desktop's thumbnail service runs this command, as its
// .thumbnailer entry says, to draw the picture stored in a document file.
//
//   quillora-thumbnailer [-s SIZE] INPUT OUTPUT
//
// It writes a PNG that fits a SIZE x SIZE box (default 256) and exits with 0 when it wrote the
// thumbnail, 1 when the document holds none (or is no readable archive), 2 when the stored
// picture cannot be decoded, 3 when the PNG cannot be written, 64 for a wrong command line.

#include "thumbnail-extension/BitmapContext.h"
#include "thumbnail-extension/ThumbnailProvider.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int exitWritten = 0;
constexpr int exitCannotWrite = 3;
constexpr int exitUsage = 64;
constexpr int defaultSize = 256;
constexpr int largestSize = 4096;

int usage(const char* message)
{
    std::fprintf(stderr, "quillora-thumbnailer: %s\nusage: quillora-thumbnailer [-s SIZE] INPUT OUTPUT\n", message);
    return exitUsage;
}

bool parseSize(const char* text, int& size)
{
    const char* end = text + std::strlen(text);
    const auto [last, error] = std::from_chars(text, end, size);
    return error == std::errc() && last == end && size >= 1 && size <= largestSize;
}

size_t pixelsFor(double points, double scale)
{
    const double pixels = std::round(points * scale);
    return pixels >= 1 ? static_cast<size_t>(pixels) : 1;
}

} // namespace

int main(int argc, char** argv)
{
    int size = defaultSize;
    const char* paths[2] = {nullptr, nullptr};
    int pathCount = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-s") == 0 || std::strcmp(argv[i], "--size") == 0) {
            if (++i == argc || !parseSize(argv[i], size))
                return usage("the size must be a number from 1 to 4096");
        } else if (pathCount < 2) {
            paths[pathCount++] = argv[i];
        } else {
            return usage("too many arguments");
        }
    }
    if (pathCount != 2)
        return usage("an input and an output path are needed");

    const ThumbnailProvider provider;
    ThumbnailRequest request;
    request.filePath = paths[0];
    request.maximumSize = {double(size), double(size)};
    request.scale = 1;

    int status = exitCannotWrite;
    provider.provideThumbnailForFileRequest(
        request, [&](std::optional<ThumbnailReply> reply, std::optional<ThumbnailError> error) {
        if (error) {
            status = error->code;
            return;
        }
        BitmapContext context(pixelsFor(reply->contextSize.width, request.scale),
                              pixelsFor(reply->contextSize.height, request.scale));
        reply->drawingBlock(context);
        if (context.writePng(paths[1])) {
            status = exitWritten;
        } else {
            provider.logger().error("Failed to write thumbnail: %s", paths[1]);
            status = exitCannotWrite;
        }
    });
    return status;
}
