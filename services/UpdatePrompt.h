#pragma once

#include <QObject>
#include <QString>

// What the updater's window shows and the choice the user makes there: an offer of a verified
// update (its version, its notes made safe to show, where its download lies), the answer to a
// check the user asked for that found nothing, why it failed, or that this build makes none. The updater fills it; the
// window (SoftwareUpdate.qml) reads it and reports the choice. GUI thread.
class UpdatePrompt : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Kind kind READ kind NOTIFY changed)
    Q_PROPERTY(QString version READ version NOTIFY changed)
    Q_PROPERTY(QString currentVersion READ currentVersion CONSTANT)
    Q_PROPERTY(QString notes READ notes NOTIFY changed)
    Q_PROPERTY(QString downloadPath READ downloadPath NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)

public:
    enum Kind { Hidden, Offer, UpToDate, Failed, Unavailable };
    Q_ENUM(Kind)
    enum Choice { Skip, Install, Dismiss };
    Q_ENUM(Choice)

    explicit UpdatePrompt(const QString& currentVersion, QObject* parent = nullptr);

    Kind kind() const { return m_kind; }
    QString version() const { return m_version; }
    QString currentVersion() const { return m_currentVersion; }
    QString notes() const { return m_notes; }
    QString downloadPath() const { return m_downloadPath; }
    QString message() const { return m_message; }

    void offer(const QString& version, const QString& safeNotes, const QString& downloadPath);
    void tell(Kind kind, const QString& message);
    void hide();

    // The window's buttons. Each closes the prompt; on an offer, the choice is reported.
    Q_INVOKABLE void install();
    Q_INVOKABLE void skip();
    Q_INVOKABLE void remindLater();
    // Closing the window: an offer is postponed, a message is gone.
    Q_INVOKABLE void close();

signals:
    void changed();
    void choiceMade(UpdatePrompt::Choice choice, const QString& version);

private:
    void choose(Choice choice);

    Kind m_kind = Hidden;
    QString m_version;
    const QString m_currentVersion;
    QString m_notes;
    QString m_downloadPath;
    QString m_message;
};
