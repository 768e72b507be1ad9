#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>

#include <functional>
#include <memory>

// Texture memory that the items of one kind share, counted in pixels: each takes what it draws
// from one bound for all of them, so that a document of a thousand large annotations holds no
// more than a few of them at their full resolution would. Every item that asks is given a share,
// never none: all it asks while the asks together fit, else one cap for all of them (what the
// smaller asks leave is split evenly among the larger), so that past the bound every item is drawn
// at a lower resolution, the thousandth as well as the first. A share is what was asked halved a
// whole number of times, so that the shares change only as the cap crosses such a step, not with
// every item that comes or goes. What an item gives back goes to the others once the event loop is
// back, so that a thousand items going at once do not grow the rest a thousand times.
//
// GUI thread only.
class TextureBudget
{
public:
    class Share;

    // `grantedChanged` is called whenever `granted()` changes.
    explicit TextureBudget(qint64 limitPixels, std::function<void()> grantedChanged = {});
    // The shares still there are left without a budget (they hold and are given nothing more).
    ~TextureBudget();
    TextureBudget(const TextureBudget&) = delete;
    TextureBudget& operator=(const TextureBudget&) = delete;

    qint64 limit() const { return m_limit; }
    // A new bound: every share is given its part of it at once.
    void setLimit(qint64 limitPixels);
    // What the shares hold now.
    qint64 granted() const { return m_granted; }
    // Items known to be coming that have not asked yet: the cap is set as if each of them asked
    // what the shares asking now ask on average (they are given nothing), so that the items drawn
    // first are drawn at the share the whole set settles at, not drawn again at each step as the
    // rest come. A new count is answered at once; further counts set before the event loop is
    // back are answered together once it is (a share asking meanwhile is answered with the
    // latest), so that items counted one at a time cost two rebalancings a turn, not one each.
    int expected() const { return m_expected; }
    void setExpected(int count);

private:
    void join(Share* share);
    void leave(Share* share);
    void rebalance();
    void rebalanceLater();
    // The most any one share may hold for these asks (the limit or more when all fit).
    qint64 capFor() const;

    qint64 m_limit;
    qint64 m_granted = 0;
    int m_expected = 0;
    std::function<void()> m_grantedChanged;
    // The context of the rebalancing put off to the event loop, which goes with the budget.
    QObject m_context;
    QList<Share*> m_shares;
    // Shares whose grant changed and that are not told yet.
    QList<Share*> m_untold;
    bool m_rebalancing = false;
    bool m_again = false;
    // A rebalancing is put off to the event loop, and something changed since the last one.
    bool m_later = false;
    bool m_stale = false;
};

// One item's share of a budget. `grantedChanged` is called whenever `granted()` changes, never
// from inside the share's own destructor.
class TextureBudget::Share
{
public:
    Share(TextureBudget& budget, std::function<void()> grantedChanged);
    ~Share();
    Share(const Share&) = delete;
    Share& operator=(const Share&) = delete;

    // Asks for `pixels` (none for 0 or less); the grant follows at once.
    void ask(qint64 pixels);
    qint64 asked() const { return m_asked; }
    qint64 granted() const { return m_granted; }
    // What each side of what was asked is drawn at: the square root of granted / asked, 1 with all
    // of it, 0 with nothing asked.
    double scale() const;
    // `size` at that scale, at least one pixel a side; empty when `size` is or nothing is granted.
    QSize scaled(const QSize& size) const;

private:
    friend class TextureBudget;

    TextureBudget* m_budget;
    std::function<void()> m_grantedChanged;
    qint64 m_asked = 0;
    qint64 m_granted = 0;
    int m_halvings = 0;
};

// The samples a redaction takes of the capture under it, from one budget for every redaction: the
// texels it asks for at one a canvas pixel while they fit, else its share of the budget, the shape
// kept (see TextureBudget): a redaction past the budget still shows its style, at a lower
// resolution. `cost` counts the textures drawn from them (a blur holds several of their size).
//
// GUI thread only.
class RedactionSamples : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QSize wanted READ wanted WRITE setWanted NOTIFY askChanged)
    Q_PROPERTY(int cost READ cost WRITE setCost NOTIFY askChanged)
    Q_PROPERTY(QSize granted READ granted NOTIFY grantedChanged)
    // What each side is drawn at: granted / wanted, 1 for all of it.
    Q_PROPERTY(double scale READ scale NOTIFY grantedChanged)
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
    QSize granted() const { return m_granted; }
    double scale() const { return m_scale; }
    bool sampled() const { return !m_granted.isEmpty(); }

    // What every redaction's samples hold now, in pixels.
    static qint64 pixelsGranted();

signals:
    void askChanged();
    void grantedChanged();

private:
    void ask();
    void takeGrant();

    QSize m_wanted;
    int m_cost = 1;
    QSize m_granted;
    double m_scale = 0;
    std::unique_ptr<TextureBudget::Share> m_share;
};

// The memory that one canvas's drop shadows share, in bytes (see TextureBudget): every shadow
// that asks is drawn, at its full resolution while the asks together fit, else at its share.
//
// GUI thread only.
class ShadowMemory : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double limit READ limit WRITE setLimit NOTIFY limitChanged)
    // What the shadows' shares hold now.
    Q_PROPERTY(double granted READ granted NOTIFY grantedChanged)
    // Shadows that will ask before long (those whose renderers are on their way), counted at the
    // average ask so that the shares settle before the shadows are drawn (see TextureBudget).
    Q_PROPERTY(int expected READ expected WRITE setExpected NOTIFY expectedChanged)

public:
    explicit ShadowMemory(QObject* parent = nullptr);
    ~ShadowMemory() override;

    double limit() const { return double(m_budget.limit()); }
    void setLimit(double bytes);
    double granted() const { return double(m_budget.granted()); }
    int expected() const { return m_budget.expected(); }
    void setExpected(int count);

signals:
    void limitChanged();
    void grantedChanged();
    void expectedChanged();

private:
    friend class ShadowShare;
    TextureBudget m_budget;
};

// One drop shadow's share of a ShadowMemory: it asks `wanted` bytes, and `texelScale` is what
// each side of its textures is drawn at. While nothing is drawn at the scale taken (`drawn`
// false) the scale follows the share at once; once a shadow is drawn, a changed share waits until
// take() (`changeWaiting` says so, once until then), so that the host can draw the shadows again
// a few a frame rather than all of them in the frame the shares change.
//
// GUI thread only.
class ShadowShare : public QObject
{
    Q_OBJECT
    Q_PROPERTY(ShadowMemory* memory READ memory WRITE setMemory NOTIFY memoryChanged)
    Q_PROPERTY(double wanted READ wanted WRITE setWanted NOTIFY wantedChanged)
    Q_PROPERTY(bool drawn READ drawn WRITE setDrawn NOTIFY drawnChanged)
    // The share of each side: 1 for all that was asked (and while nothing is).
    Q_PROPERTY(double scale READ scale NOTIFY scaleChanged)
    Q_PROPERTY(double texelScale READ texelScale NOTIFY texelScaleChanged)
    Q_PROPERTY(bool waiting READ waiting NOTIFY waitingChanged)

public:
    explicit ShadowShare(QObject* parent = nullptr);
    ~ShadowShare() override;

    ShadowMemory* memory() const { return m_memory; }
    void setMemory(ShadowMemory* memory);
    double wanted() const { return m_wanted; }
    void setWanted(double bytes);
    bool drawn() const { return m_drawn; }
    void setDrawn(bool drawn);
    double scale() const;
    double texelScale() const { return m_taken; }
    bool waiting() const { return m_waiting; }

    // Draws at the share from now on.
    Q_INVOKABLE void take();

signals:
    void memoryChanged();
    void wantedChanged();
    void drawnChanged();
    void scaleChanged();
    void texelScaleChanged();
    void waitingChanged();
    void changeWaiting();

private:
    void shareChanged();
    void setTaken(double scale);

    QPointer<ShadowMemory> m_memory;
    std::unique_ptr<TextureBudget::Share> m_share;
    double m_wanted = 0;
    bool m_drawn = false;
    double m_scale = 1;
    double m_taken = 1;
    bool m_waiting = false;
};
