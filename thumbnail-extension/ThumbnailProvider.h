#pragma once

#include "thumbnail-extension/ArchiveEntryReader.h"
#include "thumbnail-extension/ThumbnailLogger.h"

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

class BitmapContext;

struct ThumbnailSize
{
    double width = 0;
    double height = 0;
};

// One request of the desktop's thumbnail service: the document, the box the picture must fit
// and the device scale.
struct ThumbnailRequest
{
    std::string filePath;
    ThumbnailSize maximumSize;
    double scale = 1;
};

// A successful answer: the size of the bitmap to draw (fractions kept) and the block that
// draws into it; the block may run after the request has been answered.
struct ThumbnailReply
{
    ThumbnailSize contextSize;
    std::function<bool(BitmapContext&)> drawingBlock;
};

// A failed answer: the thumbnailer's identifier as the domain, a code and its text.
struct ThumbnailError
{
    std::string domain;
    int code = 0;
    std::string localizedDescription;
};

// Answers the thumbnail service for one document file: reads the archive's "thumbnail.jpg"
// entry, decodes it and fits it into the requested box (enlarging small pictures), with the
// whole picture stretched over the reply's bitmap. Nothing is cached: every request reads
// the file afresh. Each request is answered exactly once, before the call returns, with
// either a reply or an error of code 1 (no thumbnail) or 2 (cannot decode). Requests may run
// on several threads at once; the only state is the logger, set at construction.
class ThumbnailProvider
{
public:
    using CompletionHandler = std::function<void(std::optional<ThumbnailReply>, std::optional<ThumbnailError>)>;

    explicit ThumbnailProvider(FILE* logStream = stderr);

    void provideThumbnailForFileRequest(const ThumbnailRequest& request,
                                        const CompletionHandler& completionHandler) const;

    const ThumbnailLogger& logger() const { return m_logger; }

    // The largest size with the picture's aspect ratio that fits into the box.
    static ThumbnailSize fittedSize(double imageWidth, double imageHeight, ThumbnailSize box);

    static constexpr const char* bundleIdentifier = "com.bramblecove.quillora.thumbnails";
    static constexpr const char* entryName = "thumbnail.jpg";
    static constexpr int errorNoThumbnail = 1;
    static constexpr int errorCannotDecode = 2;

private:
    ThumbnailError makeError(int code) const;

    ThumbnailLogger m_logger;
    ArchiveEntryReader m_reader;
};
