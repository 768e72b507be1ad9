#pragma once

// What the frame-time benchmarks print: a line at a time, and the median and 95th percentile of
// a run of timings in milliseconds.

#include <QList>
#include <QString>

#include <algorithm>
#include <cstdio>

namespace BenchFigures {

inline void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

struct Figures
{
    double median = 0;
    double p95 = 0;
};

inline Figures summarise(QList<double> values)
{
    std::sort(values.begin(), values.end());
    if (values.isEmpty())
        return {};
    return {values.at(values.size() / 2), values.at(std::min<qsizetype>(values.size() - 1, values.size() * 95 / 100))};
}

} // namespace BenchFigures
