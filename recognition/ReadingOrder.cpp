#include "recognition/ReadingOrder.h"

#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <numeric>

namespace {

// A line of prose fills its column: at least this share of the block's width, with at least
// kProseWords words. A label or value column is ragged, a column of numbers has too few words.
constexpr double kProseFill = 0.8;
constexpr int kProseWords = 4;
// Two pieces of one row are cells of a table, set apart by a tab, when the gap between them is at
// least this many times the taller one's height; words of one line are a space apart.
constexpr double kCellGap = 2.0;
// Two pieces of one row closer than this share of their letters' width are pieces of one word,
// joined without a space: a word's letters stand closer than its words.
constexpr double kLetterGap = 0.5;
// The rows of two columns of one table are as far apart, within this share.
constexpr double kPitchSpread = 0.25;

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

// Starting or ending at the same x, within a line's height: blocks of one column.
bool inOneColumn(const Block& a, const Block& b)
{
    const double line = std::max(tallestLine(a), tallestLine(b));
    return std::abs(a.bounds.left() - b.bounds.left()) <= line || std::abs(a.bounds.right() - b.bounds.right()) <= line;
}

// One above the other in one column, less than two lines apart. The recogniser splits a column
// into blocks of its own (the last row of a table, each item of a sidebar).
bool stacked(const Block& a, const Block& b)
{
    const QRectF& ra = a.bounds;
    const QRectF& rb = b.bounds;
    const double line = std::max(tallestLine(a), tallestLine(b));
    const double gap = std::max(ra.top(), rb.top()) - std::min(ra.bottom(), rb.bottom());
    return inOneColumn(a, b) && gap >= -0.5 * line && gap < 2 * line;
}

// Whether a block of `blocks` other than `a` and `b`, which stand side by side, stands between
// them on their rows: the columns of a table stand next to one another, while two windows of
// text at one pitch have a window at a pitch of its own between them.
bool blockBetween(const Block& a, const Block& b, const QList<Block>& blocks)
{
    const double left = std::min(a.bounds.right(), b.bounds.right());
    const double right = std::max(a.bounds.left(), b.bounds.left());
    const double top = std::max(a.bounds.top(), b.bounds.top());
    const double bottom = std::min(a.bounds.bottom(), b.bounds.bottom());
    return std::any_of(blocks.cbegin(), blocks.cend(), [&](const Block& other) {
        return &other != &a && &other != &b && other.bounds.left() >= left && other.bounds.right() <= right
               && other.bounds.top() < bottom && other.bounds.bottom() > top;
    });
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

// The usual distance from one row of `block` to the next, 0 for a block of one row.
double rowPitch(const Block& block)
{
    QList<TextLineRegion> lines = block.lines;
    ReadingOrder::sortByRows(lines);
    QList<double> steps;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (!ReadingOrder::shareRow(lines.at(i - 1), lines.at(i)))
            steps.append(lines.at(i).boundingRect.center().y() - lines.at(i - 1).boundingRect.center().y());
    }
    if (steps.isEmpty())
        return 0;
    std::sort(steps.begin(), steps.end());
    return steps.at(steps.size() / 2);
}

// Whether the rows of two blocks run at one pitch, as the columns of a table do; windows side by
// side whose lines meet a row now and then do not. A block of one row has no pitch to differ.
bool samePitch(const Block& a, const Block& b)
{
    const double pa = rowPitch(a), pb = rowPitch(b);
    return pa == 0 || pb == 0 || std::abs(pa - pb) <= kPitchSpread * std::max(pa, pb);
}

// Whether the lines of `labels`, and those of the blocks in its column beside `text` (`blocks`
// not prose), each lie on a row of one of the lines of `text`: the terms of a glossary each
// begin a description, while a sidebar's items beside a message fall between its lines, whose
// leading is not theirs.
bool eachOnARowOf(const Block& labels, const Block& text, const QList<const Block*>& blocks)
{
    const auto onARow = [&text](const TextLineRegion& line) {
        const double centre = line.boundingRect.center().y();
        return centre < text.bounds.top() || centre > text.bounds.bottom()
               || std::any_of(text.lines.cbegin(), text.lines.cend(),
                              [&line](const TextLineRegion& other) { return ReadingOrder::shareRow(line, other); });
    };
    return std::all_of(blocks.cbegin(), blocks.cend(), [&](const Block* block) {
        return (block != &labels && !inOneColumn(*block, labels))
               || std::all_of(block->lines.cbegin(), block->lines.cend(), onARow);
    });
}

// Whether `tail`, a block of one line, is the last line of the prose of `prose` that the
// recogniser put in a block of its own: below it in its column, at its leading, no wider.
bool endsProse(const Block& tail, const Block& prose)
{
    if (tail.lines.size() != 1 || prose.lines.size() < 2)
        return false;
    QList<TextLineRegion> lines = prose.lines;
    ReadingOrder::sortByRows(lines);
    const double line = std::max(tallestLine(tail), tallestLine(prose));
    const QRectF& last = lines.last().boundingRect;
    const QRectF& alone = tail.lines.first().boundingRect;
    const double pitch = (last.center().y() - lines.first().boundingRect.center().y()) / double(lines.size() - 1);
    return std::abs(alone.left() - prose.bounds.left()) <= line && alone.right() <= prose.bounds.right() + line
           && std::abs(alone.center().y() - last.center().y() - pitch) < 0.5 * line;
}

// `block` as the columns its lines stand in: lines whose spans across overlap, or lie less than
// kCellGap of their height apart, are of one column. Two windows side by side that the recogniser
// took for one block are two columns, each a block of its own, whose lines the rules above read
// across only where they are cells of one table.
QList<Block> columnsOf(const Block& block)
{
    QList<QRectF> boxes;
    QList<double> heights;
    for (const TextLineRegion& line : block.lines) {
        boxes.append(line.boundingRect);
        heights.append(line.boundingRect.height());
    }
    std::sort(boxes.begin(), boxes.end(), [](const QRectF& a, const QRectF& b) { return a.left() < b.left(); });
    std::sort(heights.begin(), heights.end());
    const double gap = kCellGap * heights.at(heights.size() / 2);
    // The columns' spans across, left to right.
    QList<std::pair<double, double>> spans;
    for (const QRectF& box : std::as_const(boxes)) {
        if (spans.isEmpty() || box.left() - spans.last().second >= gap)
            spans.append({box.left(), box.right()});
        else
            spans.last().second = std::max(spans.last().second, box.right());
    }
    if (spans.size() == 1)
        return {block};
    // Each column's lines in the order the recogniser gave them.
    QList<Block> columns(spans.size(), Block{block.id, {}, {}});
    for (const TextLineRegion& line : block.lines) {
        qsizetype at = 0;
        while (at + 1 < spans.size() && line.boundingRect.left() >= spans.at(at + 1).first)
            ++at;
        Block& column = columns[at];
        column.bounds = column.lines.isEmpty() ? line.boundingRect : column.bounds.united(line.boundingRect);
        column.lines.append(line);
    }
    // Only columns side by side, each of several lines: lines of one block on rows of their own
    // are read by rows whatever their place across.
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (columns.at(i).lines.size() < 2 || (i > 0 && !sideBySide(columns.at(i - 1), columns.at(i))))
            return {block};
    }
    return columns;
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

QStringList ReadingOrder::textRows(QList<TextLineRegion> group)
{
    sortByRows(group);
    QStringList rows;
    const TextLineRegion* previous = nullptr;
    for (const TextLineRegion& line : std::as_const(group)) {
        const QString text = line.text.trimmed();
        if (text.isEmpty())
            continue;
        if (!previous || !shareRow(*previous, line)) {
            rows.append(text);
        } else {
            const QRectF& left = previous->boundingRect;
            const QRectF& right = line.boundingRect;
            const double gap = right.left() - left.right();
            // The recogniser cuts a line where letters stand in columns down a listing, and
            // pieces of one word are closer than its letters are wide.
            const double letter =
                std::min(left.width() / double(previous->text.trimmed().size()), right.width() / double(text.size()));
            if (gap >= kCellGap * std::max(left.height(), right.height()))
                rows.last() += QLatin1Char('\t') + text;
            else if (gap >= -1.0 && gap < kLetterGap * letter)
                rows.last() += text;
            else
                rows.last() += QLatin1Char(' ') + text;
        }
        previous = &line;
    }
    return rows;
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
    QList<Block> blocks;
    for (const Block& block : std::as_const(byId))
        blocks += columnsOf(block);
    // A column's last line that stands alone is the end of its prose.
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const auto above = std::find_if(blocks.begin(), blocks.end(), [&](const Block& block) {
            return &block != &blocks.at(i) && endsProse(blocks.at(i), block) && isProse(block);
        });
        if (above == blocks.end())
            continue;
        above->lines.append(blocks.at(i).lines);
        above->bounds = above->bounds.united(blocks.at(i).bounds);
        blocks.removeAt(i--);
    }
    QList<bool> prose;
    for (const Block& block : blocks)
        prose.append(isProse(block));

    // Blocks side by side whose lines are cells of the same rows are one group, read across, as
    // are blocks that are not prose one above the other in a column; every other block is a group
    // of its own.
    QList<qsizetype> parent(blocks.size());
    std::iota(parent.begin(), parent.end(), 0);
    const auto root = [&parent](qsizetype i) {
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    };
    QList<const Block*> notProse;
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        if (!prose.at(i))
            notProse.append(&blocks.at(i));
    }
    // Side by side: at least half the lines of the block with fewer on rows of the other; beside
    // prose, each line of the other's column on one of its rows. Two blocks of prose are columns,
    // read one after the other.
    const auto readAcross = [&](qsizetype i, qsizetype j) {
        const Block& a = blocks.at(i);
        const Block& b = blocks.at(j);
        if (prose.at(i) && prose.at(j))
            return false;
        if (prose.at(i) || prose.at(j))
            return prose.at(i) ? eachOnARowOf(b, a, notProse) : eachOnARowOf(a, b, notProse);
        const int rows = sharedRows(a, b);
        return rows > 0 && 2 * rows >= std::min(a.lines.size(), b.lines.size()) && samePitch(a, b)
               && !blockBetween(a, b, blocks);
    };
    // Each group's pitch, that of its first block with rows at one: a block of one row beside two
    // windows of text at pitches of their own joins one of them, never both into one.
    QList<double> pitch;
    for (const Block& block : blocks)
        pitch.append(rowPitch(block));
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        for (qsizetype j = i + 1; j < blocks.size(); ++j) {
            const bool joined = sideBySide(blocks.at(i), blocks.at(j))
                                    ? readAcross(i, j)
                                    : !prose.at(i) && !prose.at(j) && stacked(blocks.at(i), blocks.at(j));
            if (!joined)
                continue;
            const qsizetype ra = root(i), rb = root(j);
            const double pa = pitch.at(ra), pb = pitch.at(rb);
            if (ra == rb || (pa > 0 && pb > 0 && std::abs(pa - pb) > kPitchSpread * std::max(pa, pb)))
                continue;
            parent[std::max(ra, rb)] = std::min(ra, rb);
            pitch[std::min(ra, rb)] = pa > 0 ? pa : pb;
        }
    }

    QList<QList<TextLineRegion>> groups;
    QMap<qsizetype, qsizetype> groupOfRoot;
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const qsizetype r = root(i);
        if (!groupOfRoot.contains(r)) {
            groupOfRoot.insert(r, groups.size());
            groups.append(QList<TextLineRegion>());
        }
        groups[groupOfRoot.value(r)].append(blocks.at(i).lines);
    }
    return groups;
}
