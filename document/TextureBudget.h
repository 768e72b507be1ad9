#pragma once

#include <QObject>
#include <QSize>

// Texture memory that the items of one kind share, counted in pixels: each takes what it draws
// from one bound for all of them, so that a document of a thousand large annotations holds no
// more than a few of them at their full resolution would.
//
// GUI thread only.
class TextureBudget
{
public:
    explicit constexpr TextureBudget(qint64 limitPixels)
        : m_limit(limitPixels)
    {
    }

    qint64 limit() const { return m_limit; }
    // What the items hold now.
    qint64 granted() const { return m_granted; }
    // What is left once `held` is given back.
    qint64 room(qint64 held) const { return m_limit - (m_granted - held); }
    // Gives back `held` and takes `wanted` in its place, when that fits; answers what is held from
    // now on (`wanted`, or 0 when it does not fit).
    qint64 exchange(qint64 held, qint64 wanted);

private:
    qint64 m_limit;
    qint64 m_granted = 0;
};

// The samples a redaction takes of the capture under it, from one budget for every redaction: the
// texels it asks for at one a canvas pixel while they fit, else as many as are left when that
// still shows the style as it is (at least `coarsest` of a side's texels), else none, and the
// redaction is drawn solid, which needs no samples. `cost` counts the textures drawn from them
// (a blur holds several of their size).
//
// GUI thread only.
class RedactionSamples : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QSize wanted READ wanted WRITE setWanted NOTIFY askChanged)
    Q_PROPERTY(int cost READ cost WRITE setCost NOTIFY askChanged)
    Q_PROPERTY(double coarsest READ coarsest WRITE setCoarsest NOTIFY askChanged)
    Q_PROPERTY(QSize granted READ granted NOTIFY grantedChanged)
    Q_PROPERTY(bool sampled READ sampled NOTIFY grantedChanged)

public:
    // Every redaction's samples together: 32 million texels, each with its colour and its depth
    // and stencil.
    static constexpr qint64 kBudgetPixels = qint64(32) << 20;

    explicit RedactionSamples(QObject* parent = nullptr);
    ~RedactionSamples() override;

    QSize wanted() const { return m_wanted; }
    void setWanted(const QSize& wanted);
    int cost() const { return m_cost; }
    void setCost(int cost);
    double coarsest() const { return m_coarsest; }
    void setCoarsest(double coarsest);
    QSize granted() const { return m_granted; }
    bool sampled() const { return !m_granted.isEmpty(); }

    // What every redaction's samples hold now, in pixels.
    static qint64 pixelsGranted();

signals:
    void askChanged();
    void grantedChanged();

private:
    void regrant();

    QSize m_wanted;
    int m_cost = 1;
    double m_coarsest = 1;
    QSize m_granted;
    qint64 m_held = 0;
};
