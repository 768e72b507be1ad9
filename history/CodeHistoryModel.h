#pragma once

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

// The QR and bar codes the user copied or opened, and the single code a scan copied by itself:
// at most 50 payloads, most recent first, kept in a private JSON file. Wi-Fi and one-time
// password payloads are never kept. Published to QML as the singleton `CodeHistoryModel`. A
// history file that is no regular file, or far larger than any history, is neither read nor
// overwritten: it is kept aside, as an unreadable settings file is.
//
// GUI thread only.
class CodeHistoryModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)

public:
    enum Roles {
        PayloadRole = Qt::UserRole + 1,
        FormatRole,
        ActionUrlRole,
        IsUrlRole,
        LastUsedRole,
        MenuLabelRole,
    };
    Q_ENUM(Roles)

    struct Entry
    {
        QString text;
        QString format;
        QDateTime lastUsed;
    };

    static constexpr int MaxEntries = 50;

    explicit CodeHistoryModel(const QString& filePath, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_entries.size()); }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    Q_INVOKABLE void record(const QString& text, const QString& format);
    Q_INVOKABLE void clear();
    Q_INVOKABLE void refreshLabels();
    // Opens a remembered code's link with the desktop's opener; a link that nothing opens
    // (no web browser installed, or one that fails) gives linkOpenFailed.
    Q_INVOKABLE void openLink(const QUrl& link);

    // What the user is to be told of a history file that could not be read (it was kept
    // aside); empty when there is nothing to tell.
    QString readNotice() const { return m_readNotice; }

    static bool isSensitivePayload(const QString& text);
    static QString menuLabel(const QString& text, const QDateTime& lastUsed, const QDateTime& now);
    static QString relativeTimeLabel(const QDateTime& then, const QDateTime& now);

signals:
    void countChanged();
    void enabledChanged();
    void linkOpenFailed(const QString& link, bool noBrowser);

private:
    void load();
    void keepAside(const QString& why);
    void save() const;

    QString m_filePath;
    QList<Entry> m_entries;
    bool m_enabled = true;
    QString m_readNotice;
};
