// Times the drop shadows' shares of one canvas's shadow memory as the canvas drives them: the
// canvas counts every row it queues for a renderer whose annotation casts a shadow as a shadow
// still to come (ShadowMemory::setExpected, one call a row), and counts it off again as the row's
// renderer is made, a few a frame, its shadow then asking its share. Two figures, each the mean
// over a few runs, beside what one rebalancing of the same shares costs:
// - 1,000 rows queued in one turn of the event loop over 1,000 shadows already drawn (a zoom or
//   a scroll bringing them all back into view), to the shares settled;
// - a document of 1,000 shadowed annotations opened: 992 rows queued in one turn, then admitted
//   8 a turn, each counted off and its shadow asking, to the last share settled.

#include "document/TextureBudget.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <memory>
#include <vector>

namespace {

constexpr int kShadows = 1000;
constexpr int kPerTurn = 8;
constexpr double kBudget = 128.0 * 1024 * 1024;
constexpr double kAsk = 4.0 * 1024 * 1024;

using Shares = std::vector<std::unique_ptr<ShadowShare>>;

void addShare(ShadowMemory& memory, Shares& shares)
{
    shares.push_back(std::make_unique<ShadowShare>());
    shares.back()->setMemory(&memory);
    shares.back()->setWanted(kAsk);
}

void settle()
{
    QCoreApplication::processEvents();
}

// Mean ms of one rebalancing of `kShadows` shares with as many still to come.
double oneRebalanceMs()
{
    ShadowMemory memory;
    memory.setLimit(kBudget);
    Shares shares;
    for (int i = 0; i < kShadows; ++i)
        addShare(memory, shares);
    memory.setExpected(kShadows);
    settle();
    constexpr int rounds = 50;
    QElapsedTimer timer;
    timer.start();
    for (int round = 0; round < rounds; ++round)
        memory.setLimit(kBudget + (round % 2 == 0 ? 1 : 0));
    return timer.nsecsElapsed() / 1e6 / rounds;
}

double queueBurstMs()
{
    ShadowMemory memory;
    memory.setLimit(kBudget);
    Shares shares;
    for (int i = 0; i < kShadows; ++i)
        addShare(memory, shares);
    settle();
    QElapsedTimer timer;
    timer.start();
    for (int queued = 1; queued <= kShadows; ++queued)
        memory.setExpected(queued);
    settle();
    return timer.nsecsElapsed() / 1e6;
}

double openMs()
{
    ShadowMemory memory;
    memory.setLimit(kBudget);
    Shares shares;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kPerTurn; ++i)
        addShare(memory, shares);
    for (int queued = 1; queued <= kShadows - kPerTurn; ++queued)
        memory.setExpected(queued);
    settle();
    while (memory.expected() > 0) {
        for (int i = 0; i < kPerTurn && memory.expected() > 0; ++i) {
            memory.setExpected(memory.expected() - 1);
            addShare(memory, shares);
        }
        settle();
    }
    return timer.nsecsElapsed() / 1e6;
}

template <typename F>
double meanOf(int runs, F f)
{
    double total = 0;
    for (int i = 0; i < runs; ++i)
        total += f();
    return total / runs;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const double one = oneRebalanceMs();
    const double burst = meanOf(5, queueBurstMs);
    const double open = meanOf(3, openMs);
    out << QStringLiteral("one rebalancing of %1 shadows' shares: %2 ms\n").arg(kShadows).arg(one, 0, 'f', 3);
    out << QStringLiteral("%1 rows queued in one turn over %1 drawn shadows: %2 ms (%3 rebalancings' worth)\n")
               .arg(kShadows)
               .arg(burst, 0, 'f', 2)
               .arg(burst / one, 0, 'f', 1);
    out << QStringLiteral("a document of %1 shadows opened, %2 renderers a turn: %3 ms (%4 rebalancings' worth)\n")
               .arg(kShadows)
               .arg(kPerTurn)
               .arg(open, 0, 'f', 2)
               .arg(open / one, 0, 'f', 1);
    return 0;
}
