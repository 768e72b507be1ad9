/*
 * Registers the table's hotkeys, routes their presses to actions and follows later changes of the
 * settings. Each hotkey with an action gets a binding, whose presses pass through one gate,
 * onHotkeyPressed, before the action runs. Every registration attempt ends in recordOutcome on the
 * shared status object, which remembers the failures; the issue scan combines those with duplicate
 * combinations into the summary. registerGlobalHotkeys has to come first, since it fills the
 * bindings that the other steps search and makes the connections that drive them.
 */
#include "app/GlobalHotkeys.h"

#include "app/HotkeyRegistrationStatus.h"
#include "core/HotkeyTable.h"
#include "core/Logger.h"
#include "core/SettingsManager.h"
#include "platform/CrossPlatformManager.h"
#include "platform/GlobalHotkey.h"
#include "platform/HotkeyConflict.h"
#include "platform/HotkeySequence.h"
#include "platform/PlatformHotkeys.h"

#include <QCoreApplication>
#include <QSet>
#include <QTimer>

namespace {

QString portable(const QKeySequence& sequence)
{
    return sequence.toString(QKeySequence::PortableText);
}

} // namespace

GlobalHotkeys::GlobalHotkeys(CrossPlatformManager* platform, SettingsManager* settings,
                             HotkeyRegistrationStatus* status, std::function<bool()> codeScanActive, QObject* parent)
    : QObject(parent)
    , m_platform(platform)
    , m_settings(settings)
    , m_status(status)
    , m_codeScanActive(std::move(codeScanActive))
{
}

// Gives null for an unknown id and also for a binding on the platform route, which has no
// GlobalHotkey of its own.
GlobalHotkey* GlobalHotkeys::hotkey(const QString& id) const
{
    for (const HotkeyBinding& binding : m_bindings) {
        if (binding.id == id)
            return binding.hotkey;
    }
    return nullptr;
}

// Meant to run once: another call would append a second set of bindings and connect every signal
// again, so that one press would run its action twice.
void GlobalHotkeys::registerGlobalHotkeys(const QHash<QString, Action>& actions)
{
    const QList<HotkeyDef>& table = allHotkeys();
    m_bindings.reserve(table.size());
    for (const HotkeyDef& def : table) {
        const QString text = m_settings->hotkey(def.id);
        const bool wanted = !text.isEmpty() && hotkeyEnabled(def, *m_settings);
        const Action action = actions.value(def.id);
        if (!action) {
            LOG_WARN("Main", QStringLiteral("Hotkey [%1] has no action handler — skipped").arg(def.id));
            continue;
        }
        HotkeyBinding binding{def.id, def.registrationRoute == HotkeyRoute::PlatformFacade, nullptr, action};
        bool registered = false;
        if (binding.platformRoute) {
            if (text.isEmpty()) {
                LOG_DEBUG("Main", QStringLiteral("Hotkey [%1] unset — not registered").arg(def.id));
            } else {
                const QKeySequence sequence = QKeySequence::fromString(text, QKeySequence::NativeText);
                registered = m_platform->hotkeys()->registerHotkey(sequence);
                LOG_INFO("Main", QStringLiteral("Hotkey [%1] %2: %3")
                                     .arg(def.id, registered ? QStringLiteral("registered") : QStringLiteral("FAILED"),
                                          portable(sequence)));
            }
        } else {
            // The application object owns the hotkey, not this class; the binding's QPointer turns
            // null if the hotkey is destroyed first.
            auto* hotkey = new GlobalHotkey(QCoreApplication::instance());
            binding.hotkey = hotkey;
            // A gated-off hotkey still receives its shortcut, just unregistered, so
            // applyExperimentalHotkeys can switch it on later with setRegistered alone.
            if (!text.isEmpty())
                hotkey->setShortcut(qhotkeySequence(text), wanted);
            registered = hotkey->isRegistered();
            if (registered)
                LOG_INFO("Main", QStringLiteral("Hotkey [%1] registered: %2").arg(def.id, text));
            else if (text.isEmpty())
                LOG_DEBUG("Main", QStringLiteral("Hotkey [%1] unset — not registered").arg(def.id));
            else if (!wanted)
                LOG_DEBUG("Main", QStringLiteral("Hotkey [%1] gated off — not registered").arg(def.id));
            else
                LOG_WARN("Main", QStringLiteral("Hotkey [%1] FAILED to register: %2").arg(def.id, text));
        }
        // Recorded for unset and gated-off hotkeys too: with wanted false they do not count as
        // failures.
        m_status->recordOutcome(def.id, wanted, registered);
        m_bindings.append(binding);
        listenToPresses(m_bindings.size() - 1);
    }

    // Called directly because the outcomes recorded in the loop were signalled before
    // registrationChanged was connected to the scan.
    refreshHotkeyIssues();
    connect(m_status, &HotkeyRegistrationStatus::registrationChanged, this, &GlobalHotkeys::scheduleIssueScan);
    connect(m_settings, &SettingsManager::hotkeyChanged, this, &GlobalHotkeys::scheduleIssueScan);
    connect(m_settings, &SettingsManager::experimentalFeaturesChanged, this, &GlobalHotkeys::scheduleIssueScan);
    connect(m_platform->hotkeys(), &PlatformHotkeys::hotkeyConflict, this, &GlobalHotkeys::logHotkeyConflict,
            Qt::DirectConnection);
    connect(m_settings, &SettingsManager::hotkeyChanged, this, &GlobalHotkeys::reregisterHotkey);
    connect(m_status, &HotkeyRegistrationStatus::retryRequested, this, &GlobalHotkeys::retryFailedHotkeys);
    connect(m_settings, &SettingsManager::experimentalFeaturesChanged, this, &GlobalHotkeys::applyExperimentalHotkeys,
            Qt::DirectConnection);
}

// The scan waits for the next event-loop turn so that it sees the finished state: on hotkeyChanged
// this slot runs before reregisterHotkey, which was connected later. Each call queues its own
// scan, and setIssues drops a repeated result. The timer's context is the application, so the
// QPointer guards against this object having gone meanwhile.
void GlobalHotkeys::scheduleIssueScan()
{
    QTimer::singleShot(0, QCoreApplication::instance(), [self = QPointer<GlobalHotkeys>(this)] {
        if (self)
            self->refreshHotkeyIssues();
    });
}

// Goes through the table in order, so the first holder of a combination is not a duplicate but
// later ones are. If two enabled hotkeys hold "Ctrl+1" and "ctrl+1", only the second is labelled
// for it. A hotkey that is both a duplicate and failed is listed once.
void GlobalHotkeys::refreshHotkeyIssues()
{
    QSet<QString> seen;
    QStringList labels;
    for (const HotkeyDef& def : allHotkeys()) {
        const QString text = m_settings->hotkey(def.id);
        if (text.isEmpty() || !hotkeyEnabled(def, *m_settings))
            continue;
        const QString lower = text.toLower();
        const bool duplicate = seen.contains(lower);
        seen.insert(lower);
        if (duplicate || !m_status->isRegistered(def.id))
            labels.append(def.label);
    }
    const QString joined = labels.join(QStringLiteral(", "));
    // Compared before setIssues stores the new text, so an unchanged set of problems is not logged
    // at every scan.
    if (!labels.isEmpty() && joined != m_status->issueLabels())
        LOG_WARN("Main", QStringLiteral("Hotkey issues: %1").arg(joined));
    m_status->setIssues(int(labels.size()), joined);
}

void GlobalHotkeys::listenToPresses(qsizetype index)
{
    // Captures the index, not a reference, because appending further bindings can move the list's
    // elements. Bindings are never removed, so the index stays valid.
    const auto pressed = [this, index] { onHotkeyPressed(m_bindings.at(index)); };
    if (m_bindings.at(index).platformRoute)
        connect(m_platform->hotkeys(), &PlatformHotkeys::hotkeyActivated, this, pressed, Qt::DirectConnection);
    else if (GlobalHotkey* hotkey = m_bindings.at(index).hotkey)
        connect(hotkey, &GlobalHotkey::activated, this, pressed, Qt::DirectConnection);
}

// Decides what a press means, in a fixed order: an active key recording takes it first, then a
// code scan swallows it, then an earlier owner of the combination suppresses it, and only then
// does the action run.
void GlobalHotkeys::onHotkeyPressed(const HotkeyBinding& binding)
{
    const QString text = m_settings->hotkey(binding.id);
    if (m_platform->hotkeys()->isKeyRecording()) {
        LOG_DEBUG("Main", QStringLiteral("Hotkey [%1] pressed during recording — completing capture with its combo: %2")
                              .arg(binding.id, text));
        // Recording is stopped before its result is announced, so listeners to either signal run
        // after the stop request. The result is the stored text of the pressed hotkey; an unset
        // one cancels the recording.
        m_platform->hotkeys()->stopKeyRecording();
        if (!text.isEmpty())
            emit m_platform->hotkeys()->keyRecorded(text);
        else
            emit m_platform->hotkeys()->keyRecordingCanceled();
        return;
    }
    if (m_codeScanActive && m_codeScanActive()) {
        LOG_DEBUG("Main", QStringLiteral("Hotkey [%1] ignored during Scan Codes session").arg(binding.id));
        return;
    }
    if (!text.isEmpty()) {
        // Stops at this hotkey's own entry, so only earlier ones can own the combination, the same
        // precedence the issue scan uses. If the second and fifth entries share "Ctrl+2", the
        // fifth is suppressed and the second runs. An earlier entry that is gated off owns
        // nothing.
        for (const HotkeyDef& def : allHotkeys()) {
            if (def.id == binding.id)
                break;
            if (hotkeyEnabled(def, *m_settings) && m_settings->hotkey(def.id).compare(text, Qt::CaseInsensitive) == 0) {
                LOG_WARN("Main", QStringLiteral("Hotkey [%1] activation suppressed — combo %2 is owned by [%3]")
                                     .arg(binding.id, text, def.id));
                return;
            }
        }
    }
    binding.action();
}

void GlobalHotkeys::logHotkeyConflict(const HotkeyConflict& conflict)
{
    LOG_WARN("Main", QStringLiteral("Hotkey conflict detected for: %1").arg(portable(conflict.requested)));
    LOG_WARN("Main", QStringLiteral("Conflicting with: %1").arg(conflict.conflictingApp));
    LOG_DEBUG("Main", QStringLiteral("Suggestions: %1").arg(conflict.suggestions.join(QStringLiteral(", "))));
}

// Applies one hotkey's new value on its own route, and also serves retryFailedHotkeys with the
// unchanged value. An id without a binding, such as one skipped for lack of an action, is only
// logged.
void GlobalHotkeys::reregisterHotkey(const QString& id, const QString& value)
{
    LOG_INFO("Main",
             QStringLiteral("Hotkey [%1] updated to: %2").arg(id, value.isEmpty() ? QStringLiteral("(unset)") : value));
    qsizetype index = -1;
    for (qsizetype i = 0; i < m_bindings.size(); ++i) {
        if (m_bindings.at(i).id == id)
            index = i;
    }
    if (index < 0)
        return;
    HotkeyBinding* binding = &m_bindings[index];
    const HotkeyDef* def = findHotkey(id);
    // Both stay false for a cleared or gated-off platform hotkey, so recordOutcome also removes a
    // failure left from its former combination.
    bool wanted = false;
    bool outcome = false;
    if (def && !value.isEmpty()) {
        const bool open = hotkeyEnabled(*def, *m_settings);
        if (binding->platformRoute) {
            if (open) {
                const QKeySequence sequence = QKeySequence::fromString(value, QKeySequence::NativeText);
                outcome = m_platform->hotkeys()->registerHotkey(sequence);
                wanted = true;
                LOG_INFO("Main",
                         QStringLiteral("Region hotkey re-registered: %1 for: %2")
                             .arg(outcome ? QStringLiteral("success") : QStringLiteral("failed"), portable(sequence)));
            } else {
                m_platform->hotkeys()->unregisterHotkey();
            }
        } else if (binding->hotkey) {
            if (open) {
                binding->hotkey->setShortcut(qhotkeySequence(value), true);
                wanted = true;
            } else {
                binding->hotkey->setRegistered(false);
            }
            // Read back from the hotkey, since asking for a registration does not mean that it was
            // granted.
            outcome = binding->hotkey->isRegistered();
        }
    } else if (binding->platformRoute) {
        m_platform->hotkeys()->unregisterHotkey();
    } else if (binding->hotkey) {
        binding->hotkey->setRegistered(false);
        outcome = binding->hotkey->isRegistered();
    }
    m_status->recordOutcome(id, wanted, outcome);
}

void GlobalHotkeys::retryFailedHotkeys()
{
    // Registering now could claim a combination while the user is still pressing keys for the
    // recording.
    if (m_platform->hotkeys()->isKeyRecording())
        return;
    // The loop runs over a copy because reregisterHotkey takes a mutable reference into
    // m_bindings, which can detach the list and invalidate iterators into it.
    const QList<HotkeyBinding> bindings = m_bindings;
    for (const HotkeyBinding& binding : bindings) {
        const HotkeyDef* def = findHotkey(binding.id);
        const QString text = m_settings->hotkey(binding.id);
        // Retries only what is marked as failed, still enabled and set, and has no duplicate
        // label; working registrations are left untouched.
        if (!m_status->isRegistered(binding.id) && def && hotkeyEnabled(*def, *m_settings) && !text.isEmpty()
            && m_settings->hotkeyDuplicateLabel(binding.id, text).isEmpty())
            reregisterHotkey(binding.id, text);
    }
}

// Touches only definitions marked experimentalOnly. When the features are switched off, wanted
// becomes false, the hotkey is released and any earlier failure is cleared from the status.
void GlobalHotkeys::applyExperimentalHotkeys()
{
    for (const HotkeyBinding& binding : m_bindings) {
        const HotkeyDef* def = findHotkey(binding.id);
        if (!def || !def->experimentalOnly)
            continue;
        const bool wanted = !m_settings->hotkey(binding.id).isEmpty() && hotkeyEnabled(*def, *m_settings);
        bool outcome = false;
        if (!binding.platformRoute && binding.hotkey) {
            binding.hotkey->setRegistered(wanted);
            outcome = binding.hotkey->isRegistered();
        }
        m_status->recordOutcome(binding.id, wanted, outcome);
        LOG_INFO("Main", QStringLiteral("Hotkey [%1] %2 (experimental features toggled)")
                             .arg(binding.id, wanted ? QStringLiteral("enabled") : QStringLiteral("disabled")));
    }
}
