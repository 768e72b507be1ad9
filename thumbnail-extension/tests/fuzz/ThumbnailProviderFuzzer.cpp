// Fuzzes a whole request: each input becomes an in-memory document that the provider reads,
// decodes and, when it answers with a reply, draws into a bitmap of the reply's size.
#include "thumbnail-extension/BitmapContext.h"
#include "thumbnail-extension/ThumbnailProvider.h"

#include "MemoryFile.h"

#include <cmath>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FILE* nowhere = std::fopen("/dev/null", "w");
    static const ThumbnailProvider provider(nowhere);

    const MemoryFile file(data, size);
    if (!file.isValid())
        return 0;
    ThumbnailRequest request;
    request.filePath = file.path();
    request.maximumSize = {48, 32};
    int answers = 0;
    provider.provideThumbnailForFileRequest(
        request, [&](std::optional<ThumbnailReply> reply, std::optional<ThumbnailError> error) {
        ++answers;
        if ((reply == std::nullopt) == (error == std::nullopt))
            __builtin_trap(); // exactly one of the two
        if (!reply)
            return;
        const auto pixels = [](double points) { return std::max<size_t>(1, size_t(std::lround(points))); };
        BitmapContext context(pixels(reply->contextSize.width), pixels(reply->contextSize.height));
        reply->drawingBlock(context);
    });
    if (answers != 1)
        __builtin_trap();
    return 0;
}
