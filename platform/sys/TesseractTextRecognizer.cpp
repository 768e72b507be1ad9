#include "platform/sys/TesseractTextRecognizer.h"

#include "core/Logger.h"

#include <QCoreApplication>
#include <QMutex>
#include <QPainter>

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <dlfcn.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sys {

namespace {

const QString kMissingData = QStringLiteral(
    "Text recognition is unavailable: Tesseract's English data (eng.traineddata) is not "
    "installed (package tesseract-ocr-eng, or a folder named by TESSDATA_PREFIX)");

// Screen text is small; Tesseract reads lines of about 30 pixels and more far better.
constexpr int kAccurateScale = 2;
constexpr int kLargestSideToEnlarge = 2500;
constexpr int kScreenDpi = 96;

// Tesseract parallelises one recognition with OpenMP when its library was built so. Our
// callers already recognise on several pool threads, and OpenMP's spinning workers then
// compete for the same cores: one thread per recognition is several times faster. OpenMP reads
// its environment when it loads, so the calling thread's limit is set through its API, found
// in whichever OpenMP runtime Tesseract brought in.
void limitOpenMpToThisThread()
{
    thread_local bool limited = false;
    if (limited)
        return;
    limited = true;
    using SetNumThreads = void (*)(int);
    if (auto setNumThreads = reinterpret_cast<SetNumThreads>(dlsym(RTLD_DEFAULT, "omp_set_num_threads")))
        setNumThreads(1);
}

std::unique_ptr<tesseract::TessBaseAPI> loadEngine(bool languageCorrection)
{
    auto engine = std::make_unique<tesseract::TessBaseAPI>();
    // The word lists are read when the engine loads, so each mode has engines of its own.
    const std::vector<std::string> names = {"load_system_dawg", "load_freq_dawg"};
    const std::string value = languageCorrection ? "1" : "0";
    const std::vector<std::string> values = {value, value};
    if (engine->Init(nullptr, "eng", tesseract::OEM_DEFAULT, nullptr, 0, &names, &values, false) != 0)
        return nullptr;
    engine->SetPageSegMode(tesseract::PSM_AUTO);
    return engine;
}

// Loaded engines wait here between recognitions, by mode and data folder. A caller takes one
// (or loads one when every engine is busy) and gives it back afterwards, so engines stay warm
// and their number follows how many recognitions run at once, not how many threads exist.
class EnginePool
{
public:
    class Lease
    {
    public:
        Lease(EnginePool& pool, QByteArray key, std::unique_ptr<tesseract::TessBaseAPI> engine)
            : m_pool(pool), m_key(std::move(key)), m_engine(std::move(engine))
        {
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease()
        {
            if (m_engine)
                m_pool.giveBack(m_key, std::move(m_engine));
        }
        tesseract::TessBaseAPI* get() const { return m_engine.get(); }

    private:
        EnginePool& m_pool;
        QByteArray m_key;
        std::unique_ptr<tesseract::TessBaseAPI> m_engine;
    };

    static EnginePool& instance()
    {
        static EnginePool pool;
        return pool;
    }

    EnginePool()
    {
        // Engines hold entries of Tesseract's own static cache: they must go before it does,
        // at the end of the application rather than among the static destructors.
        qAddPostRoutine([] { instance().clear(); });
    }

    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_idle.clear();
    }

    std::unique_ptr<Lease> take(bool languageCorrection)
    {
        // Tesseract finds its data through TESSDATA_PREFIX when an engine loads.
        const QByteArray key = (languageCorrection ? "words:" : "chars:") + qgetenv("TESSDATA_PREFIX");
        {
            QMutexLocker lock(&m_mutex);
            auto& idle = m_idle[key];
            if (!idle.empty()) {
                auto engine = std::move(idle.back());
                idle.pop_back();
                return std::make_unique<Lease>(*this, key, std::move(engine));
            }
        }
        // Loading takes a while; other callers go on meanwhile.
        return std::make_unique<Lease>(*this, key, loadEngine(languageCorrection));
    }

private:
    void giveBack(const QByteArray& key, std::unique_ptr<tesseract::TessBaseAPI> engine)
    {
        engine->Clear();
        QMutexLocker lock(&m_mutex);
        m_idle[key].push_back(std::move(engine));
    }

    QMutex m_mutex;
    std::map<QByteArray, std::vector<std::unique_ptr<tesseract::TessBaseAPI>>> m_idle;
};

// The engine asks this between words whether to stop; past the deadline the answer is yes, and
// the job remembers that it was stopped rather than finished.
struct JobDeadline
{
    std::chrono::steady_clock::time_point end;
    bool expired = false;

    static bool cancel(void* self, int /*words*/)
    {
        auto* deadline = static_cast<JobDeadline*>(self);
        if (!deadline->expired && std::chrono::steady_clock::now() >= deadline->end)
            deadline->expired = true;
        return deadline->expired;
    }
};

} // namespace

TesseractTextRecognizer::TesseractTextRecognizer(std::chrono::milliseconds timeLimit)
    : m_timeLimit(timeLimit.count() > 0 ? timeLimit : DefaultTimeLimit)
{
}

bool TesseractTextRecognizer::isAvailable()
{
    // Known once for the process: the data does not come and go while it runs.
    static std::atomic<int> known{-1};
    int state = known.load();
    if (state < 0) {
        // An engine loaded to find out, not kept: it holds tens of megabytes until the first
        // recognition, which may never come. Nor are the word lists it read, which the library
        // keeps for the process in a cache of its own (only those no engine uses go).
        state = loadEngine(false) != nullptr ? 1 : 0;
        tesseract::TessBaseAPI::ClearPersistentCache();
        if (state == 0)
            LOG_ERROR("TesseractTextRecognizer", kMissingData);
        known.store(state);
    }
    return state == 1;
}

QImage TesseractTextRecognizer::flattenedForRecognition(const QImage& image)
{
    QImage flat(image.size(), QImage::Format_RGB888);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    // QPainter composes each source format correctly, straight or premultiplied alpha alike.
    painter.drawImage(0, 0, image);
    painter.end();
    return flat;
}

QList<TextRecognizer::Line> TesseractTextRecognizer::recognizeLines(const QImage& image,
                                                                    bool languageCorrection,
                                                                    QString* error)
{
    QList<Line> lines;
    if (image.isNull())
        return lines;
    const std::unique_ptr<EnginePool::Lease> lease = EnginePool::instance().take(languageCorrection);
    tesseract::TessBaseAPI* engine = lease->get();
    if (!engine) {
        if (error)
            *error = kMissingData;
        return lines;
    }

    const int scale = languageCorrection &&
                              qMax(image.width(), image.height()) <= kLargestSideToEnlarge
                          ? kAccurateScale
                          : 1;
    QImage input = flattenedForRecognition(image);
    if (scale != 1)
        input = input.scaled(input.size() * scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    limitOpenMpToThisThread();
    engine->SetImage(input.constBits(), input.width(), input.height(), 3,
                     static_cast<int>(input.bytesPerLine()));
    engine->SetSourceResolution(kScreenDpi * scale);
    JobDeadline deadline{std::chrono::steady_clock::now() + m_timeLimit};
    tesseract::ETEXT_DESC monitor;
    monitor.cancel = &JobDeadline::cancel;
    monitor.cancel_this = &deadline;
    const int status = engine->Recognize(&monitor);
    if (deadline.expired) {
        LOG_WARN("TesseractTextRecognizer", QStringLiteral("Recognition of a %1x%2 image stopped after %3 ms")
                                                .arg(image.width())
                                                .arg(image.height())
                                                .arg(m_timeLimit.count()));
        if (error)
            *error = QStringLiteral("Text recognition took longer than %1 s and was stopped")
                         .arg(double(m_timeLimit.count()) / 1000.0);
        return lines;
    }
    if (status != 0) {
        if (error)
            *error = QStringLiteral("Tesseract could not recognise the image");
        return lines;
    }

    std::unique_ptr<tesseract::ResultIterator> it(engine->GetIterator());
    if (it) {
        int block = -1;
        do {
            if (it->IsAtBeginningOf(tesseract::RIL_BLOCK))
                ++block;
            if (it->Empty(tesseract::RIL_TEXTLINE))
                continue;
            std::unique_ptr<char[]> utf8(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
            const QString text = QString::fromUtf8(utf8.get()).trimmed();
            if (text.isEmpty())
                continue;
            int left = 0, top = 0, right = 0, bottom = 0;
            it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom);
            Line line;
            line.box = QRect(QPoint(left / scale, top / scale),
                             QPoint((right + scale - 1) / scale - 1, (bottom + scale - 1) / scale - 1));
            line.confidence = qBound(0.0, it->Confidence(tesseract::RIL_TEXTLINE) / 100.0, 1.0);
            line.text = text;
            line.block = qMax(0, block);
            lines.append(line);
        } while (it->Next(tesseract::RIL_TEXTLINE));
    }
    return lines;
}

} // namespace sys
