#include "document/TextureBudget.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

TextureBudget::TextureBudget(qint64 limitPixels)
    : m_limit(limitPixels)
{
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
    if (share->m_granted > 0)
        rebalanceLater();
}

qint64 TextureBudget::capFor() const
{
    std::vector<qint64> asks;
    asks.reserve(size_t(m_shares.size()));
    for (const Share* share : m_shares) {
        if (share->m_asked > 0)
            asks.push_back(share->m_asked);
    }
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
    do {
        m_again = false;
        const qint64 cap = capFor();
        m_granted = 0;
        for (Share* share : std::as_const(m_shares)) {
            int halvings = 0;
            qint64 granted = 0;
            if (share->m_asked > 0) {
                while ((share->m_asked >> halvings) > cap && (share->m_asked >> halvings) > 1)
                    ++halvings;
                granted = std::max<qint64>(1, share->m_asked >> halvings);
            }
            if (granted != share->m_granted || halvings != share->m_halvings) {
                share->m_granted = granted;
                share->m_halvings = halvings;
                if (!m_untold.contains(share))
                    m_untold.append(share);
            }
            m_granted += granted;
        }
        while (!m_untold.isEmpty()) {
            Share* share = m_untold.takeFirst();
            if (share->m_grantedChanged)
                share->m_grantedChanged();
        }
    } while (m_again);
    m_rebalancing = false;
}

void TextureBudget::rebalanceLater()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (m_later || !application)
        return;
    m_later = true;
    QMetaObject::invokeMethod(application, [this] {
        m_later = false;
        rebalance();
    }, Qt::QueuedConnection);
}

TextureBudget::Share::Share(TextureBudget& budget, std::function<void()> grantedChanged)
    : m_budget(budget)
    , m_grantedChanged(std::move(grantedChanged))
{
    m_budget.join(this);
}

TextureBudget::Share::~Share()
{
    m_budget.leave(this);
}

void TextureBudget::Share::ask(qint64 pixels)
{
    pixels = std::max<qint64>(0, pixels);
    if (pixels == m_asked)
        return;
    m_asked = pixels;
    m_budget.rebalance();
}

double TextureBudget::Share::scale() const
{
    if (m_asked <= 0 || m_granted <= 0)
        return 0;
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
