#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class Document;
class DocumentManager;
class QEvent;
class WindowManager;

// The way out of the application. Every quit goes through confirmQuit(), which asks with the
// quit dialog while a document is busy or has unsaved changes; once it tells the application to
// quit, the quitting flag is set and stays set. A quit that nobody can answer (a termination
// signal, the end of the session) saves every unsaved document where it belongs and quits once
// the saves have ended. A restart is a quit that starts the application again once this process
// has gone.
//
// GUI thread only. Owned by the window manager, whose editor and windows it asks.
class QuitFlow : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The quit flow belongs to the window manager and is provided by the native side")
    Q_PROPERTY(bool quitting READ isQuitting NOTIFY quittingChanged)

public:
    explicit QuitFlow(WindowManager* windows);

    void setDocumentManager(DocumentManager* manager) { m_documentManager = manager; }
    // Where quitting proposes, or (when nobody can be asked) puts, documents that have no file.
    void setSaveDirectory(const QString& folder) { m_saveDirectory = folder; }

    bool isQuitting() const { return m_quitting; }
    // A quit that nobody can answer: every document with unsaved changes is saved where it
    // belongs (an imported image as a new document in the save folder) and the application
    // quits once the saves have ended.
    void quitSavingEverything();
    // The session manager asks for the data to be saved: the same saves, awaited here (at most
    // 30 s); the session's own quit request that follows then quits without a prompt.
    void saveEverythingForSessionEnd();
    // The detached shell command that starts `program` with `arguments` once the process
    // `pid` has gone; every value reaches the shell as a positional argument.
    static QStringList relaunchCommand(qint64 pid, const QString& program, const QStringList& arguments);

    // The application's own quit request and Escape while the quit dialog waits out a save;
    // true when the event was taken.
    bool filterEvent(QObject* watched, QEvent* event);

public slots:
    void confirmQuit(bool discard = false);
    void showQuitDialog();
    void saveDocumentsForQuit();
    void cancelQuit();
    void restartApplication();
    void performRelaunchIfRequested();

signals:
    void quittingChanged();

private:
    void quitNow();
    void quitOnceSavesEnd(int attemptsLeft);
    void saveEverythingWithoutPrompt();
    bool anyDocumentSaving() const;
    bool anyDocumentCapturingThumbnail() const;
    void hideWindowsForQuit();
    // Saves `document` to `path` (its own file when empty), through the editor when it shows it.
    void save(Document* document, const QString& path);
    // Asks where an imported picture goes, in a dialog above the prompt; empty when cancelled.
    QString askSavePath(const QString& proposed) const;
    // Where a document without a file goes when nobody can be asked: a new document named
    // after it in the save folder, never over an existing file or one chosen in `chosen`.
    QString sessionEndSavePath(const Document* document, QSet<QString>& chosen) const;

    WindowManager* m_windows;
    QPointer<DocumentManager> m_documentManager;
    QString m_saveDirectory;
    bool m_quitting = false;
    bool m_windowsHidden = false;
    bool m_relaunchRequested = false;
    bool m_sessionEnding = false;
    QPointer<QObject> m_quitDialog;
};
