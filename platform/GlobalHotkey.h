#pragma once

#include <QKeySequence>
#include <QObject>

// One global hotkey: a key combination that reaches the application whatever window has the
// focus. Registration is answered at once: isRegistered() after setRegistered(true) says
// whether the display gave us the combination. A combination another program holds, or that
// another GlobalHotkey of this process already holds, is refused (lastFailure() says which).
// Only the first key of a multi-key sequence counts. Deleting a hotkey releases it.
//
// GUI thread only; activated() is emitted on the GUI thread.
class GlobalHotkey : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool registered READ isRegistered WRITE setRegistered NOTIFY registeredChanged)
    Q_PROPERTY(QKeySequence shortcut READ shortcut WRITE setShortcut RESET resetShortcut)

public:
    enum class Failure {
        None,
        HeldByAnotherProgram, // another client of the display holds the combination
        HeldInThisProcess,    // another GlobalHotkey of this process holds it
        UnsupportedKey,       // empty, or no key of the keyboard produces it
        NoDisplay,            // no X display
    };
    Q_ENUM(Failure)

    explicit GlobalHotkey(QObject* parent = nullptr);
    GlobalHotkey(const QKeySequence& shortcut, bool autoRegister, QObject* parent = nullptr);
    ~GlobalHotkey() override;

    QKeySequence shortcut() const { return m_shortcut; }
    // False also while a keyboard mapping change has left the combination without a key.
    bool isRegistered() const;
    Failure lastFailure() const { return m_lastFailure; }

    // Replaces the combination; a registered hotkey is released first and, with
    // autoRegister, registered again with the new one. Returns whether it is registered.
    bool setShortcut(const QKeySequence& shortcut, bool autoRegister = false);
    bool resetShortcut();
    bool setRegistered(bool registered);

signals:
    void activated();
    void released();
    void registeredChanged(bool registered);

private:
    bool registerCombination();
    void unregisterCombination();

    QKeySequence m_shortcut;
    int m_key = 0;
    Qt::KeyboardModifiers m_modifiers;
    bool m_registered = false;
    Failure m_lastFailure = Failure::None;
};
