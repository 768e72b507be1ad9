/*
 * Divides a bounded amount of pixels or bytes among shares, for redactions and drop shadows. An
 * ask, a new limit or a new expected count leads to rebalance(), which takes one cap from
 * capFor(), halves each ask until it fits and only then tells the shares that changed. These
 * callbacks run synchronously, so an ask can change its owner's state before it returns.
 * Redactions follow their grant at once, while a shadow already drawn keeps its old scale until
 * take().
 */
#include "document/TextureBudget.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

TextureBudget::TextureBudget(qint64 limitPixels, std::function<void()> grantedChanged)
    : m_limit(limitPixels)
    , m_grantedChanged(std::move(grantedChanged))
{
}

// Shares may outlive the budget: cutting the link keeps their destructors from calling leave() on
// it. They are not told, though their scale() is 0 from here on.
TextureBudget::~TextureBudget()
{
    for (Share* share : std::as_const(m_shares)) {
        share->m_budget = nullptr;
        share->m_granted = 0;
    }
}

void TextureBudget::setLimit(qint64 limitPixels)
{
    if (limitPixels == m_limit)
        return;
    m_limit = limitPixels;
    rebalance();
}

void TextureBudget::setExpected(int count)
{
    count = std::max(0, count);
    if (count == m_expected)
        return;
    m_expected = count;
    // With a run already queued, only a mark is left for it. Otherwise this count is answered now
    // and a run is queued for later ones, which does nothing if m_stale is still false.
    if (m_later) {
        m_stale = true;
        return;
    }
    rebalance();
    rebalanceLater();
}

void TextureBudget::join(Share* share)
{
    m_shares.append(share);
}

void TextureBudget::leave(Share* share)
{
    m_shares.removeOne(share);
    m_untold.removeOne(share);
    m_granted -= share->m_granted;
    if (share->m_granted > 0) {
        if (m_grantedChanged)
            m_grantedChanged();
        m_stale = true;
        rebalanceLater();
    }
}

// Works up from the smallest ask: one within the even split of what is left is met in full, and
// the first above it sets the cap. With a limit of 100 and asks of 10, 60 and 80, the splits are
// 33 and then 45, so the cap is 45 and the grants are 10, 30 and 40.
qint64 TextureBudget::capFor() const
{
    std::vector<qint64> asks;
    asks.reserve(size_t(m_shares.size()) + size_t(m_expected));
    qint64 asked = 0;
    for (const Share* share : m_shares) {
        if (share->m_asked > 0) {
            asks.push_back(share->m_asked);
            asked += share->m_asked;
        }
    }
    // Those still to come, at the average of what is asked now (none while nothing is).
    if (!asks.empty())
        asks.insert(asks.end(), size_t(m_expected), std::max<qint64>(1, asked / qint64(asks.size())));
    std::sort(asks.begin(), asks.end());
    qint64 left = m_limit;
    for (size_t i = 0; i < asks.size(); ++i) {
        const qint64 even = left / qint64(asks.size() - i);
        if (asks[i] > even)
            return even;
        left -= asks[i];
    }
    return std::numeric_limits<qint64>::max();
}

void TextureBudget::rebalance()
{
    // A share told of its grant may ask again at once: that ask is answered by another round.
    if (m_rebalancing) {
        m_again = true;
        return;
    }
    m_rebalancing = true;
    m_stale = false;
    const qint64 grantedBefore = m_granted;
    do {
        m_again = false;
        const qint64 cap = capFor();
        m_granted = 0;
        for (Share* share : std::as_const(m_shares)) {
            int halvings = 0;
            qint64 granted = 0;
            if (share->m_asked > 0) {
                // Stops at 1 even where the cap is 0, so no asking share gets nothing: with a
                // limit of 2, three asks of 8 get 1 each.
                while ((share->m_asked >> halvings) > cap && (share->m_asked >> halvings) > 1)
                    ++halvings;
                granted = std::max<qint64>(1, share->m_asked >> halvings);
            }
            // The halvings count too: an ask raised from 100 whole to 200 halved once keeps a
            // grant of 100, yet its scale drops to about 0.71 and its owner must hear of it.
            if (granted != share->m_granted || halvings != share->m_halvings) {
                share->m_granted = granted;
                share->m_halvings = halvings;
                if (!m_untold.contains(share))
                    m_untold.append(share);
            }
            m_granted += granted;
        }
        // Told only after every grant is set, and taken off the list one by one, since a callback
        // may ask again or destroy a share still listed.
        while (!m_untold.isEmpty()) {
            Share* share = m_untold.takeFirst();
            if (share->m_grantedChanged)
                share->m_grantedChanged();
        }
    } while (m_again);
    // Cleared first, so that a listener that asks or sets a limit gets a full rebalancing, not
    // just a mark in m_again.
    m_rebalancing = false;
    if (m_granted != grantedBefore && m_grantedChanged)
        m_grantedChanged();
}

void TextureBudget::rebalanceLater()
{
    if (m_later || !QCoreApplication::instance())
        return;
    m_later = true;
    // With m_context as receiver, the call is dropped if the budget is destroyed first, so the
    // captured pointer is not used after that.
    QMetaObject::invokeMethod(&m_context, [this] {
        m_later = false;
        if (m_stale)
            rebalance();
    }, Qt::QueuedConnection);
}

TextureBudget::Share::Share(TextureBudget& budget, std::function<void()> grantedChanged)
    : m_budget(&budget)
    , m_grantedChanged(std::move(grantedChanged))
{
    m_budget->join(this);
}

TextureBudget::Share::~Share()
{
    if (m_budget)
        m_budget->leave(this);
}

void TextureBudget::Share::ask(qint64 pixels)
{
    pixels = std::max<qint64>(0, pixels);
    if (pixels == m_asked)
        return;
    m_asked = pixels;
    if (m_budget)
        m_budget->rebalance();
}

double TextureBudget::Share::scale() const
{
    if (m_asked <= 0 || m_granted <= 0)
        return 0;
    // Two halvings of the area halve each side: one gives about 0.71, two give 0.5. Using the
    // count rather than granted / asked keeps the shift's rounding out.
    return std::pow(0.5, m_halvings / 2.0);
}

QSize TextureBudget::Share::scaled(const QSize& size) const
{
    const double s = scale();
    if (size.isEmpty() || s <= 0)
        return QSize();
    if (s >= 1)
        return size;
    return QSize(std::max(1, int(std::floor(size.width() * s))), std::max(1, int(std::floor(size.height() * s))));
}

namespace {

TextureBudget s_redactionSamples(RedactionSamples::kBudgetPixels);

} // namespace

RedactionSamples::RedactionSamples(QObject* parent)
    : QObject(parent)
    , m_share(std::make_unique<TextureBudget::Share>(s_redactionSamples, [this] { takeGrant(); }))
{
}

RedactionSamples::~RedactionSamples() = default;

qint64 RedactionSamples::pixelsGranted()
{
    return s_redactionSamples.granted();
}

void RedactionSamples::setWanted(const QSize& wanted)
{
    if (wanted == m_wanted)
        return;
    m_wanted = wanted;
    emit askChanged();
    ask();
}

void RedactionSamples::setCost(int cost)
{
    cost = std::max(1, cost);
    if (cost == m_cost)
        return;
    m_cost = cost;
    emit askChanged();
    ask();
}

void RedactionSamples::ask()
{
    // Widened before multiplying, so the product is not held to int. Alone in the budget, 4000 by
    // 3000 at cost 3 asks 36,000,000, over the 33,554,432 allowed, and is halved once, to 2828 by
    // 2121.
    m_share->ask(m_wanted.isEmpty() ? 0 : qint64(m_wanted.width()) * m_wanted.height() * m_cost);
    // The same pixels in another shape change no grant but do change the size.
    takeGrant();
}

void RedactionSamples::takeGrant()
{
    const QSize size = m_share->scaled(m_wanted);
    const double scale = size.isEmpty() ? 0.0 : m_share->scale();
    if (size == m_granted && scale == m_scale)
        return;
    m_granted = size;
    m_scale = scale;
    emit grantedChanged();
}

// The limit starts at 0, so a shadow that asks before setLimit() is granted a single byte.
ShadowMemory::ShadowMemory(QObject* parent)
    : QObject(parent)
    , m_budget(0, [this] { emit grantedChanged(); })
{
}

ShadowMemory::~ShadowMemory() = default;

void ShadowMemory::setLimit(double bytes)
{
    const qint64 limit = std::max<qint64>(0, qint64(bytes));
    if (limit == m_budget.limit())
        return;
    m_budget.setLimit(limit);
    emit limitChanged();
}

void ShadowMemory::setExpected(int count)
{
    count = std::max(0, count);
    if (count == m_budget.expected())
        return;
    m_budget.setExpected(count);
    emit expectedChanged();
}

ShadowShare::ShadowShare(QObject* parent)
    : QObject(parent)
{
}

ShadowShare::~ShadowShare()
{
    // Given back before the members go, so that no grant reaches a share half destroyed.
    m_share.reset();
}

void ShadowShare::setMemory(ShadowMemory* memory)
{
    if (memory == m_memory)
        return;
    m_share.reset();
    m_memory = memory;
    if (memory) {
        m_share = std::make_unique<TextureBudget::Share>(memory->m_budget, [this] { shareChanged(); });
        m_share->ask(qint64(m_wanted));
    }
    shareChanged();
    // Nothing is drawn against a memory just joined.
    take();
    emit memoryChanged();
}

void ShadowShare::setWanted(double bytes)
{
    bytes = std::max(0.0, bytes);
    if (bytes == m_wanted)
        return;
    const bool asked = m_wanted > 0;
    // Stored before the ask, whose callback may run shareChanged() at once and read it.
    m_wanted = bytes;
    if (m_share)
        m_share->ask(qint64(bytes));
    shareChanged();
    // A shadow that asked nothing drew nothing.
    if (!asked)
        take();
    emit wantedChanged();
}

void ShadowShare::setDrawn(bool drawn)
{
    if (drawn == m_drawn)
        return;
    m_drawn = drawn;
    if (!drawn)
        take();
    emit drawnChanged();
}

double ShadowShare::scale() const
{
    return m_scale;
}

void ShadowShare::take()
{
    setTaken(m_scale);
    if (m_waiting) {
        m_waiting = false;
        emit waitingChanged();
    }
}

// Without a grant the scale is 1, not the share's 0. For a shadow drawn at 1 whose share falls to
// 0.71 and then 0.5, changeWaiting fires once and take() goes straight to 0.5; if the share
// returns to 1 first, the wait ends with texelScale unchanged.
void ShadowShare::shareChanged()
{
    const double scale = m_share && m_share->granted() > 0 ? m_share->scale() : 1.0;
    if (scale != m_scale) {
        m_scale = scale;
        emit scaleChanged();
    }
    if (!m_drawn || m_wanted <= 0 || m_scale == m_taken) {
        take();
        return;
    }
    if (!m_waiting) {
        m_waiting = true;
        emit waitingChanged();
        emit changeWaiting();
    }
}

void ShadowShare::setTaken(double scale)
{
    if (scale == m_taken)
        return;
    m_taken = scale;
    emit texelScaleChanged();
}
