#pragma once
// The text-recognition module's interface: Tesseract and the libraries it brings (image codecs,
// archive and network libraries among them) live in a module of their own, loaded by
// TesseractTextRecognizer at the first recognition, so that a process that never reads text
// never maps them. Plain C++ on both sides of the boundary: no Qt type crosses it.

#include <string>
#include <vector>

namespace sys::tesseract_module {

// One loaded Tesseract engine with its data, for one mode (with or without the word lists).
class Engine
{
public:
    struct Word
    {
        int left = 0, top = 0, right = 0, bottom = 0; // inclusive pixel corners
        float confidence = 0;                         // 0 to 100
        std::string text;                             // UTF-8
    };
    struct Line
    {
        int left = 0, top = 0, right = 0, bottom = 0; // inclusive pixel corners, as Tesseract gives them
        float confidence = 0;                         // 0 to 100
        int block = 0;                                // 0-based block of text holding the line
        std::string text;                             // UTF-8, as read (not trimmed)
        std::vector<Word> words;                      // left to right
    };
    // Asked between words whether to stop.
    using Cancel = bool (*)(void* context, int words);

    virtual ~Engine() = default;

    // Reads an opaque 8-bit RGB image (the pixels must stay until lines() has been read); false
    // when Tesseract could not. A recognition that `cancel` stopped returns early.
    virtual bool recognize(const unsigned char* rgb, int width, int height, int bytesPerLine, int dpi, Cancel cancel,
                           void* cancelContext) = 0;
    // The lines of the last recognition, in reading order.
    virtual std::vector<Line> lines() = 0;
    // Reads one rectangle of the image that recognize() was given as a single block of text,
    // without the page layout: the lines found there, in the image's pixels. What lines() gave
    // before is lost. `cancel` is asked as in recognize(); a read it stops finds nothing.
    virtual std::vector<Line> readBlock(int left, int top, int width, int height, Cancel cancel,
                                        void* cancelContext) = 0;
    // Forgets the last image and its results; the engine stays loaded.
    virtual void clear() = 0;
};

struct Api
{
    // An engine over the English data, or nullptr when the data cannot be loaded. The word
    // lists are read at load, so each mode needs engines of its own.
    Engine* (*loadEngine)(bool languageCorrection);
    // Drops the word lists Tesseract keeps for the process that no engine uses.
    void (*clearPersistentCache)();
};

} // namespace sys::tesseract_module

// The module's one exported symbol.
#define QUILLORA_TEXT_RECOGNITION_ENTRY "quillora_text_recognition_api"
extern "C" const sys::tesseract_module::Api* quillora_text_recognition_api();
