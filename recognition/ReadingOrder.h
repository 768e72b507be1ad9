#pragma once

#include "platform/TextLineRegion.h"

#include <QList>

// The order in which a person reads recognised lines. Within a group, rows top to bottom and
// left to right within a row: two lines share a row when their vertical centres are less than
// half the smaller height apart. The groups come from the recogniser's blocks (its columns):
// blocks that stand side by side with their lines on shared rows, neither of them prose, are the
// columns of a table or form and form one group, read across; any other block (a paragraph, a
// sidebar beside a message, one of two columns of text) is a group of its own, read whole.
//
// Pure functions; any thread.
class ReadingOrder
{
public:
    ReadingOrder() = delete;

    // The lines in groups, in the recogniser's order of their first block; each group's lines
    // in the order given.
    static QList<QList<TextLineRegion>> groupsByRows(const QList<TextLineRegion>& lines);

    // Sorts lines by rows. Sharing a row is not transitive, so this is no strict weak ordering:
    // an insertion sort keeps within the list whatever the comparison answers.
    static void sortByRows(QList<TextLineRegion>& lines);

    // Whether a goes before b by rows: on one row when left of it, else when its centre is higher.
    static bool readsBefore(const TextLineRegion& a, const TextLineRegion& b);
    static bool shareRow(const TextLineRegion& a, const TextLineRegion& b);
};
