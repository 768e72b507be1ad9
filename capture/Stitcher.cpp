#include "capture/Stitcher.h"

#include <QPainter>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Positions whose sampled bands differ from the stitched band by less than this (in mean gray
// levels) are measured again on every column.
constexpr double TieMargin = 0.25;
// On every column, a position is as good as the best when it differs by no more than one gray
// level on a thousandth of the band's pixels: a grab moves whole rows, so the right position
// matches exactly, and one that differs in a single thin mark is told apart.
constexpr double FullTieMargin = 0.001;
// At most this many equally good rivals are checked before a frame counts as ambiguous.
constexpr int MaxRivals = 64;
constexpr int MaxAlternatives = 5;
// Fixed rows are told apart only when at least this share of the frame moved: a caret that
// blinks or a spinner that turns is no movement.
constexpr int MovingShareDivisor = 3;

QImage toGray(const QImage& image)
{
    return image.convertToFormat(QImage::Format_Grayscale8);
}

} // namespace

Stitcher::Stitcher(const Config& config)
    : m_config(config)
{
}

void Stitcher::clear()
{
    m_image = QImage();
    m_fixedRowsKnown = false;
    m_fixedTop = 0;
    m_fixedBottom = 0;
}

const char* Stitcher::resultName(AppendResult result)
{
    switch (result) {
    case Seeded: return "Seeded";
    case Appended: return "Appended";
    case NoScroll: return "NoScroll";
    case NoMatch: return "NoMatch";
    case SizeLimitReached: return "SizeLimitReached";
    }
    return "?";
}

double Stitcher::meanAbsDiffGrayscale(const QImage& a, int rowA, const QImage& b, int rowB, int rows, int columnStep)
{
    const int width = a.width();
    if (rows < 1 || width < 1)
        return 0.0;
    const int step = columnStep < 2 ? 1 : columnStep;
    const int columns = (width - 1) / step + 1;
    long long sum = 0;
    for (int r = 0; r < rows; ++r) {
        const uchar* lineA = a.constScanLine(rowA + r);
        const uchar* lineB = b.constScanLine(rowB + r);
        for (int x = 0; x < width; x += step)
            sum += std::abs(int(lineA[x]) - int(lineB[x]));
    }
    return double(sum) / (double(rows) * double(columns));
}

// The rows of the stitched image directly above its bottom band must reappear above the band
// in the frame. A stitched image too short to hold them cannot contradict the position.
// `grayTail` is the gray copy of the stitched image's last rows, its bottom band included.
bool Stitcher::verify(const QImage& grayTail, int bodyHeight, const QImage& grayFrame, int dy, int band, int columnStep,
                      double* average) const
{
    *average = -1.0;
    if (bodyHeight - (dy + band) < 0)
        return true;
    *average = meanAbsDiffGrayscale(grayTail, grayTail.height() - band - dy, grayFrame, 0, dy, columnStep);
    return *average <= m_config.verifyThreshold;
}

// Whether the band, moved up by one row or more past the frame's top, matches the frame's
// first rows as well as the whole band does at the top: then the content scrolled further than
// a band at the top says, and what it matched there are rows of the band shifted onto like
// rows. Shifts that leave half of the band or more are compared, on every column.
bool Stitcher::scrolledPastTheTop(const QImage& grayTail, int bandRow, const QImage& grayFrame, int band, double atTop)
{
    for (int shift = 1; shift <= band / 2; ++shift) {
        if (meanAbsDiffGrayscale(grayTail, bandRow + shift, grayFrame, 0, band - shift, 1) <= atTop + FullTieMargin)
            return true;
    }
    return false;
}

// The first frame that moved against the seed tells the fixed rows: those equal at the top and
// at the bottom of both. Rows that only happen to be equal (a blank margin of the page) are
// treated alike, which keeps the result right: the seed's top rows open the image and the
// latest frame's bottom rows close it, whatever they show.
void Stitcher::findFixedRows(const QImage& frame)
{
    if (m_fixedRowsKnown || frame.size() != m_image.size())
        return;
    const int height = frame.height();
    const qsizetype bytes = qsizetype(frame.width()) * 4;
    const auto same = [&](int y) { return std::memcmp(frame.constScanLine(y), m_image.constScanLine(y), bytes) == 0; };
    int top = 0;
    while (top < height && same(top))
        ++top;
    if (top == height)
        return; // nothing moved yet
    int bottom = 0;
    while (bottom < height - top && same(height - 1 - bottom))
        ++bottom;
    const int moving = height - top - bottom;
    if (moving <= m_config.overlapRows || moving < height / MovingShareDivisor)
        return;
    m_fixedRowsKnown = true;
    m_fixedTop = top;
    m_fixedBottom = bottom;
}

Stitcher::AppendResult Stitcher::appendFrame(const QImage& input)
{
    m_lastResult = NoMatch;
    m_lastDy = -1;
    m_lastPrimaryAvg = -1.0;
    m_lastVerifyAvg = -1.0;
    m_lastNewRows = 0;
    m_lastAmbiguous = false;
    const auto finish = [this](AppendResult result) { return m_lastResult = result; };

    if (input.isNull())
        return finish(NoMatch);
    QImage frame = input.convertToFormat(QImage::Format_RGB32);
    if (frame.devicePixelRatio() != 1.0)
        frame.setDevicePixelRatio(1.0);
    if (m_image.isNull()) {
        m_image = frame;
        return finish(Seeded);
    }
    if (frame.width() != m_image.width())
        return finish(NoMatch);

    findFixedRows(frame);
    // The moving rows: of the frame, and of the image between its header and footer.
    const int top = m_fixedTop;
    const int bottom = m_fixedBottom;
    const int fullHeight = m_image.height();
    const int height = fullHeight - top - bottom;
    const QImage moving =
        top == 0 && bottom == 0 ? frame : frame.copy(0, top, frame.width(), frame.height() - top - bottom);
    const int band = std::min(height, m_config.overlapRows);
    if (band < 1 || moving.height() <= band)
        return finish(NoMatch);
    const int firstDy = std::max(m_config.minDy, 0);
    const int dyStep = m_config.dyStep < 2 ? 1 : m_config.dyStep;
    const int sampleColumns = m_config.sampleColumns < 2 ? 1 : m_config.sampleColumns;
    const int columnStep = std::max(1, frame.width() / sampleColumns);

    const QImage grayFrame = toGray(moving);
    // One gray copy of the stitched rows any position can be checked against: the bottom band
    // and the rows above it that a frame can reach.
    const int tailRows = std::min(height, moving.height());
    const QImage grayTail = toGray(m_image.copy(0, top + height - tailRows, m_image.width(), tailRows));
    const int bandRow = tailRows - band;

    // The band found at the very top of the frame: either the largest scroll that can be
    // followed (the frame height less the band, every row below the band new), or a frame with
    // nothing to place it by (a blank page), which holds the band where a still frame has it
    // too. Content that repeats can match on the sampled columns alone, so the columns between
    // the samples must not differ more.
    const double unchanged = meanAbsDiffGrayscale(grayTail, bandRow, grayFrame, 0, band, columnStep);
    const double unchangedOnEveryColumn = unchanged <= m_config.primaryThreshold
                                              ? meanAbsDiffGrayscale(grayTail, bandRow, grayFrame, 0, band, 1)
                                              : std::numeric_limits<double>::max();
    const bool atTheTop = unchangedOnEveryColumn <= unchanged + FullTieMargin;
    // A band that also matches where a still frame has it is a frame that did not move, unless
    // the search below finds it exactly elsewhere: sparse text (glyphs of a listing between
    // blank rows) differs from itself moved by a line by less than the threshold on the sampled
    // columns, and a scroll shows its band there exactly.
    const bool looksStill =
        atTheTop
        && meanAbsDiffGrayscale(grayTail, bandRow, grayFrame, moving.height() - band, band, columnStep)
               <= m_config.primaryThreshold;
    const auto still = [&] {
        m_lastDy = 0;
        m_lastPrimaryAvg = unchanged;
        m_lastVerifyAvg = -1.0;
        return finish(NoScroll);
    };
    if (looksStill && unchanged <= FullTieMargin)
        return still();

    QList<int> positions;
    if (atTheTop && firstDy > 0)
        positions.append(0);
    for (int dy = firstDy; dy <= moving.height() - band; dy += dyStep)
        positions.append(dy);
    if (positions.isEmpty()) {
        m_lastPrimaryAvg = std::numeric_limits<double>::max();
        return finish(NoMatch);
    }
    const auto measure = [&](int dy) {
        return Candidate{dy, meanAbsDiffGrayscale(grayTail, bandRow, grayFrame, dy, band, columnStep)};
    };
    const auto collect = [](QList<Candidate>& list, const Candidate& c) { list.append(c); };
    const QList<Candidate> candidates = QtConcurrent::blockingMappedReduced<QList<Candidate>>(
        QThreadPool::globalInstance(), positions, measure, collect, QtConcurrent::OrderedReduce);

    Candidate best;
    for (const Candidate& c : candidates) {
        if (c.avg <= best.avg)
            best = c;
    }
    if (looksStill
        && (best.dy < 1 || best.dy >= moving.height() - band || best.avg > FullTieMargin
            || meanAbsDiffGrayscale(grayTail, bandRow, grayFrame, best.dy, band, 1) > FullTieMargin))
        return still();
    m_lastDy = best.dy;
    m_lastPrimaryAvg = best.avg;
    if (best.dy < 0 || best.avg > m_config.primaryThreshold)
        return finish(NoMatch);
    // No rows above the band confirm a band at the top: it is placed only where it matched on
    // every column.
    if (best.dy == 0 && !atTheTop)
        return finish(NoScroll);
    const int lowestPlaced = atTheTop ? 0 : 1;

    double verified = -1.0;
    bool passed = verify(grayTail, height, grayFrame, best.dy, band, columnStep, &verified);
    if (verified >= 0.0)
        m_lastVerifyAvg = verified;
    if (!passed) {
        QList<Candidate> alternatives;
        for (const Candidate& c : candidates) {
            if (c.avg <= m_config.primaryThreshold && c.dy != best.dy && c.dy >= 1)
                alternatives.append(c);
        }
        std::stable_sort(alternatives.begin(), alternatives.end(),
                         [](const Candidate& a, const Candidate& b) { return a.avg < b.avg; });
        for (int i = 0; i < std::min<int>(MaxAlternatives, int(alternatives.size())); ++i) {
            double average = -1.0;
            if (verify(grayTail, height, grayFrame, alternatives[i].dy, band, columnStep, &average)) {
                best = alternatives[i];
                m_lastDy = best.dy;
                m_lastPrimaryAvg = best.avg;
                m_lastVerifyAvg = average;
                passed = true;
                break;
            }
        }
        if (!passed)
            return finish(NoMatch);
    }

    // Content that repeats (a list of like rows, a blank stretch) can match as well at another
    // position. The sampled columns may have stepped over what tells the positions apart, so
    // equally good rivals are measured again on every column; when one still matches as well
    // and its rows agree too, the frame cannot be placed and is refused rather than stitched
    // at a guess.
    QList<Candidate> rivals{best};
    for (const Candidate& c : candidates) {
        if (c.dy != best.dy && c.dy >= lowestPlaced && c.avg <= best.avg + TieMargin
            && c.avg <= m_config.primaryThreshold)
            rivals.append(c);
    }
    if (rivals.size() > 1) {
        if (rivals.size() > MaxRivals + 1) {
            m_lastAmbiguous = true;
            return finish(NoMatch);
        }
        for (Candidate& rival : rivals)
            rival.avg = meanAbsDiffGrayscale(grayTail, bandRow, grayFrame, rival.dy, band, 1);
        double fewest = std::numeric_limits<double>::max();
        for (const Candidate& rival : rivals)
            fewest = std::min(fewest, rival.avg);
        QList<Candidate> standing;
        QList<double> standingVerify;
        for (const Candidate& rival : rivals) {
            double average = -1.0;
            if (rival.avg <= fewest + FullTieMargin
                && verify(grayTail, height, grayFrame, rival.dy, band, 1, &average)) {
                standing.append(rival);
                standingVerify.append(average);
            }
        }
        if (standing.size() != 1) {
            m_lastAmbiguous = standing.size() > 1;
            return finish(NoMatch);
        }
        if (standing.first().dy != best.dy) {
            best = standing.first(); // plainly the better match once every column counts
            m_lastDy = best.dy;
            m_lastPrimaryAvg = best.avg;
            m_lastVerifyAvg = standingVerify.first();
        }
    }
    // A band at the top may be the rest of one that scrolled past it, which then matches as
    // well a few rows further up: the scroll was larger than can be followed.
    if (best.dy == 0 && scrolledPastTheTop(grayTail, bandRow, grayFrame, band, unchangedOnEveryColumn))
        return finish(NoMatch);
    const AppendResult result = append(frame, best.dy, band);
    // Rows were added below the seed: from now on the fixed rows stay as they are.
    if (result == Appended)
        m_fixedRowsKnown = true;
    return finish(result);
}

// Appends the frame's moving rows below the band at dy, and puts the frame's footer below them.
Stitcher::AppendResult Stitcher::append(const QImage& frame, int dy, int band)
{
    const int height = m_image.height();
    const int top = m_fixedTop;
    const int bottom = m_fixedBottom;
    const int movingHeight = frame.height() - top - bottom;
    int newRows = movingHeight - (dy + band);
    if (newRows <= 0)
        return NoScroll;
    if (m_config.maxHeight > 0) {
        const int room = m_config.maxHeight - height;
        if (room <= 0)
            return SizeLimitReached;
        newRows = std::min(newRows, room);
    }
    m_lastNewRows = newRows;
    QImage grown(m_image.width(), height + newRows, QImage::Format_RGB32);
    if (grown.isNull())
        return NoMatch;
    QPainter painter(&grown);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(0, 0), m_image, QRect(0, 0, m_image.width(), height - bottom));
    painter.drawImage(QPoint(0, height - bottom), frame, QRect(0, top + dy + band, frame.width(), newRows));
    if (bottom > 0)
        painter.drawImage(QPoint(0, height - bottom + newRows), frame,
                          QRect(0, frame.height() - bottom, frame.width(), bottom));
    painter.end();
    m_image = grown;
    return Appended;
}
