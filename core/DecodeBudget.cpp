/*
 * Sets a deadline on the constructing thread's processor clock; spent() compares the calling
 * thread's clock with it, after checking a flag shared by all budgets that, once set, stays set.
 */
#include "core/DecodeBudget.h"

#include <atomic>

#include <time.h>

namespace {

// Guards no other data, so relaxed order is enough.
std::atomic<bool> s_ending = false;

std::int64_t threadProcessorNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

} // namespace

DecodeBudget::DecodeBudget(std::chrono::milliseconds processorTime)
    : m_endsAtNs(threadProcessorNs() + std::chrono::nanoseconds(processorTime).count())
{
}

bool DecodeBudget::spent() const
{
    return s_ending.load(std::memory_order_relaxed) || threadProcessorNs() >= m_endsAtNs;
}

void DecodeBudget::endAll()
{
    s_ending.store(true, std::memory_order_relaxed);
}

bool DecodeBudget::ending()
{
    return s_ending.load(std::memory_order_relaxed);
}
