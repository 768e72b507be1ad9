/*
 * Keeps the list in memory in step with a JSON array on disk, and shows it to views through the
 * list model interface. The constructor fills the list from the file once; after that the file is
 * only written, in full, whenever record or clear changes the list. Row 0 is the newest entry, and
 * insertions, moves and removals are bracketed by the matching begin and end calls, so that
 * attached views keep their rows right. Menu labels depend on the clock, so they go stale by
 * themselves until refreshLabels makes views read them again.
 */
#include "history/CodeHistoryModel.h"

#include "core/Logger.h"
#include "core/UserFileGuard.h"
#include "platform/sys/DesktopOpener.h"
#include "recognition/BarcodeService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSaveFile>

namespace {

const QString kText = QStringLiteral("text");
const QString kFormat = QStringLiteral("format");
const QString kLastUsed = QStringLiteral("lastUsed");
// Far more than 50 codes of the largest kind take written out (a few kilobytes each): a larger
// file is no history of ours.
constexpr qint64 kMaxFileBytes = 4 << 20;

} // namespace

CodeHistoryModel::CodeHistoryModel(const QString& filePath, QObject* parent)
    : QAbstractListModel(parent)
    , m_filePath(filePath)
{
    // No view can be attached during construction, so load appends entries without any row
    // signals.
    load();
}

int CodeHistoryModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: an item has no children, so a valid parent gets zero rows.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant CodeHistoryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_entries.size())
        return {};
    const Entry& entry = m_entries.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case PayloadRole: return entry.text;
    case FormatRole: return entry.format;
    case ActionUrlRole: return BarcodeService::actionUrlFor(entry.text);
    case IsUrlRole: return !BarcodeService::actionUrlFor(entry.text).isEmpty();
    case LastUsedRole: return entry.lastUsed;
    // Worked out from the clock at each read and not stored, so the same row can give another
    // label a minute later.
    case MenuLabelRole: return menuLabel(entry.text, entry.lastUsed, QDateTime::currentDateTime());
    default: return {};
    }
}

QHash<int, QByteArray> CodeHistoryModel::roleNames() const
{
    return {{PayloadRole, "payload"}, {FormatRole, "format"},     {ActionUrlRole, "actionUrl"},
            {IsUrlRole, "isUrl"},     {LastUsedRole, "lastUsed"}, {MenuLabelRole, "menuLabel"}};
}

// Switching off keeps the entries and the file; it only makes record return early.
void CodeHistoryModel::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    emit enabledChanged();
}

bool CodeHistoryModel::isSensitivePayload(const QString& text)
{
    return BarcodeService::isSecretPayload(text);
}

void CodeHistoryModel::record(const QString& text, const QString& format)
{
    // Checked before anything is touched, so a refused payload neither moves an entry nor writes
    // the file.
    if (!m_enabled || text.trimmed().isEmpty() || isSensitivePayload(text))
        return;
    const QDateTime now = QDateTime::currentDateTime();
    const int before = count();
    // The exact text alone identifies an entry: the same text seen in another format updates that
    // entry instead of adding a second one.
    const auto found =
        std::find_if(m_entries.cbegin(), m_entries.cend(), [&](const Entry& e) { return e.text == text; });
    if (found != m_entries.cend()) {
        const int row = int(found - m_entries.cbegin());
        // An entry already on top must skip the move, because beginMoveRows refuses to move a row
        // onto itself and endMoveRows would then have no move to end.
        if (row > 0) {
            beginMoveRows({}, row, row, {}, 0);
            m_entries.move(row, 0);
            endMoveRows();
        }
        m_entries[0].lastUsed = now;
        m_entries[0].format = format;
        emit dataChanged(index(0), index(0));
    } else {
        beginInsertRows({}, 0, 0);
        m_entries.prepend({text, format, now});
        endInsertRows();
        // Inserted first and trimmed after: with 50 entries, a new code makes 51 rows for a
        // moment, then row 50, the oldest, goes. The count is 50 before and after, so countChanged
        // stays silent.
        if (m_entries.size() > MaxEntries) {
            beginRemoveRows({}, MaxEntries, int(m_entries.size()) - 1);
            m_entries.resize(MaxEntries);
            endRemoveRows();
        }
    }
    if (count() != before)
        emit countChanged();
    save();
}

void CodeHistoryModel::clear()
{
    if (m_entries.isEmpty())
        return;
    beginResetModel();
    m_entries.clear();
    endResetModel();
    emit countChanged();
    save();
    LOG_INFO("CodeHistoryModel", QStringLiteral("History cleared"));
}

void CodeHistoryModel::refreshLabels()
{
    if (m_entries.isEmpty())
        return;
    // Names only the label role, since time passing alters no other role.
    emit dataChanged(index(0), index(count() - 1), {MenuLabelRole});
}

void CodeHistoryModel::openLink(const QUrl& link)
{
    // The display form leaves out any password in the link and is used for the failure signal,
    // while the opener gets the fully encoded form.
    const QString shown = link.toDisplayString();
    sys::openWithDesktop(link.toString(QUrl::FullyEncoded), this,
                         [this, shown](bool noBrowser) { emit linkOpenFailed(shown, noBrowser); });
}

void CodeHistoryModel::load()
{
    const UserFileGuard::Read read = UserFileGuard::readWhole(m_filePath, kMaxFileBytes);
    if (read.outcome == UserFileGuard::Read::Missing)
        return;
    if (read.outcome == UserFileGuard::Read::Failed) {
        LOG_WARN("CodeHistoryModel", QStringLiteral("Cannot read %1: %2").arg(m_filePath, read.reason));
        return;
    }
    if (read.outcome == UserFileGuard::Read::Refused) {
        // Moves the refused file away, because the next save writes to this same path.
        keepAside(read.reason);
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(read.bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        const QString reason =
            error.error != QJsonParseError::NoError ? error.errorString() : QStringLiteral("not an array");
        LOG_WARN("CodeHistoryModel", QStringLiteral("Ignoring malformed %1: %2").arg(m_filePath, reason));
        // Kept aside rather than replaced by the next save, so that nothing the user had is lost.
        const QString aside =
            QStringLiteral("%1.damaged-%2")
                .arg(m_filePath, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
        // QFile::rename does not overwrite: if a file already has this second's name, it stays
        // whole and the call returns false.
        if (QFile::rename(m_filePath, aside))
            LOG_WARN("CodeHistoryModel", QStringLiteral("Kept the damaged history as %1").arg(aside));
        else
            LOG_WARN("CodeHistoryModel", QStringLiteral("Cannot keep the damaged history aside: %1").arg(aside));
        return;
    }
    const QJsonArray array = document.array();
    for (const QJsonValue& value : array) {
        // Tests the entries kept so far, so skipped items do not use up the limit.
        if (m_entries.size() >= MaxEntries)
            break;
        // An item that is no object turns into an empty one, so its text is empty and it is
        // skipped below. A bad date only gives an invalid lastUsed, and the entry stays.
        const QJsonObject object = value.toObject();
        Entry entry;
        entry.text = object.value(kText).toString();
        entry.format = object.value(kFormat).toString();
        entry.lastUsed = QDateTime::fromString(object.value(kLastUsed).toString(), Qt::ISODateWithMs);
        // The same rule as in record, applied again because the file may hold what record would
        // refuse. Such an entry leaves the file at the next save.
        if (entry.text.trimmed().isEmpty() || isSensitivePayload(entry.text))
            continue;
        m_entries.append(entry);
    }
}

// The reason is placed right after the file's name in the log and after "the file" in the notice,
// so it has to read as the rest of that sentence.
void CodeHistoryModel::keepAside(const QString& why)
{
    const QString aside = UserFileGuard::keepAside(m_filePath);
    if (aside.isEmpty()) {
        LOG_ERROR("CodeHistoryModel",
                  QStringLiteral("The code history %1 %2 and cannot be moved aside").arg(m_filePath, why));
        m_readNotice = tr("Your history of scanned codes could not be read (the file %1).").arg(why);
        return;
    }
    LOG_WARN("CodeHistoryModel", QStringLiteral("The code history %1 %2; it was kept as %3 and the history starts "
                                                "empty")
                                     .arg(m_filePath, why, aside));
    m_readNotice =
        tr("Your history of scanned codes could not be read (the file %1), so it starts empty. The file is kept as %2.")
            .arg(why, aside);
}

void CodeHistoryModel::save() const
{
    // Written in row order, which is how load gets the newest entry back at row 0.
    QJsonArray array;
    for (const Entry& entry : m_entries) {
        array.append(
            QJsonObject{{kFormat, entry.format},
                        {kLastUsed, entry.lastUsed.isValid() ? entry.lastUsed.toString(Qt::ISODateWithMs) : QString()},
                        {kText, entry.text}});
    }
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    // QSaveFile writes to a temporary file and replaces the real one only in commit, so any
    // earlier return leaves the old history as it was. The permissions are narrowed before the
    // first byte is written.
    QSaveFile file(m_filePath);
    // The payloads are the user's own (links, codes): readable by the user alone.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        LOG_WARN("CodeHistoryModel", QStringLiteral("Cannot write %1: %2").arg(m_filePath, file.errorString()));
        return;
    }
    // The result of write is not tested here because a failed write makes commit fail too.
    file.write(QJsonDocument(array).toJson(QJsonDocument::Compact));
    if (!file.commit())
        LOG_WARN("CodeHistoryModel", QStringLiteral("Cannot commit %1: %2").arg(m_filePath, file.errorString()));
}

QString CodeHistoryModel::menuLabel(const QString& text, const QDateTime& lastUsed, const QDateTime& now)
{
    // Folds line breaks and runs of spaces into single spaces, so that a multi-line payload fits
    // one menu line. At 49 characters the text becomes 30 + 1 + 17 = 48; at 48 it stays whole. The
    // end is kept as well as the start.
    QString shown = text.simplified();
    if (shown.size() >= 49)
        shown = shown.left(30) + QChar(0x2026) + shown.right(17);
    QString label =
        BarcodeService::actionUrlFor(text).isEmpty() ? tr("Copy: %1").arg(shown) : tr("Open: %1").arg(shown);
    const QString relative = relativeTimeLabel(lastUsed, now);
    if (!relative.isEmpty())
        label += QStringLiteral("  \u00B7  ") + relative;
    return label;
}

QString CodeHistoryModel::relativeTimeLabel(const QDateTime& then, const QDateTime& now)
{
    if (!then.isValid())
        return {};
    const qint64 seconds = then.secsTo(now);
    // A time in the future gives negative seconds and also lands here.
    if (seconds < 60)
        return tr("Just now");
    if (seconds < 3600)
        return tr("%n min ago", nullptr, int(seconds / 60));
    // From one hour on, the calendar decides. 23:40 to 00:20 is 40 minutes and has already
    // returned "40 min ago", but 22:00 to 00:30 fails the same-day test and becomes "Yesterday",
    // although only two and a half hours went by.
    const QDate thenDate = then.date(), nowDate = now.date();
    if (thenDate == nowDate)
        return tr("%n hr ago", nullptr, int(seconds / 3600));
    const qint64 days = thenDate.daysTo(nowDate);
    if (days == 1)
        return tr("Yesterday");
    // Two to six days are counted; from the seventh the date is shown, with its year only when
    // that differs from the current one.
    if (days > 6) {
        return QLocale().toString(thenDate, thenDate.year() == nowDate.year() ? QStringLiteral("MMM d")
                                                                              : QStringLiteral("MMM d, yyyy"));
    }
    return tr("%n days ago", nullptr, int(days));
}
