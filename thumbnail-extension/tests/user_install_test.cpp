// The user install: after install-user.sh the desktop knows *.quillpack as a kind of ZIP
// archive, and the .thumbnailer entry's command, run as a thumbnail service runs it, draws the
// document's thumbnail. The test's XDG_DATA_HOME is a private folder.
#include "TestDocuments.h"

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class UserInstallTest : public QObject
{
    Q_OBJECT

private:
    QString m_data;

    static int install()
    {
        return QProcess::execute(QStringLiteral(QUILLORA_SOURCE_DIR "/thumbnail-extension/install-user.sh"),
                                 {QStringLiteral(QUILLORA_THUMBNAILER)});
    }

    // The [Thumbnailer Entry] keys of the installed entry.
    QMap<QString, QString> entry() const
    {
        QFile file(m_data + QStringLiteral("/thumbnailers/quillora.thumbnailer"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QMap<QString, QString> keys;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        if (lines.value(0) != QStringLiteral("[Thumbnailer Entry]"))
            return {};
        for (const QString& line : lines.mid(1)) {
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            if (equals > 0)
                keys.insert(line.left(equals), line.mid(equals + 1));
        }
        return keys;
    }

private slots:
    void initTestCase()
    {
        m_data = qEnvironmentVariable("XDG_DATA_HOME");
        QVERIFY2(m_data.startsWith(qEnvironmentVariable("QUILLORA_TEST_SCRATCH")) && !m_data.isEmpty(),
                 "the test needs the launcher's private data folder");
        QCOMPARE(install(), 0);
        QCOMPARE(install(), 0); // a second run replaces the first
    }

    void documentsAreAKindOfZipArchive()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("capture.quillpack"));
        QVERIFY(TestDocuments::writeDocument(path, std::nullopt));
        const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
        QCOMPARE(type.name(), QStringLiteral("application/x-quillpack"));
        QVERIFY(type.inherits(QStringLiteral("application/zip")));
    }

    void thumbnailerEntryDrawsTheThumbnail()
    {
        const QMap<QString, QString> keys = entry();
        QCOMPARE(keys.value(QStringLiteral("MimeType")), QStringLiteral("application/x-quillpack;"));
        const QString tryExec = keys.value(QStringLiteral("TryExec"));
        QVERIFY(tryExec.startsWith(m_data)); // a copy, independent of the build folder
        QVERIFY(QFileInfo(tryExec).isExecutable());

        QTemporaryDir dir;
        const QString input = dir.filePath(QStringLiteral("capture.quillpack"));
        const QString output = dir.filePath(QStringLiteral("thumbnail.png"));
        QVERIFY(TestDocuments::writeDocument(input, TestDocuments::jpegOf(TestDocuments::twoColourImage(900, 300))));

        // Expanded the way the thumbnail services do: %s the size, %i the path, %o the output.
        QStringList command = QProcess::splitCommand(keys.value(QStringLiteral("Exec")));
        QVERIFY(!command.isEmpty());
        QCOMPARE(command.first(), tryExec);
        for (QString& argument : command) {
            if (argument == QStringLiteral("%s"))
                argument = QStringLiteral("128");
            else if (argument == QStringLiteral("%i"))
                argument = input;
            else if (argument == QStringLiteral("%o"))
                argument = output;
        }
        QCOMPARE(QProcess::execute(command.first(), command.mid(1)), 0);
        QCOMPARE(QImage(output, "PNG").size(), QSize(128, 43));
    }
};

QTEST_MAIN(UserInstallTest)
#include "user_install_test.moc"
