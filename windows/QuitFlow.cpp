#include "windows/QuitFlow.h"

#include "core/Logger.h"
#include "document/Document.h"
#include "document/DocumentManager.h"
#include "document/format/DocumentSerializer.h"
#include "windows/WindowGeometry.h"
#include "windows/WindowManager.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QKeyEvent>
#include <QProcess>
#include <QTimer>
#include <QWindow>

#include <algorithm>

QuitFlow::QuitFlow(WindowManager* windows)
    : QObject(windows)
    , m_windows(windows)
{
    // Made before anyone else's quit work, so that the relaunch helper starts first.
    if (QCoreApplication* core = QCoreApplication::instance())
        connect(core, &QCoreApplication::aboutToQuit, this, &QuitFlow::performRelaunchIfRequested);
}

bool QuitFlow::filterEvent(QObject* watched, QEvent* event)
{
    // The quit dialog is hidden and has no focus while it waits out its grace for a save, so
    // Escape in whichever window has the focus cancels that quit.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && m_quitDialog
        && m_quitDialog->property("waitingForSave").toBool()) {
        QMetaObject::invokeMethod(m_quitDialog, "dismissPrompt");
        return true;
    }
    // A quit asked for by the system or a menu goes through the quit flow; once that flow has
    // told the application to quit, the request passes.
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance() && !m_quitting) {
        // At the end of the session nobody can answer a dialog.
        if (m_sessionEnding)
            quitSavingEverything();
        else
            confirmQuit(false);
        return true;
    }
    return false;
}

void QuitFlow::confirmQuit(bool discard)
{
    if (m_documentManager) {
        const QVariantMap status = m_documentManager->closeStatus();
        const bool busy = status.value(QStringLiteral("busy")).toBool();
        if (busy || (!discard && status.value(QStringLiteral("dirtyCount")).toInt() > 0)) {
            showQuitDialog();
            return;
        }
        if (discard && !m_documentManager->closeAllDocuments()) {
            showQuitDialog();
            return;
        }
    }
    quitNow();
}

void QuitFlow::quitNow()
{
    m_quitting = true;
    emit quittingChanged();
    hideWindowsForQuit();
    QCoreApplication::quit();
}

void QuitFlow::showQuitDialog()
{
    m_windows->clearPendingOpen();
    if (QObject* editor = m_windows->windowRoot(WindowManager::Editor))
        QMetaObject::invokeMethod(editor, "dismissClosePrompt");
    if (!m_quitDialog) {
        QObject* dialog = m_windows->createWindowFromQml(QStringLiteral("ui/QuitDialog.qml"), QStringLiteral("Quit"));
        if (!dialog)
            return;
        dialog->setParent(m_windows->engine());
        m_quitDialog = dialog;
    }
    if (auto* window = qobject_cast<QWindow*>(m_quitDialog.data()))
        WindowGeometry::instance()->centerAt(window, QCursor::pos());
    QMetaObject::invokeMethod(m_quitDialog, "showPrompt");
}

void QuitFlow::save(Document* document, const QString& path)
{
    if (m_windows->isDocumentOpenInEditor(document))
        QMetaObject::invokeMethod(m_windows->windowRoot(WindowManager::Editor), "saveForClose",
                                  Q_ARG(QVariant, QVariant(path)));
    else
        document->saveAsync(path);
}

QString QuitFlow::askSavePath(const QString& proposed) const
{
    QFileDialog dialog(nullptr, tr("Save capture"), proposed, tr("quillpack files (*.quillpack)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.selectFile(proposed);
    // The prompt asking is kept above every window: the dialog belongs to it and stays above it,
    // or the prompt would hide the middle of the file list.
    if (auto* prompt = qobject_cast<QWindow*>(m_quitDialog.data()); prompt && prompt->isVisible()) {
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
        dialog.winId();
        if (QWindow* handle = dialog.windowHandle())
            handle->setTransientParent(prompt);
    }
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

void QuitFlow::saveDocumentsForQuit()
{
    if (!m_documentManager || m_documentManager->isBusy())
        return;
    QList<QPointer<Document>> snapshot;
    for (Document* document : m_documentManager->documents())
        snapshot.append(document);
    for (const QPointer<Document>& document : std::as_const(snapshot)) {
        if (!document || !document->isDirty() || document->isSaving() || document->isCapturingThumbnail())
            continue;
        QString path;
        if (document->isImportedImage() && document->filePath().isEmpty()) {
            const QString proposed = QDir(m_saveDirectory).filePath(document->title() + QStringLiteral(".quillpack"));
            emit m_windows->blockingNativeDialogAboutToOpen();
            path = askSavePath(proposed);
            emit m_windows->blockingNativeDialogClosed();
            if (path.isEmpty())
                return;
            if (!document)
                continue;
        }
        save(document, path);
    }
}

void QuitFlow::cancelQuit()
{
    if (m_quitting)
        return;
    m_relaunchRequested = false;
    m_windows->clearPendingOpen();
}

void QuitFlow::restartApplication()
{
    m_relaunchRequested = true;
    confirmQuit(false);
}

QStringList QuitFlow::relaunchCommand(qint64 pid, const QString& program, const QStringList& arguments)
{
    // The values arrive as $1, $2, ...: nothing in a path or an argument becomes shell text.
    static const QString script =
        QStringLiteral("pid=$1; shift; while kill -0 \"$pid\" 2>/dev/null; do sleep 0.2; done; exec \"$@\"");
    return QStringList{QStringLiteral("-c"), script, QStringLiteral("quillora-relaunch"), QString::number(pid), program}
           + arguments;
}

void QuitFlow::performRelaunchIfRequested()
{
    if (!m_relaunchRequested)
        return;
    const QString program = QCoreApplication::applicationFilePath();
    if (program.isEmpty()) {
        LOG_WARN("WindowManager", QStringLiteral("Relaunch: could not resolve the executable path; skipping"));
        return;
    }
    QProcess::startDetached(QStringLiteral("/bin/sh"), relaunchCommand(QCoreApplication::applicationPid(), program,
                                                                       QCoreApplication::arguments().mid(1)));
    LOG_INFO("WindowManager", QStringLiteral("Relaunch helper spawned; current instance exiting"));
}

QString QuitFlow::sessionEndSavePath(const Document* document, QSet<QString>& chosen) const
{
    if (!document->filePath().isEmpty())
        return QString();
    QDir().mkpath(m_saveDirectory);
    // Saves of one pass run side by side: a name given to one of them is taken too.
    const QString path = DocumentSerializer::newDocumentPath(m_saveDirectory, document->title(), chosen);
    chosen.insert(path);
    return path;
}

void QuitFlow::saveEverythingWithoutPrompt()
{
    if (m_quitDialog)
        QMetaObject::invokeMethod(m_quitDialog, "dismissPrompt");
    if (!m_documentManager)
        return;
    const QList<Document*> open = m_documentManager->documents();
    QSet<QString> chosen;
    for (Document* document : open) {
        if (!document->isDirty() || document->isSaving() || document->isCapturingThumbnail())
            continue;
        const QString path = sessionEndSavePath(document, chosen);
        LOG_INFO("WindowManager",
                 QStringLiteral("Saving %1 before quitting").arg(path.isEmpty() ? document->filePath() : path));
        save(document, path);
    }
}

bool QuitFlow::anyDocumentSaving() const
{
    if (!m_documentManager)
        return false;
    const QList<Document*> open = m_documentManager->documents();
    return std::any_of(open.cbegin(), open.cend(), [](const Document* document) {
        return document->isSaving() || document->isCapturingThumbnail();
    });
}

void QuitFlow::hideWindowsForQuit()
{
    // Nothing shown is drawn again: a window left up would draw its content frame after frame
    // while the program takes it down (an editor of a thousand strokes holds each frame for
    // seconds), and the interface would answer nothing meanwhile.
    if (m_windowsHidden)
        return;
    m_windowsHidden = true;
    m_windows->hideAllWindows();
}

bool QuitFlow::anyDocumentCapturingThumbnail() const
{
    if (!m_documentManager)
        return false;
    const QList<Document*> open = m_documentManager->documents();
    return std::any_of(open.cbegin(), open.cend(),
                       [](const Document* document) { return document->isCapturingThumbnail(); });
}

void QuitFlow::quitSavingEverything()
{
    if (m_quitting)
        return;
    LOG_INFO("WindowManager", QStringLiteral("Quitting without a prompt: saving every unsaved document first"));
    saveEverythingWithoutPrompt();
    m_quitting = true;
    emit quittingChanged();
    quitOnceSavesEnd(600);
}

void QuitFlow::saveEverythingForSessionEnd()
{
    LOG_INFO("WindowManager", QStringLiteral("The session is ending: saving every unsaved document"));
    m_sessionEnding = true;
    saveEverythingWithoutPrompt();
    QElapsedTimer waited;
    waited.start();
    while (anyDocumentSaving() && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents, 50);
    if (anyDocumentSaving())
        LOG_ERROR("WindowManager", QStringLiteral("The session is ending while a document is still being saved"));
}

void QuitFlow::quitOnceSavesEnd(int attemptsLeft)
{
    // Once no save waits on a picture of a window, the saves write from what they took: the
    // windows go, and draw nothing while the files are written.
    if (!anyDocumentCapturingThumbnail())
        hideWindowsForQuit();
    const bool saving = anyDocumentSaving();
    if (saving && attemptsLeft > 0) {
        QTimer::singleShot(50, this, [this, attemptsLeft] { quitOnceSavesEnd(attemptsLeft - 1); });
        return;
    }
    if (saving)
        LOG_ERROR("WindowManager", QStringLiteral("Quitting while a document is still being saved"));
    quitNow();
}
