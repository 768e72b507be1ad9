// Fuzzes a whole request: each input becomes an in-memory document that the provider reads,
// decodes and, when it answers with a reply, draws into a bitmap of the reply's size.
#include "thumbnail-extension/BitmapContext.h"
#include "thumbnail-extension/ThumbnailProvider.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FILE* nowhere = std::fopen("/dev/null", "w");
    static const ThumbnailProvider provider(nowhere);

    const int fd = memfd_create("document", MFD_CLOEXEC);
    if (fd < 0)
        return 0;
    size_t written = 0;
    while (written < size) {
        const ssize_t n = write(fd, data + written, size - written);
        if (n <= 0)
            break;
        written += size_t(n);
    }
    ThumbnailRequest request;
    request.filePath = "/proc/self/fd/" + std::to_string(fd);
    request.maximumSize = {48, 32};
    int answers = 0;
    provider.provideThumbnailForFileRequest(request, [&](std::optional<ThumbnailReply> reply,
                                                         std::optional<ThumbnailError> error) {
        ++answers;
        if (reply == std::nullopt == (error == std::nullopt))
            __builtin_trap(); // exactly one of the two
        if (!reply)
            return;
        const auto pixels = [](double points) { return std::max<size_t>(1, size_t(std::lround(points))); };
        BitmapContext context(pixels(reply->contextSize.width), pixels(reply->contextSize.height));
        reply->drawingBlock(context);
    });
    if (answers != 1)
        __builtin_trap();
    close(fd);
    return 0;
}
