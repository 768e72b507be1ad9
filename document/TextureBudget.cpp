#include "document/TextureBudget.h"

#include <algorithm>
#include <cmath>

qint64 TextureBudget::exchange(qint64 held, qint64 wanted)
{
    m_granted -= held;
    const qint64 taken = wanted > 0 && m_granted + wanted <= m_limit ? wanted : 0;
    m_granted += taken;
    return taken;
}

namespace {

TextureBudget s_redactionSamples(RedactionSamples::kBudgetPixels);

} // namespace

RedactionSamples::RedactionSamples(QObject* parent)
    : QObject(parent)
{
}

RedactionSamples::~RedactionSamples()
{
    s_redactionSamples.exchange(m_held, 0);
}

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
    regrant();
}

void RedactionSamples::setCost(int cost)
{
    cost = std::max(1, cost);
    if (cost == m_cost)
        return;
    m_cost = cost;
    emit askChanged();
    regrant();
}

void RedactionSamples::setCoarsest(double coarsest)
{
    coarsest = std::clamp(coarsest, 0.0, 1.0);
    if (coarsest == m_coarsest)
        return;
    m_coarsest = coarsest;
    emit askChanged();
    regrant();
}

void RedactionSamples::regrant()
{
    const QSize was = m_granted;
    QSize size = m_wanted.isEmpty() ? QSize() : m_wanted;
    const auto pixels = [this](const QSize& s) { return s.isEmpty() ? 0 : qint64(s.width()) * s.height() * m_cost; };
    const qint64 room = s_redactionSamples.room(m_held);
    if (!size.isEmpty() && pixels(size) > room) {
        // As many texels as are left, the shape kept, unless that is coarser than the style shows.
        const double scale = std::sqrt(double(std::max<qint64>(0, room)) / double(pixels(size)));
        size = scale >= m_coarsest && scale > 0 ? QSize(std::max(1, int(std::floor(size.width() * scale))),
                                                        std::max(1, int(std::floor(size.height() * scale))))
                                                : QSize();
    }
    m_held = s_redactionSamples.exchange(m_held, pixels(size));
    m_granted = m_held > 0 ? size : QSize();
    if (m_granted != was)
        emit grantedChanged();
}
