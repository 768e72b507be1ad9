#include "platform/sys/TesseractTextRecognizer.h"

#include "core/Logger.h"
#include "platform/sys/TesseractEngine.h"

#include <QCoreApplication>
#include <QMutex>
#include <QPainter>

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sys {

namespace {

const QString kMissingData =
    QStringLiteral("Text recognition is unavailable: Tesseract's English data (eng.traineddata) is not "
                   "installed (package tesseract-ocr-eng, or a folder named by TESSDATA_PREFIX)");

// Screen text is small; Tesseract reads lines of about 30 pixels and more far better.
constexpr int kAccurateScale = 2;
constexpr int kLargestSideToEnlarge = 2500;
constexpr int kScreenDpi = 96;

// Text the page layout leaves out: its line finding drops a character that stands alone (a
// one-digit cell of a table) as noise, takes a column of them for one line of vertical text, which
// it reads turned on its side, and takes a window of text among others on a desktop for a picture.
// Such columns are dropped, and what the page layout took for pictures and columns, and then the
// ink that no line covers, in pieces of about the height of the other lines stacked into areas,
// is read again an area at a time as a block of its own; what it reads with at least
// kPieceConfidence, of about the other lines' height, is kept. Ink is a pixel at least
// kInkContrast tones from the paper's (the median tone, of a picture inside it); a column is a
// line of several words at least kColumnLines typical lines tall and twice as tall as wide; the
// pieces of an area are less than kAreaGap lines apart.
constexpr int kInkContrast = 96;
constexpr double kColumnLines = 2.0;
constexpr double kPieceSmallest = 0.5;
constexpr double kPieceLargest = 1.5;
constexpr double kPieceGap = 0.6;
constexpr double kAreaGap = 1.0;
constexpr float kPieceConfidence = 85;

// Two columns of a few rows each the page layout takes for one, one line a row across both, the
// gutter between them a gap in every line. A gap free of words down a block, at least
// kGutterLines times as wide as its lines are tall and crossed by at least kGutterRows of them, is
// a break between columns: the lines are split there, each column a block of its own. So is a
// line that the page layout put in a block of its own just above or below (a column's first or
// last row).
constexpr double kGutterLines = 1.5;
constexpr int kGutterRows = 2;

// The module that holds Tesseract, loaded at the first call that needs an engine and kept for
// the process (its engines stay in the pool below). Found by its file name on the program's
// library path: the build folder's module folder, or lib/quillora beside the installed program.
// dlopen is called from this code itself, so that it searches the path of the program that
// holds this code rather than that of a library in between.
class RecognitionModule
{
public:
    static const RecognitionModule& instance()
    {
        static const RecognitionModule module;
        return module;
    }

    const tesseract_module::Api* api() const { return m_api; }
    const QString& loadError() const { return m_error; }

    // Tesseract runs parts of a recognition in OpenMP loops that name their own thread count,
    // which the runtime's thread count does not cap, and the runtime reads its thread limit from
    // the environment only as it loads (with Qt's hashing library, before the program runs).
    // What caps those loops is how many nested levels of them may run on several threads: none.
    // Our callers already recognise on pool threads of their own, and OpenMP workers spinning for
    // cores that those threads or a busy machine hold make one recognition many times slower, on
    // a loaded machine past its time limit. Runtimes may keep the level per task, so it is set on
    // each thread that recognises.
    void limitOpenMpToThisThread() const
    {
        thread_local bool limited = false;
        if (limited || !m_setOpenMpActiveLevels)
            return;
        limited = true;
        m_setOpenMpActiveLevels(0);
    }

private:
    RecognitionModule()
    {
        void* handle = dlopen(QUILLORA_TEXT_RECOGNITION_MODULE, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            m_error = QStringLiteral("Text recognition is unavailable: its module could not be loaded (%1)")
                          .arg(QString::fromLocal8Bit(dlerror()));
            return;
        }
        using Entry = const tesseract_module::Api* (*)();
        if (auto entry = reinterpret_cast<Entry>(dlsym(handle, QUILLORA_TEXT_RECOGNITION_ENTRY)))
            m_api = entry();
        if (!m_api) {
            m_error = QStringLiteral("Text recognition is unavailable: %1 is not its module")
                          .arg(QStringLiteral(QUILLORA_TEXT_RECOGNITION_MODULE));
            return;
        }
        // A lookup through the module's handle searches the libraries it depends on.
        m_setOpenMpActiveLevels = reinterpret_cast<void (*)(int)>(dlsym(handle, "omp_set_max_active_levels"));
    }

    const tesseract_module::Api* m_api = nullptr;
    void (*m_setOpenMpActiveLevels)(int) = nullptr;
    QString m_error;
};

using Engine = tesseract_module::Engine;

std::unique_ptr<Engine> loadEngine(bool languageCorrection)
{
    const tesseract_module::Api* api = RecognitionModule::instance().api();
    return std::unique_ptr<Engine>(api ? api->loadEngine(languageCorrection) : nullptr);
}

// Why no engine could be had: the module or the English data missing.
QString unavailableReason()
{
    const QString& moduleError = RecognitionModule::instance().loadError();
    return moduleError.isEmpty() ? kMissingData : moduleError;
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
        Lease(EnginePool& pool, QByteArray key, std::unique_ptr<Engine> engine)
            : m_pool(pool)
            , m_key(std::move(key))
            , m_engine(std::move(engine))
        {
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease()
        {
            if (m_engine)
                m_pool.giveBack(m_key, std::move(m_engine));
        }
        Engine* get() const { return m_engine.get(); }

    private:
        EnginePool& m_pool;
        QByteArray m_key;
        std::unique_ptr<Engine> m_engine;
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
    void giveBack(const QByteArray& key, std::unique_ptr<Engine> engine)
    {
        engine->clear();
        QMutexLocker lock(&m_mutex);
        m_idle[key].push_back(std::move(engine));
    }

    QMutex m_mutex;
    std::map<QByteArray, std::vector<std::unique_ptr<Engine>>> m_idle;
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

using Lines = std::vector<Engine::Line>;

QRect boxOf(const Engine::Line& line)
{
    return QRect(QPoint(line.left, line.top), QPoint(line.right, line.bottom));
}

// The median of `values`, which are not empty.
int medianOf(std::vector<int> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

int medianHeight(const Lines& lines, const std::vector<size_t>& of)
{
    std::vector<int> heights;
    for (size_t i : of)
        heights.push_back(lines[i].bottom - lines[i].top + 1);
    return medianOf(std::move(heights));
}

// The gaps of at least `widest` pixels, left to right, between the words of `lines` (`of` them)
// that at least kGutterRows of them cross: words on both sides.
std::vector<std::pair<int, int>> guttersOf(const Lines& lines, const std::vector<size_t>& of, int widest)
{
    int left = INT_MAX, right = INT_MIN;
    for (size_t i : of) {
        for (const Engine::Word& word : lines[i].words) {
            left = std::min(left, word.left);
            right = std::max(right, word.right);
        }
    }
    if (right < left)
        return {};
    std::vector<uint8_t> used(size_t(right - left + 1), 0);
    for (size_t i : of) {
        for (const Engine::Word& word : lines[i].words) {
            if (word.right >= word.left)
                std::fill(used.begin() + (word.left - left), used.begin() + (word.right - left + 1), uint8_t(1));
        }
    }
    std::vector<std::pair<int, int>> gutters;
    for (int x = 0; x < int(used.size());) {
        if (used[size_t(x)]) {
            ++x;
            continue;
        }
        int end = x;
        while (end < int(used.size()) && !used[size_t(end)])
            ++end;
        const std::pair<int, int> gap(left + x, left + end - 1);
        if (end - x >= widest) {
            const auto crosses = [&lines, gap](size_t i) {
                const auto& words = lines[i].words;
                return std::any_of(words.cbegin(), words.cend(), [gap](const auto& w) {
                    return w.right < gap.first;
                }) && std::any_of(words.cbegin(), words.cend(), [gap](const auto& w) { return w.left > gap.second; });
            };
            if (std::count_if(of.cbegin(), of.cend(), crosses) >= kGutterRows)
                gutters.push_back(gap);
        }
        x = end;
    }
    return gutters;
}

// `lines` with each line split where a gutter between two columns crosses it (see kGutterLines).
Lines withGutterBreaks(Lines lines)
{
    std::map<int, std::vector<size_t>> blocks;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i].words.empty())
            blocks[lines[i].block].push_back(i);
    }
    // Each line's gutters and the block whose columns its parts join.
    struct Break
    {
        int owner = -1;
        std::vector<std::pair<int, int>> gutters;
    };
    std::vector<Break> breaks(lines.size());
    for (const auto& [block, of] : blocks) {
        if (of.size() < size_t(kGutterRows))
            continue;
        const int lineHeight = medianHeight(lines, of);
        const std::vector<std::pair<int, int>> gutters = guttersOf(lines, of, int(kGutterLines * lineHeight));
        if (gutters.empty())
            continue;
        int top = INT_MAX, bottom = INT_MIN;
        for (size_t i : of) {
            breaks[i] = Break{block, gutters};
            top = std::min(top, lines[i].top);
            bottom = std::max(bottom, lines[i].bottom);
        }
        // The page layout puts a column's first or last row in a block of its own.
        for (const auto& [other, alone] : blocks) {
            if (alone.size() != 1 || breaks[alone.front()].owner >= 0)
                continue;
            const Engine::Line& line = lines[alone.front()];
            if (line.top - bottom > 2 * lineHeight || top - line.bottom > 2 * lineHeight)
                continue;
            // Its own gaps where the block's gutters cross it: the side of a column whose lines
            // end raggedly is its own.
            std::vector<std::pair<int, int>> own;
            for (const auto& gutter : gutters) {
                for (size_t w = 1; w < line.words.size(); ++w) {
                    const std::pair<int, int> gap(line.words[w - 1].right + 1, line.words[w].left - 1);
                    if (gap.second - gap.first + 1 >= int(kGutterLines * lineHeight) && gap.first <= gutter.second
                        && gap.second >= gutter.first) {
                        own.push_back(gap);
                        break;
                    }
                }
            }
            if (own.size() == gutters.size())
                breaks[alone.front()] = Break{block, own};
        }
    }

    // The parts, block by block in the page layout's order, each column of a block after the one
    // left of it.
    Lines split;
    std::map<std::pair<int, int>, int> blockOf;
    const auto blockFor = [&blockOf](int owner, int column) {
        return blockOf.try_emplace({owner, column}, int(blockOf.size())).first->second;
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        Engine::Line& line = lines[i];
        const Break& at = breaks[i];
        if (at.owner < 0) {
            line.block = blockFor(line.block, -1);
            split.push_back(std::move(line));
            continue;
        }
        std::vector<Engine::Line> parts(at.gutters.size() + 1);
        for (Engine::Word& word : line.words) {
            const size_t column = size_t(std::count_if(at.gutters.cbegin(), at.gutters.cend(),
                                                       [&word](const auto& gap) { return word.left > gap.second; }));
            Engine::Line& part = parts[column];
            if (part.words.empty()) {
                part.left = word.left;
                part.top = word.top;
                part.right = word.right;
                part.bottom = word.bottom;
            } else {
                part.left = std::min(part.left, word.left);
                part.top = std::min(part.top, word.top);
                part.right = std::max(part.right, word.right);
                part.bottom = std::max(part.bottom, word.bottom);
                part.text += ' ';
            }
            part.text += word.text;
            part.confidence += word.confidence;
            part.words.push_back(std::move(word));
        }
        for (size_t column = 0; column < parts.size(); ++column) {
            Engine::Line& part = parts[column];
            if (part.words.empty())
                continue;
            part.confidence /= float(part.words.size());
            part.block = blockFor(at.owner, int(column));
            split.push_back(std::move(part));
        }
    }
    return split;
}

qint64 areaOf(const QRect& box)
{
    return box.isEmpty() ? 0 : qint64(box.width()) * box.height();
}

// Whether most of `part` lies inside `whole`.
bool mostlyInside(const QRect& part, const QRect& whole)
{
    return 2 * areaOf(part.intersected(whole)) >= areaOf(part);
}

// The median tone of the pixels of `tones` (a byte a pixel, `width` wide) inside `box`.
int medianTone(const std::vector<uint8_t>& tones, int width, const QRect& box)
{
    std::array<quint64, 256> counts{};
    for (int y = box.top(); y <= box.bottom(); ++y) {
        const uint8_t* row = tones.data() + size_t(y) * width;
        for (int x = box.left(); x <= box.right(); ++x)
            ++counts[row[x]];
    }
    quint64 seen = 0;
    int paper = 0;
    while (paper < 255 && (seen += counts[size_t(paper)]) * 2 < quint64(areaOf(box)))
        ++paper;
    return paper;
}

// The ink of `image`: a pixel at least kInkContrast tones from the paper's, the median tone of
// the image or, inside one of the page layout's `pictures`, of that picture: the windows of a
// desktop each have a paper of their own, and a title in grey on a light title bar is ink although
// the median of the whole may be a frame's grey.
std::vector<uint8_t> inkOf(const QImage& image, const QList<QRect>& pictures)
{
    const int w = image.width(), h = image.height();
    // Each pixel's tone, read once: counted for the paper's, then turned into whether it is ink.
    std::vector<uint8_t> tones(size_t(w) * size_t(h), 0);
    for (int y = 0; y < h; ++y) {
        const uchar* pixel = image.constScanLine(y);
        for (int x = 0; x < w; ++x, pixel += 3)
            tones[size_t(y) * w + x] = uint8_t(qGray(pixel[0], pixel[1], pixel[2]));
    }
    std::vector<uint8_t> ink(tones.size(), 0);
    const auto mark = [&](const QRect& box) {
        const int paper = medianTone(tones, w, box);
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                ink[size_t(y) * w + x] = qAbs(int(tones[size_t(y) * w + x]) - paper) >= kInkContrast;
    };
    mark(image.rect());
    for (const QRect& picture : pictures) {
        const QRect inside = picture.intersected(image.rect());
        if (!inside.isEmpty())
            mark(inside);
    }
    return ink;
}

// The pieces of `ink` (`size` large) that no box of `covered` holds, of a height between
// kPieceSmallest and kPieceLargest of `lineHeight`: connected ink merged along a row when less
// than kPieceGap line heights apart.
QList<QRect> uncoveredPieces(std::vector<uint8_t> ink, const QSize& size, const QList<QRect>& covered, int lineHeight)
{
    const int w = size.width(), h = size.height();
    for (const QRect& box : covered) {
        const QRect inside = box.adjusted(-2, -2, 2, 2).intersected(QRect(QPoint(0, 0), size));
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            std::fill_n(ink.begin() + qsizetype(y) * w + inside.left(), inside.width(), uint8_t(0));
    }

    QList<QRect> components;
    std::vector<QPoint> stack;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (!ink[size_t(y) * w + x])
                continue;
            ink[size_t(y) * w + x] = 0;
            QRect box(x, y, 1, 1);
            stack.push_back(QPoint(x, y));
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                box = box.united(QRect(p, QSize(1, 1)));
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = p.x() + dx, ny = p.y() + dy;
                        if (nx >= 0 && ny >= 0 && nx < w && ny < h && ink[size_t(ny) * w + nx]) {
                            ink[size_t(ny) * w + nx] = 0;
                            stack.push_back(QPoint(nx, ny));
                        }
                    }
                }
            }
            if (box.height() >= kPieceSmallest * lineHeight && box.height() <= kPieceLargest * lineHeight)
                components.append(box);
        }
    }

    // Along a row, left to right: each component joins the piece before it when it overlaps
    // that piece's rows for half its height and starts close enough after it.
    std::sort(components.begin(), components.end(), [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
    QList<QRect> pieces;
    for (const QRect& component : std::as_const(components)) {
        const auto near = std::find_if(pieces.begin(), pieces.end(), [&](const QRect& piece) {
            const int rows = qMin(piece.bottom(), component.bottom()) - qMax(piece.top(), component.top()) + 1;
            return 2 * rows >= qMin(piece.height(), component.height())
                   && component.left() - piece.right() <= kPieceGap * lineHeight;
        });
        if (near == pieces.end())
            pieces.append(component);
        else
            *near = near->united(component);
    }
    return pieces;
}

bool holdsText(const Engine::Line& line)
{
    return QString::fromStdString(line.text).trimmed().size() > 0;
}

// Whether a line holds a letter or a digit: shapes of a picture read again as text are a lone
// stroke or bar ("|", "=", "—") more often than a word.
bool holdsWord(const Engine::Line& line)
{
    const QString text = QString::fromStdString(line.text);
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

// `areas` with those that overlap, directly or through others, made one.
QList<QRect> overlapsJoined(QList<QRect> areas)
{
    for (bool joined = true; joined;) {
        joined = false;
        for (qsizetype i = 0; i < areas.size() && !joined; ++i) {
            for (qsizetype j = i + 1; j < areas.size() && !joined; ++j) {
                if (areas.at(i).intersects(areas.at(j))) {
                    areas[i] = areas.at(i).united(areas.at(j));
                    areas.removeAt(j);
                    joined = true;
                }
            }
        }
    }
    return areas;
}

// The areas of text that `pieces` make: pieces one above the other, overlapping across and less
// than kAreaGap of `lineHeight` apart, are lines of one area.
QList<QRect> textAreas(const QList<QRect>& pieces, int lineHeight)
{
    QList<QRect> areas;
    for (const QRect& piece : pieces) {
        QRect area = piece;
        for (bool grown = true; grown;) {
            grown = false;
            for (qsizetype i = 0; i < areas.size(); ++i) {
                const QRect& other = areas.at(i);
                const bool across = area.left() <= other.right() && other.left() <= area.right();
                const int gap = std::max(area.top(), other.top()) - std::min(area.bottom(), other.bottom());
                if (across && gap <= kAreaGap * lineHeight) {
                    area = area.united(other);
                    areas.removeAt(i);
                    grown = true;
                    break;
                }
            }
        }
        areas.append(area);
    }
    return overlapsJoined(areas);
}

// `lines` with the text the page layout left out of `image` read again, as far as the
// recognition's `deadline` allows: what it took for pictures (a listing among other windows, on a
// desktop whose tone is none of theirs), the columns it took for vertical text, and the ink
// outside every line (see kInkContrast), each area read as one block of text. Lines read so are
// kept when they are confident, about a line tall and hold a letter or a digit; a line read whole
// replaces the parts of it the page layout found.
Lines withLeftOutText(Engine& engine, const QImage& image, Lines lines, JobDeadline& deadline)
{
    QList<QRect> pictures;
    std::vector<int> heights;
    for (const Engine::Line& line : lines) {
        if (holdsText(line))
            heights.push_back(line.bottom - line.top + 1);
        else
            pictures.append(boxOf(line));
    }
    QList<QRect> areas = pictures;
    std::erase_if(lines, [](const Engine::Line& line) { return !holdsText(line); });
    int lineHeight = 0;
    if (!heights.empty()) {
        lineHeight = medianOf(std::move(heights));
        std::erase_if(lines, [lineHeight, &areas](const Engine::Line& line) {
            const QRect box = boxOf(line);
            const bool column = box.height() >= kColumnLines * lineHeight && box.height() >= 2 * box.width()
                                && line.text.find(' ') != std::string::npos;
            if (column)
                areas.append(box);
            return column;
        });
    }
    int block = 0;
    for (const Engine::Line& line : lines)
        block = qMax(block, line.block + 1);
    const int pad = lineHeight / 3;
    const auto readAreas = [&](const QList<QRect>& toRead) {
        for (qsizetype i = 0; i < toRead.size() && !deadline.expired; ++i) {
            const QRect area = toRead.at(i).adjusted(-pad, -pad, pad, pad).intersected(image.rect());
            for (Engine::Line& found :
                 engine.readBlock(area.x(), area.y(), area.width(), area.height(), &JobDeadline::cancel, &deadline)) {
                const QRect whole = boxOf(found);
                // Of about the height of the other lines: a picture's shapes read as a letter are
                // taller or smaller.
                if (found.confidence < kPieceConfidence || !holdsWord(found)
                    || (lineHeight > 0
                        && (whole.height() < kPieceSmallest * lineHeight
                            || whole.height() > kPieceLargest * lineHeight)))
                    continue;
                if (std::any_of(lines.cbegin(), lines.cend(),
                                [&whole](const Engine::Line& line) { return mostlyInside(whole, boxOf(line)); }))
                    continue;
                std::erase_if(lines, [&whole](const Engine::Line& line) { return mostlyInside(boxOf(line), whole); });
                found.block = block;
                lines.push_back(std::move(found));
            }
            ++block;
        }
    };
    // Pictures and columns as the page layout bounds them, then the ink no line covers yet in
    // pieces stacked into areas (a title above a picture that reads as none).
    readAreas(overlapsJoined(areas));
    if (lineHeight > 0 && !deadline.expired) {
        QList<QRect> covered;
        for (const Engine::Line& line : lines)
            covered.append(boxOf(line));
        readAreas(textAreas(uncoveredPieces(inkOf(image, pictures), image.size(), covered, lineHeight), lineHeight));
    }
    return lines;
}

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
        if (const tesseract_module::Api* api = RecognitionModule::instance().api())
            api->clearPersistentCache();
        if (state == 0)
            LOG_ERROR("TesseractTextRecognizer", unavailableReason());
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

QList<TextRecognizer::Line> TesseractTextRecognizer::recognizeLines(const QImage& image, bool languageCorrection,
                                                                    QString* error, bool* stopped)
{
    if (stopped)
        *stopped = false;
    QList<Line> lines;
    if (image.isNull())
        return lines;
    const std::unique_ptr<EnginePool::Lease> lease = EnginePool::instance().take(languageCorrection);
    Engine* engine = lease->get();
    if (!engine) {
        if (error)
            *error = unavailableReason();
        return lines;
    }

    const int scale =
        languageCorrection && qMax(image.width(), image.height()) <= kLargestSideToEnlarge ? kAccurateScale : 1;
    QImage input = flattenedForRecognition(image);
    if (scale != 1)
        input = input.scaled(input.size() * scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    RecognitionModule::instance().limitOpenMpToThisThread();
    JobDeadline deadline{std::chrono::steady_clock::now() + m_timeLimit};
    const bool read =
        engine->recognize(input.constBits(), input.width(), input.height(), static_cast<int>(input.bytesPerLine()),
                          kScreenDpi * scale, &JobDeadline::cancel, &deadline);
    Lines recognised;
    if (read && !deadline.expired) {
        recognised = withGutterBreaks(engine->lines());
        if (languageCorrection)
            recognised = withLeftOutText(*engine, input, std::move(recognised), deadline);
    }
    // Stopped before all of the image was read: what was read is not all of its text.
    if (deadline.expired) {
        LOG_WARN("TesseractTextRecognizer", QStringLiteral("Recognition of a %1x%2 image stopped after %3 ms")
                                                .arg(image.width())
                                                .arg(image.height())
                                                .arg(m_timeLimit.count()));
        if (error)
            *error = QStringLiteral("Text recognition took longer than %1 s and was stopped")
                         .arg(double(m_timeLimit.count()) / 1000.0);
        if (stopped)
            *stopped = true;
        return lines;
    }
    if (!read) {
        if (error)
            *error = QStringLiteral("Tesseract could not recognise the image");
        return lines;
    }

    for (const Engine::Line& found : recognised) {
        const QString text = QString::fromStdString(found.text).trimmed();
        if (text.isEmpty())
            continue;
        Line line;
        line.box = QRect(QPoint(found.left / scale, found.top / scale),
                         QPoint((found.right + scale - 1) / scale - 1, (found.bottom + scale - 1) / scale - 1));
        line.confidence = qBound(0.0, double(found.confidence) / 100.0, 1.0);
        line.text = text;
        line.block = found.block;
        lines.append(line);
    }
    return lines;
}

} // namespace sys
