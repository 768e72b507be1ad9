#include "app/CountdownEscapeHotkey.h"

#include "capture/CaptureLifecycle.h"
#include "platform/GlobalHotkey.h"

#include <QPointer>

#include <memory>

namespace {

struct CountdownEscapeState
{
    CaptureLifecycle* lifecycle = nullptr;
    QPointer<GlobalHotkey> hotkey;
    qulonglong generation = 0;
};

// The phases in which the overlay does not take the keyboard: a countdown, and a scrolling
// capture, whose overlay lets input through to the content being scrolled.
bool escapeWanted(const CaptureLifecycle* lifecycle)
{
    return lifecycle->isActive()
           && (lifecycle->phase() == CaptureLifecycle::Countdown || lifecycle->phase() == CaptureLifecycle::Scrolling);
}

void syncCountdownEscapeHotkey(CountdownEscapeState& state)
{
    CaptureLifecycle* lifecycle = state.lifecycle;
    const bool wanted = escapeWanted(lifecycle);
    if (state.hotkey) {
        if (wanted && state.generation == lifecycle->generation())
            return;
        state.hotkey->setRegistered(false);
        state.hotkey->deleteLater();
        state.hotkey.clear();
    }
    if (!wanted)
        return;
    state.generation = lifecycle->generation();
    auto* hotkey = new GlobalHotkey(QKeySequence(Qt::Key_Escape), false, lifecycle);
    state.hotkey = hotkey;
    QObject::connect(hotkey, &GlobalHotkey::activated, lifecycle, [lifecycle, generation = state.generation] {
        if (lifecycle->accepts(generation) && escapeWanted(lifecycle))
            lifecycle->cancel();
    });
    // The lifecycle ends a capture whose document goes without a word: the grab goes with the
    // document, or Escape would stay taken from every other application.
    if (QObject* owner = lifecycle->owner()) {
        QObject::connect(owner, &QObject::destroyed, hotkey, [hotkey] {
            hotkey->setRegistered(false);
            hotkey->deleteLater();
        });
    }
    hotkey->setRegistered(true);
}

} // namespace

void installCountdownEscapeHotkey(CaptureLifecycle* lifecycle)
{
    auto state = std::make_shared<CountdownEscapeState>();
    state->lifecycle = lifecycle;
    syncCountdownEscapeHotkey(*state);
    // The lifecycle drops its owner when that goes, and says so with changed().
    QObject::connect(lifecycle, &CaptureLifecycle::changed, lifecycle, [state] { syncCountdownEscapeHotkey(*state); });
}
