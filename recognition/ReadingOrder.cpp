#include "recognition/ReadingOrder.h"

#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <numeric>

namespace {

// Blocks are read across as a table only when at least this many of their lines share rows:
// two lines beside two others are as likely a sidebar beside a short message as a table.
constexpr int kTableRows = 3;
// A line of prose fills its column: at least this share of the block's width, with at least
// kProseWords words. A label or value column is ragged, a column of numbers has too few words.
constexpr double kProseFill = 0.8;
constexpr int kProseWords = 4;

struct Block
{
    int id = 0;
    QList<TextLineRegion> lines;
    QRectF bounds;
};

int wordCount(const QString& text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return int(text.split(space, Qt::SkipEmptyParts).size());
}

// Most lines but the last fill the block's width with several words: the block's text runs on
// from line to line.
bool isProse(const Block& block)
{
    const qsizetype running = block.lines.size() - 1;
    if (running < 1)
        return false;
    QList<TextLineRegion> lines = block.lines;
    std::sort(lines.begin(), lines.end(), [](const TextLineRegion& a, const TextLineRegion& b) {
        return a.boundingRect.bottom() < b.boundingRect.bottom();
    });
    int filled = 0;
    for (qsizetype i = 0; i < running; ++i) {
        const TextLineRegion& line = lines.at(i);
        if (line.boundingRect.width() >= block.bounds.width() * kProseFill && wordCount(line.text) >= kProseWords)
            ++filled;
    }
    return 2 * filled > running;
}

// Side by side: apart from left to right, and over the same height for at least half the
// shorter one.
bool sideBySide(const Block& a, const Block& b)
{
    const QRectF& ra = a.bounds;
    const QRectF& rb = b.bounds;
    const double across = std::min(ra.right(), rb.right()) - std::max(ra.left(), rb.left());
    if (across > 0)
        return false;
    const double down = std::min(ra.bottom(), rb.bottom()) - std::max(ra.top(), rb.top());
    return down > 0.5 * std::min(ra.height(), rb.height());
}

double tallestLine(const Block& block)
{
    double tallest = 0;
    for (const TextLineRegion& line : block.lines)
        tallest = std::max(tallest, line.boundingRect.height());
    return tallest;
}

// One above the other in one column: starting or ending at the same x, less than two lines apart.
// The recogniser splits a column into blocks of its own (the last row of a table, each item of a
// sidebar).
bool stacked(const Block& a, const Block& b)
{
    const QRectF& ra = a.bounds;
    const QRectF& rb = b.bounds;
    const double line = std::max(tallestLine(a), tallestLine(b));
    const double gap = std::max(ra.top(), rb.top()) - std::min(ra.bottom(), rb.bottom());
    const bool aligned = std::abs(ra.left() - rb.left()) <= line || std::abs(ra.right() - rb.right()) <= line;
    return aligned && gap >= -0.5 * line && gap < 2 * line;
}

// The lines of the block with fewer lines that share a row with a line of the other.
int sharedRows(const Block& a, const Block& b)
{
    const Block& fewer = a.lines.size() <= b.lines.size() ? a : b;
    const Block& more = &fewer == &a ? b : a;
    const auto onSharedRow = [&more](const TextLineRegion& line) {
        return std::any_of(more.lines.cbegin(), more.lines.cend(),
                           [&line](const TextLineRegion& other) { return ReadingOrder::shareRow(line, other); });
    };
    return int(std::count_if(fewer.lines.cbegin(), fewer.lines.cend(), onSharedRow));
}

} // namespace

bool ReadingOrder::shareRow(const TextLineRegion& a, const TextLineRegion& b)
{
    const double ca = a.boundingRect.y() + a.boundingRect.height() * 0.5;
    const double cb = b.boundingRect.y() + b.boundingRect.height() * 0.5;
    return std::abs(ca - cb) < std::min(a.boundingRect.height(), b.boundingRect.height()) * 0.5;
}

bool ReadingOrder::readsBefore(const TextLineRegion& a, const TextLineRegion& b)
{
    if (shareRow(a, b))
        return a.boundingRect.x() < b.boundingRect.x();
    return a.boundingRect.y() + a.boundingRect.height() * 0.5 < b.boundingRect.y() + b.boundingRect.height() * 0.5;
}

void ReadingOrder::sortByRows(QList<TextLineRegion>& lines)
{
    for (qsizetype i = 1; i < lines.size(); ++i) {
        for (qsizetype j = i; j > 0 && readsBefore(lines[j], lines[j - 1]); --j)
            lines.swapItemsAt(j, j - 1);
    }
}

QList<QList<TextLineRegion>> ReadingOrder::groupsByRows(const QList<TextLineRegion>& lines)
{
    QMap<int, Block> byId;
    for (const TextLineRegion& line : lines) {
        Block& block = byId[line.block];
        block.id = line.block;
        block.bounds = block.lines.isEmpty() ? line.boundingRect : block.bounds.united(line.boundingRect);
        block.lines.append(line);
    }
    const QList<Block> blocks = byId.values();
    QList<bool> prose;
    for (const Block& block : blocks)
        prose.append(isProse(block));

    // Blocks that are not prose are joined when they stand side by side with at least half the
    // lines of one on rows of the other, or one above the other in a column; a set so joined is
    // a table when kTableRows of its lines share rows, and its blocks stay apart otherwise.
    QList<qsizetype> parent(blocks.size());
    std::iota(parent.begin(), parent.end(), 0);
    const auto root = [&parent](qsizetype i) {
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    };
    QList<int> rowsOf(blocks.size(), 0);
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        for (qsizetype j = i + 1; j < blocks.size(); ++j) {
            if (prose.at(i) || prose.at(j))
                continue;
            const Block& a = blocks.at(i);
            const Block& b = blocks.at(j);
            int rows = 0;
            if (sideBySide(a, b)) {
                rows = sharedRows(a, b);
                if (rows == 0 || 2 * rows < std::min(a.lines.size(), b.lines.size()))
                    continue;
            } else if (!stacked(a, b)) {
                continue;
            }
            const qsizetype ra = root(i), rb = root(j);
            const qsizetype joined = std::min(ra, rb);
            rowsOf[joined] += rows + (ra != rb ? rowsOf[std::max(ra, rb)] : 0);
            parent[std::max(ra, rb)] = joined;
        }
    }

    QList<QList<TextLineRegion>> groups;
    QMap<qsizetype, qsizetype> groupOfTable;
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const qsizetype r = root(i);
        if (rowsOf.at(r) < kTableRows) {
            groups.append(blocks.at(i).lines);
            continue;
        }
        if (!groupOfTable.contains(r)) {
            groupOfTable.insert(r, groups.size());
            groups.append(QList<TextLineRegion>());
        }
        groups[groupOfTable.value(r)].append(blocks.at(i).lines);
    }
    return groups;
}
