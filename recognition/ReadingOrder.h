#pragma once

#include "platform/TextLineRegion.h"

#include <QList>
#include <QStringList>

// The order in which a person reads recognised lines. Within a group, rows top to bottom and
// left to right within a row: two lines share a row when their vertical centres are less than
// half the smaller height apart. The groups come from the recogniser's blocks (its columns):
// blocks that stand side by side with their lines on shared rows at one pitch (the columns of a
// table, a form, a glossary, aligned words each of which the recogniser takes for a line) form
// one group, read across, unless a block stands between them; so do blocks one above the other in
// one column. Two blocks of prose side
// by side are columns, and a block beside prose whose lines fall between the prose's rows (a
// sidebar beside a message) is read whole: each is a group of its own. A column's last line in a
// block of its own ends the prose above it.
//
// Pure functions; any thread.
class ReadingOrder
{
public:
    ReadingOrder() = delete;

    // The lines in groups, in the recogniser's order of their first block; each group's lines
    // in the order given.
    static QList<QList<TextLineRegion>> groupsByRows(const QList<TextLineRegion>& lines);

    // The text of `group`, sorted by rows: one string a row, its lines left to right, trimmed,
    // joined by a space, by a tab where a wide gap parts the cells of a table, or by nothing
    // where a gap narrower than a letter parts pieces of one word; rows without text are left out.
    static QStringList textRows(QList<TextLineRegion> group);

    // Sorts lines by rows. Sharing a row is not transitive, so this is no strict weak ordering:
    // an insertion sort keeps within the list whatever the comparison answers.
    static void sortByRows(QList<TextLineRegion>& lines);

    // Whether a goes before b by rows: on one row when left of it, else when its centre is higher.
    static bool readsBefore(const TextLineRegion& a, const TextLineRegion& b);
    static bool shareRow(const TextLineRegion& a, const TextLineRegion& b);
};
