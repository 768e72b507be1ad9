#include "platform/PlatformHotkeys.h"

#include "core/Logger.h"
#include "platform/PlatformHotkeyManager.h"
#include "platform/linux/KeyRecordingMonitor.h"
#include "platform/sys/KeyboardCapture.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

namespace {

constexpr int kUnnamedKey = 0x1FFFFFF;

QString joinHotkey(bool ctrl, bool meta, bool alt, bool shift, const QString& name)
{
    QStringList parts;
    if (ctrl)
        parts << QStringLiteral("Ctrl");
    if (meta)
        parts << QStringLiteral("Meta");
    if (alt)
        parts << QStringLiteral("Alt");
    if (shift)
        parts << QStringLiteral("Shift");
    parts << name;
    return parts.join(QLatin1Char('+'));
}

} // namespace

PlatformHotkeys::PlatformHotkeys(PlatformHotkeyManager* hotkeyManager, QObject* parent)
    : QObject(parent)
    , m_hotkeyManager(hotkeyManager)
{
    qRegisterMetaType<HotkeyConflict>("HotkeyConflict");
    if (!m_hotkeyManager)
        return;
    connect(m_hotkeyManager, &PlatformHotkeyManager::hotkeyActivated, this, &PlatformHotkeys::onHotkeyActivated);
    connect(m_hotkeyManager, &PlatformHotkeyManager::hotkeyConflict, this, &PlatformHotkeys::onHotkeyConflict);
}

void PlatformHotkeys::onHotkeyActivated()
{
    LOG_DEBUG("PlatformHotkeys", QStringLiteral("Hotkey activated"));
    emit hotkeyActivated();
}

void PlatformHotkeys::onHotkeyConflict(HotkeyConflict conflict)
{
    LOG_WARN("PlatformHotkeys",
             QStringLiteral("Hotkey conflict: %1").arg(conflict.requested.toString(QKeySequence::PortableText)));
    emit hotkeyConflict(conflict);
}

PlatformHotkeys::~PlatformHotkeys()
{
    if (m_keyRecording)
        endKeyRecording();
}

bool PlatformHotkeys::registerHotkey(const QKeySequence& sequence)
{
    if (!m_hotkeyManager) {
        LOG_ERROR("PlatformHotkeys", QStringLiteral("No hotkey manager available"));
        return false;
    }
    return m_hotkeyManager->registerHotkey(sequence);
}

void PlatformHotkeys::unregisterHotkey()
{
    if (m_hotkeyManager)
        m_hotkeyManager->unregisterHotkey();
}

bool PlatformHotkeys::conflictsWithSystemShortcut(const QString& sequence)
{
    if (!m_hotkeyManager)
        return false;
    return m_hotkeyManager->conflictsWithSystemShortcut(QKeySequence::fromString(sequence, QKeySequence::NativeText));
}

int PlatformHotkeys::normalizeCaptureModifier(int qtKey)
{
    return m_hotkeyManager ? m_hotkeyManager->normalizeModifierKey(qtKey) : qtKey;
}

// --- Key recording ---------------------------------------------------------------------------

void PlatformHotkeys::startKeyRecording()
{
    if (m_keyRecording)
        return;
    m_keyRecording = true;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
    const quint64 generation = ++m_keyRecordingGeneration;
    QPointer<PlatformHotkeys> self(this);
    m_keyRecordingMonitor = linuxInstallKeyRecordingMonitor([self, generation](int key, int modifiers) {
        if (!self || !self->m_keyRecording || self->m_keyRecordingGeneration != generation)
            return;
        self->onKeyMonitorResult(key, modifiers);
    });
}

void PlatformHotkeys::stopKeyRecording()
{
    if (!m_keyRecording)
        return;
    endKeyRecording();
}

void PlatformHotkeys::endKeyRecording()
{
    m_keyRecording = false;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    m_keyRecordingMonitor.reset();
}

void PlatformHotkeys::onKeyMonitorResult(int key, int modifiers)
{
    if (key == Qt::Key_Escape) {
        endKeyRecording();
        emit keyRecordingCanceled();
        return;
    }
    if (!m_hotkeyManager)
        return;
    const Qt::KeyboardModifiers held = Qt::KeyboardModifiers::fromInt(modifiers);
    const QString name = m_hotkeyManager->keyDisplayName(key, 0, held);
    if (name.isEmpty())
        return;
    const QString text = joinHotkey(held & Qt::ControlModifier, held & Qt::MetaModifier, held & Qt::AltModifier,
                                    held & Qt::ShiftModifier, name);
    if (!m_keyRecording)
        return;
    endKeyRecording();
    emit keyRecorded(text);
}

bool PlatformHotkeys::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_keyRecording)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case 0: return QObject::eventFilter(watched, event);
        case Qt::Key_Escape:
            stopKeyRecording();
            emit keyRecordingCanceled();
            return true;
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Meta:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case kUnnamedKey: return QObject::eventFilter(watched, event);
        default: break;
        }
        const QString text = buildRecordedHotkey(key);
        if (!text.isEmpty()) {
            stopKeyRecording();
            emit keyRecorded(text);
        }
        return true;
    }
    if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Print) {
        const QString text = buildRecordedHotkey(static_cast<QKeyEvent*>(event));
        if (!text.isEmpty()) {
            stopKeyRecording();
            emit keyRecorded(text);
        }
        return true;
    }
    return QObject::eventFilter(watched, event);
}

QString PlatformHotkeys::buildRecordedHotkey(QKeyEvent* event) const
{
    if (!m_hotkeyManager)
        return QString();
    int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers & (Qt::ShiftModifier | Qt::AltModifier)) {
        // Shift or Alt may have turned the key into another character ("@" for Shift+2): the
        // first of the key and the key without modifiers that has a name is the one recorded.
        for (int candidate : {key, sys::unmodifiedQtKey(event->nativeScanCode())}) {
            const int keyPart = candidate & kUnnamedKey;
            if (!m_hotkeyManager->keyDisplayName(keyPart, 0, Qt::NoModifier).isEmpty()) {
                key = keyPart;
                break;
            }
        }
    }
    const QString name = m_hotkeyManager->keyDisplayName(key, event->nativeScanCode(), modifiers);
    if (name.isEmpty())
        return QString();
    // Qt on Linux names the keys as stored hotkeys do: Control is "Ctrl", Super is "Meta".
    return joinHotkey(modifiers & Qt::ControlModifier, modifiers & Qt::MetaModifier, modifiers & Qt::AltModifier,
                      modifiers & Qt::ShiftModifier, name);
}
