// The code history: recording rules, the private file written atomically, a damaged file kept
// aside, a file no read finishes (a FIFO, a device, a huge file) kept aside unread, and the menu
// labels.

#include "history/CodeHistoryModel.h"

#include "NothingOpens.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// Each test gives a CodeHistoryModel a path in a fresh folder. The model reads that file when it
// is constructed and writes it when a code is recorded, so a test plants a file before building
// the model, or reads the file back afterwards to see what was kept.
class TestCodeHistory : public QObject
{
    Q_OBJECT

private:
    // init() does not create the "data" folder. The model has to make it on its first write, and
    // tests that plant a file make it themselves.
    QString path() const { return m_dir->filePath(QStringLiteral("data/code_history.json")); }
    // Reads the file without going through the model. A missing or malformed file also gives an
    // empty array, so a size of 0 does not prove that the file exists.
    QJsonArray fileArray() const
    {
        QFile file(path());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).array();
    }
    static QString payload(const CodeHistoryModel& model, int row)
    {
        return model.data(model.index(row), CodeHistoryModel::PayloadRole).toString();
    }

private slots:
    // Runs before each test function and each data row; reset() deletes the previous folder with
    // its contents.
    void init() { m_dir.reset(new QTemporaryDir); }

    void recordsNewestFirstIntoPrivateFile()
    {
        CodeHistoryModel model(path());
        QSignalSpy count(&model, &CodeHistoryModel::countChanged);
        model.record(QStringLiteral("https://example.org"), QStringLiteral("QR Code"));
        model.record(QStringLiteral("5901234123457"), QStringLiteral("EAN-13"));
        QCOMPARE(model.count(), 2);
        QCOMPARE(count.size(), 2);
        QCOMPARE(payload(model, 0), QStringLiteral("5901234123457"));
        QVERIFY(model.data(model.index(1), CodeHistoryModel::IsUrlRole).toBool());
        QCOMPARE(model.roleNames().value(CodeHistoryModel::MenuLabelRole), QByteArray("menuLabel"));
        // Pins the number itself, Qt::UserRole (256) + 1, so that inserting a role before this one
        // is noticed.
        QCOMPARE(int(CodeHistoryModel::PayloadRole), 257);

        QFile file(path());
        // Masks the two read permissions and expects neither: codes can be private, so other
        // accounts must not read them.
        QCOMPARE(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray raw = file.readAll();
        // The JSON is compact, with no line breaks and no space after a key's colon.
        QVERIFY(!raw.contains('\n') && !raw.contains("\": "));
        // QJsonObject keeps its keys sorted, so "format" comes before "lastUsed", and the newest
        // code is the first element of the array.
        QVERIFY(raw.startsWith("[{\"format\":\"EAN-13\",\"lastUsed\":\""));
        // No temporary file is left beside it.
        QCOMPARE(QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files), QStringList{"code_history.json"});

        // A second model on the same path sees just what reached the disk, which checks the order
        // and the times after a round trip.
        CodeHistoryModel reloaded(path());
        QCOMPARE(reloaded.count(), 2);
        QCOMPARE(payload(reloaded, 1), QStringLiteral("https://example.org"));
        QVERIFY(reloaded.data(reloaded.index(0), CodeHistoryModel::LastUsedRole).toDateTime().isValid());
    }

    void skipsWhatMustNotBeKept_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("spaces") << "   ";
        // Leading spaces and capital letters must not let a one-time password address slip
        // through, and the next row does the same for Wi-Fi credentials in lower case.
        QTest::newRow("otp") << "  OTPAUTH://totp/a?secret=X";
        QTest::newRow("wifi") << "wifi:S:home;T:WPA;P:secret;;";
    }

    void skipsWhatMustNotBeKept()
    {
        QFETCH(QString, text);
        CodeHistoryModel model(path());
        model.record(text, QStringLiteral("QR Code"));
        QCOMPARE(model.count(), 0);
        // Skipping a text must not even create the file.
        QVERIFY(!QFile::exists(path()));
    }

    void movesRepeatsToTopAndKeepsFifty()
    {
        CodeHistoryModel model(path());
        // Leaves "code 49" at row 0 and "code 0" at row 49, which is exactly the limit.
        for (int i = 0; i < 50; ++i)
            model.record(QStringLiteral("code %1").arg(i), QStringLiteral("QR Code"));
        QSignalSpy count(&model, &CodeHistoryModel::countChanged);
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        model.record(QStringLiteral("code 46"), QStringLiteral("Data Matrix"));
        // A repeated text is moved from row 3 to the top, not removed and inserted, and takes over
        // the new format.
        QCOMPARE(moved.size(), 1);
        QCOMPARE(payload(model, 0), QStringLiteral("code 46"));
        QCOMPARE(model.data(model.index(0), CodeHistoryModel::FormatRole).toString(), QStringLiteral("Data Matrix"));
        // Texts are compared with case, so this is a new entry. It would be the 51st, so the
        // oldest, "code 0", falls off and "code 1" becomes the last row. The count is 50 before
        // and after, which is why countChanged stays silent.
        model.record(QStringLiteral("Code 46"), QStringLiteral("QR Code"));
        QCOMPARE(model.count(), 50);
        QVERIFY(count.isEmpty());
        QCOMPARE(payload(model, 49), QStringLiteral("code 1"));
        QCOMPARE(fileArray().size(), 50);

        model.setEnabled(false);
        model.record(QStringLiteral("ignored"), QStringLiteral("QR Code"));
        QCOMPARE(payload(model, 0), QStringLiteral("Code 46"));
        // Clearing works while recording is switched off. It leaves a file with an empty array and
        // does not delete it, which the exists() check below tells apart from a missing file.
        model.clear();
        QCOMPARE(model.count(), 0);
        QCOMPARE(fileArray().size(), 0);
        QVERIFY(QFile::exists(path()));
    }

    void loadsFirstFiftyAndDropsSecrets()
    {
        QJsonArray array;
        array.append(QJsonObject{{"text", "WIFI:S:x;;"}, {"format", "QR Code"}, {"lastUsed", ""}});
        // An unreadable time and a missing format do not cost the entry: it is kept with an
        // invalid time.
        array.append(QJsonObject{{"text", "kept"}, {"lastUsed", "not a time"}});
        for (int i = 0; i < 80; ++i)
            array.append(QJsonObject{{"text", QStringLiteral("n%1").arg(i)}, {"format", "QR Code"}});
        QDir().mkpath(QFileInfo(path()).absolutePath());
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(array).toJson());
        // Closing flushes the data, so the model built next sees the whole file.
        file.close();
        CodeHistoryModel model(path());
        // Of the 82 entries the Wi-Fi one is dropped before counting, so the fifty are "kept" and
        // n0 to n48. Cutting to fifty first would leave 49.
        QCOMPARE(model.count(), 50);
        QCOMPARE(payload(model, 0), QStringLiteral("kept"));
        QVERIFY(!model.data(model.index(0), CodeHistoryModel::LastUsedRole).toDateTime().isValid());
        QCOMPARE(model.data(model.index(0), CodeHistoryModel::MenuLabelRole).toString(), QStringLiteral("Copy: kept"));
    }

    void keepsDamagedFileAside()
    {
        QDir().mkpath(QFileInfo(path()).absolutePath());
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[{\"text\": \"half writ");
        file.close();
        // Expected messages must be registered before the code that logs them, and the test fails
        // if one of them does not appear.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Ignoring malformed .*code_history.json"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Kept the damaged history as"));
        CodeHistoryModel model(path());
        QCOMPARE(model.count(), 0);
        model.record(QStringLiteral("new"), QStringLiteral("QR Code"));
        const QStringList aside = QDir(QFileInfo(path()).absolutePath())
                                      .entryList({QStringLiteral("code_history.json.damaged-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QFile kept(QFileInfo(path()).absolutePath() + QLatin1Char('/') + aside.first());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // The damaged bytes must survive unchanged, so that a user can still recover something
        // from them, while recording goes on in a new file.
        QCOMPARE(kept.readAll(), QByteArray("[{\"text\": \"half writ"));
        QCOMPARE(fileArray().size(), 1);
    }

    void unreadableFilesAreKeptAside_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("link to /dev/zero") << "zero";
        QTest::newRow("folder") << "folder";
        QTest::newRow("1 GiB file") << "large";
    }

    // A history file that no read can finish, or far larger than any history, is neither read
    // (into a stop, or into all the memory) nor overwritten: it is kept aside, the history starts
    // empty, and there is something to tell the user.
    void unreadableFilesAreKeptAside()
    {
        QFETCH(QString, kind);
        const QString folder = QFileInfo(path()).absolutePath();
        QVERIFY(QDir().mkpath(folder));
        // mkfifo() takes a native path, so the name is encoded the way Qt encodes file names for
        // the system.
        const QByteArray native = QFile::encodeName(path());
        if (kind == QLatin1String("fifo")) {
            // Opening a FIFO for reading normally blocks until someone opens it for writing. A
            // model that simply opened its file would hang here.
            QCOMPARE(::mkfifo(native.constData(), 0600), 0);
        } else if (kind == QLatin1String("zero")) {
            // Reading this device has no end, so waiting for the end of the file would fill the
            // memory.
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path()));
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path()));
        } else {
            // A sparse file: a gigabyte on no disk space.
            QFile file(path());
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write("[{\"text\":\"kept\"}") > 0);
            QVERIFY(file.resize(qint64(1) << 30));
        }
        // The large file is a regular one and is refused for its size; the other three are refused
        // for their type, whatever they contain.
        const QString reason = kind == QLatin1String("large") ? QStringLiteral("is larger than 4 MB")
                                                              : QStringLiteral("is no regular file");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("The code history .*code_history.json %1; "
                                                                             "it was kept as .*unreadable-")
                                                                  .arg(reason)));
        CodeHistoryModel model(path());
        QCOMPARE(model.count(), 0);
        QVERIFY(model.readNotice().contains(reason));
        // QDir::System is needed because a FIFO or a link to a device is not listed as an ordinary
        // file, and AllEntries brings in the folder case.
        const QStringList aside = QDir(folder).entryList({QStringLiteral("code_history.json.unreadable-*")},
                                                         QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        QCOMPARE(aside.size(), 1);
        QVERIFY(model.readNotice().contains(aside.first()));
        // The link itself was renamed and still points to the device: setting it aside must
        // neither follow nor copy it.
        if (kind == QLatin1String("zero"))
            QCOMPARE(QFileInfo(QDir(folder).filePath(aside.first())).symLinkTarget(), QStringLiteral("/dev/zero"));
        // What is recorded next goes into a history file of its own.
        model.record(QStringLiteral("new"), QStringLiteral("QR Code"));
        QCOMPARE(fileArray().size(), 1);
    }

    // A history that can be read has nothing to tell.
    void readableFileHasNoNotice()
    {
        {
            CodeHistoryModel model(path());
            model.record(QStringLiteral("kept"), QStringLiteral("QR Code"));
        }
        CodeHistoryModel model(path());
        QCOMPARE(model.count(), 1);
        QVERIFY(model.readNotice().isEmpty());
    }

    // A remembered code's link where nothing on the desktop opens links (no browser) says so, for
    // the user to be told, as opening the save folder does.
    void openingALinkWithoutABrowserSaysSo()
    {
        // Stays in scope until the end of the test, so that it is still in force when the link is
        // tried.
        const NothingOpens desktop;
        CodeHistoryModel model(path());
        QSignalSpy failed(&model, &CodeHistoryModel::linkOpenFailed);
        model.openLink(QUrl(QStringLiteral("https://example.org/menu?table=4")));
        // wait() needs an emission that comes after it starts, so the failure is reported later
        // from the event loop and not within openLink().
        QVERIFY(failed.wait(30000));
        QCOMPARE(failed.first().at(0).toString(), QStringLiteral("https://example.org/menu?table=4"));
        QVERIFY(failed.first().at(1).toBool());
    }

    void unwritableFolderKeepsMemory()
    {
        // A regular file stands where the folder would have to be. The folder cannot be created
        // then, even for an account that ignores permissions.
        const QString blocker = m_dir->filePath(QStringLiteral("file"));
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        CodeHistoryModel model(blocker + QStringLiteral("/code_history.json"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Cannot write .*code_history.json"));
        model.record(QStringLiteral("kept in memory"), QStringLiteral("QR Code"));
        // The failed write is logged, but the entry stays usable for the rest of the session.
        QCOMPARE(model.count(), 1);
    }

    void menuLabels()
    {
        const QDateTime now(QDate(2026, 5, 10), QTime(12, 0));
        // 100 characters in three runs, so the label shows exactly what is cut: the first 30 and
        // the last 17 are kept, with an ellipsis in place of the 53 between them.
        const QString longText =
            QString(30, QLatin1Char('a')) + QString(53, QLatin1Char('m')) + QString(17, QLatin1Char('z'));
        QCOMPARE(CodeHistoryModel::menuLabel(longText, QDateTime(), now),
                 QStringLiteral("Copy: ") + QString(30, QLatin1Char('a')) + QChar(0x2026)
                     + QString(17, QLatin1Char('z')));
        // A web address is labelled "Open" and other text "Copy". The time is added after a middle
        // dot, and an invalid time, as in the other two calls, adds nothing.
        QCOMPARE(CodeHistoryModel::menuLabel(QStringLiteral("https://example.org"), now.addSecs(-30), now),
                 QStringLiteral("Open: https://example.org  \u00B7  Just now"));
        // A line break becomes a space, so the label stays on one line of the menu.
        QCOMPARE(CodeHistoryModel::menuLabel(QStringLiteral("two\nlines"), QDateTime(), now),
                 QStringLiteral("Copy: two lines"));
    }

    void relativeTimes_data()
    {
        QTest::addColumn<QDateTime>("then");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("label");
        const QDateTime noon(QDate(2026, 5, 10), QTime(12, 0));
        // The rows sit on the limits: 59 seconds is still "Just now" and 60 is a minute. Units are
        // cut off, not rounded, so 3599 seconds give 59 minutes. A time in the future, as after a
        // clock change, also reads "Just now".
        QTest::newRow("59 s") << noon.addSecs(-59) << noon << "Just now";
        QTest::newRow("future") << noon.addSecs(300) << noon << "Just now";
        QTest::newRow("60 s") << noon.addSecs(-60) << noon << "1 min ago";
        QTest::newRow("3599 s") << noon.addSecs(-3599) << noon << "59 min ago";
        QTest::newRow("two hours") << noon.addSecs(-7200) << noon << "2 hr ago";
        // Only 70 minutes apart but across midnight: the calendar day decides before the hours do,
        // so this is not "1 hr ago".
        QTest::newRow("yesterday") << QDateTime(QDate(2026, 5, 9), QTime(23, 30))
                                   << QDateTime(QDate(2026, 5, 10), QTime(0, 40)) << "Yesterday";
        QTest::newRow("three days") << noon.addDays(-3) << noon << "3 days ago";
        // From seven days on a date replaces the count, with the year added when it differs from
        // the current one. The expected text is built with the default locale, so the test does
        // not depend on the language of the machine.
        QTest::newRow("seven days") << noon.addDays(-7) << noon << QLocale().toString(QDate(2026, 5, 3), "MMM d");
        QTest::newRow("last year") << QDateTime(QDate(2025, 12, 1), QTime(9, 0)) << noon
                                   << QLocale().toString(QDate(2025, 12, 1), "MMM d, yyyy");
        QTest::newRow("invalid") << QDateTime() << noon << "";
    }

    void relativeTimes()
    {
        QFETCH(QDateTime, then);
        QFETCH(QDateTime, now);
        QFETCH(QString, label);
        QCOMPARE(CodeHistoryModel::relativeTimeLabel(then, now), label);
    }

private:
    // Empty until init() has run; path() dereferences it without a check.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Creates a QCoreApplication, which gives the signal tests their event loop without needing a
// display.
QTEST_GUILESS_MAIN(TestCodeHistory)
#include "code_history_test.moc"
