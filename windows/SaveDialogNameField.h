#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QQuickItem;
class QWindow;

// The name field of a save dialog (a Qt Quick Dialogs `FileDialog` in save mode) where the
// platform offers no native panel and Qt's own Qt Quick panel stands in. That panel shows a
// proposed name only when a file of that name exists already, takes a typed name as a URL
// without its scheme (so an existing file is overwritten without asking, and a '#' in the name
// cuts it short), and saves only through its Save button. This object puts the proposed name
// into the field, turns a typed name into the file of that name in the shown folder, and
// makes Enter in the field save as the Save button does (the overwrite question included), and
// Enter in that question answer it with its focused button (Yes as it comes up). Until the user
// presses a key or a button in it, the panel keeps the keys in the name field: the panel hands
// them to its file list each time it becomes visible, which a window shown late makes happen
// after the panel reports itself open. The panel's window takes the keyboard as it shows, also
// when the dialog was opened from a window that never takes the focus.
// With a native panel it does nothing: the panel shows the dialog's `selectedFile` itself.
//
// Only public Qt API is used: the panel and its parts are reached through their meta-objects,
// by the class, property and signal names Qt's panel has (checked against Qt 6.8), and its
// buttons by their dialog button roles. A panel that lacks one of them (another Qt) is logged
// as a warning, and the dialog then works as Qt's panel does on its own.
//
// GUI thread only.
class SaveDialogNameField : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject* dialog READ dialog WRITE setDialog NOTIFY dialogChanged)
public:
    explicit SaveDialogNameField(QObject* parent = nullptr);

    QObject* dialog() const { return m_dialog; }
    void setDialog(QObject* dialog);

    // Shows `name` in the open dialog's name field, its base name selected, with the keyboard
    // focus there and the panel's window activated. Call after the dialog's open(). Returns
    // false when no Qt Quick panel is up (a native panel, or the dialog not open).
    Q_INVOKABLE bool propose(const QString& name);

signals:
    void dialogChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void takeTypedName();
    void saveFromField();
    void endKeeping() { keepFieldFocus(false); }

private:
    // Qt's Qt Quick panel of the dialog, or null (a native panel, or none made yet).
    QObject* panel() const;
    // The panel's parts, which its QML hands to it as attached properties.
    static QObject* partsOf(QObject* panel);
    static QObject* part(QObject* parts, const char* name);
    void follow(QObject* panel, QQuickItem* field);
    void keepFieldFocus(bool keep);
    // Activates `window` once it is on the screen (at once when it is).
    void activateOnceShown(QWindow* window);

    QPointer<QObject> m_dialog;
    QPointer<QObject> m_panel;
    QPointer<QQuickItem> m_field;
    QPointer<QObject> m_question;
    QPointer<QQuickItem> m_questionItem;
    QPointer<QQuickItem> m_list;
    QPointer<QWindow> m_activating;
    bool m_keepingFocus = false;
};
