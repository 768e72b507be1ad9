/*
 * Runs recognitions on one TessBaseAPI per engine and copies the results into plain structs that
 * can cross the module boundary. The image, the page segmentation mode and the current results all
 * live in that one object, so the order of calls matters: recognize() sets the image, lines()
 * walks what was read last, and readBlock() reads again inside the same image and replaces those
 * results. The entry point at the end hands out a constant table through which engines are loaded.
 */
#include "platform/sys/TesseractEngine.h"

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <memory>

namespace sys::tesseract_module {
namespace {

class TesseractEngine final : public Engine
{
public:
    explicit TesseractEngine(std::unique_ptr<tesseract::TessBaseAPI> api)
        : m_api(std::move(api))
    {
    }

    bool recognize(const unsigned char* rgb, int width, int height, int bytesPerLine, int dpi, Cancel cancel,
                   void* cancelContext) override
    {
        m_api->SetImage(rgb, width, height, 3, bytesPerLine);
        // Has to follow SetImage(), as the resolution belongs to the image just set.
        m_api->SetSourceResolution(dpi);
        tesseract::ETEXT_DESC monitor;
        monitor.cancel = cancel;
        monitor.cancel_this = cancelContext;
        return m_api->Recognize(&monitor) == 0;
    }

    std::vector<Line> lines() override
    {
        std::vector<Line> lines;
        std::unique_ptr<tesseract::ResultIterator> it(m_api->GetIterator());
        if (!it)
            return lines;
        // The first block start raises this to 0. Blocks are counted before empty lines are
        // skipped, so a block without text still uses up a number.
        int block = -1;
        do {
            if (it->IsAtBeginningOf(tesseract::RIL_BLOCK))
                ++block;
            // In a do-while, continue jumps to the condition, so the iterator still moves on.
            if (it->Empty(tesseract::RIL_TEXTLINE))
                continue;
            std::unique_ptr<char[]> utf8(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
            Line line;
            it->BoundingBox(tesseract::RIL_TEXTLINE, &line.left, &line.top, &line.right, &line.bottom);
            line.confidence = it->Confidence(tesseract::RIL_TEXTLINE);
            line.block = block < 0 ? 0 : block;
            line.text = utf8 ? utf8.get() : "";
            // A copy walks the words, leaving the outer iterator on its line; the final-element
            // test comes before Next(), which would otherwise run on into the following line.
            tesseract::ResultIterator word(*it);
            do {
                if (word.Empty(tesseract::RIL_WORD))
                    continue;
                std::unique_ptr<char[]> wordUtf8(word.GetUTF8Text(tesseract::RIL_WORD));
                Word found;
                word.BoundingBox(tesseract::RIL_WORD, &found.left, &found.top, &found.right, &found.bottom);
                found.confidence = word.Confidence(tesseract::RIL_WORD);
                found.text = wordUtf8 ? wordUtf8.get() : "";
                line.words.push_back(std::move(found));
            } while (!word.IsAtFinalElement(tesseract::RIL_TEXTLINE, tesseract::RIL_WORD)
                     && word.Next(tesseract::RIL_WORD));
            lines.push_back(std::move(line));
        } while (it->Next(tesseract::RIL_TEXTLINE));
        return lines;
    }

    std::vector<Line> readBlock(int left, int top, int width, int height, Cancel cancel, void* cancelContext) override
    {
        m_api->SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
        m_api->SetRectangle(left, top, width, height);
        tesseract::ETEXT_DESC monitor;
        monitor.cancel = cancel;
        monitor.cancel_this = cancelContext;
        std::vector<Line> found;
        // A zero result does not prove that the read ran to its end, so cancel is asked once more;
        // it must not be null.
        if (m_api->Recognize(&monitor) == 0 && !cancel(cancelContext, 0))
            found = lines();
        // Restored after a failed or stopped read too, or the next recognize() on this engine
        // would take a whole page for one block.
        m_api->SetPageSegMode(tesseract::PSM_AUTO);
        return found;
    }

    void clear() override { m_api->Clear(); }

private:
    std::unique_ptr<tesseract::TessBaseAPI> m_api;
};

Engine* loadEngine(bool languageCorrection)
{
    auto api = std::make_unique<tesseract::TessBaseAPI>();
    // Names and values pair up by index and go to Init() because the word lists are read only
    // there.
    const std::vector<std::string> names = {"load_system_dawg", "load_freq_dawg"};
    const std::string value = languageCorrection ? "1" : "0";
    const std::vector<std::string> values = {value, value};
    if (api->Init(nullptr, "eng", tesseract::OEM_DEFAULT, nullptr, 0, &names, &values, false) != 0)
        return nullptr;
    api->SetPageSegMode(tesseract::PSM_AUTO);
    // The caller owns the raw pointer and deletes it through Engine's virtual destructor.
    return new TesseractEngine(std::move(api));
}

void clearPersistentCache()
{
    tesseract::TessBaseAPI::ClearPersistentCache();
}

const Api kApi{&loadEngine, &clearPersistentCache};

} // namespace
} // namespace sys::tesseract_module

// C linkage and default visibility keep the name findable by dlsym(); it must match
// QUILLORA_TEXT_RECOGNITION_ENTRY.
extern "C" __attribute__((visibility("default"))) const sys::tesseract_module::Api* quillora_text_recognition_api()
{
    return &sys::tesseract_module::kApi;
}
