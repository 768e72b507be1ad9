// Which folders take the user's captures: a folder of the user's own wherever it lies, a drive
// mounted for the user under /run/media/<user>/ among them, and never a system folder, another
// user's or the filesystem's root. Each answer comes from a probe run in a mount namespace of its
// own whose /run is a fresh tmpfs holding the drives, as an unprivileged user ("nobody") and as
// the superuser, who owns the system's folders as well.
#include <QProcess>
#include <QTest>

namespace {

const QString kProbe = QStringLiteral(QUILLORA_BINARY_DIR "/core/tests/own_folder_probe");

// Mounts the drives as udisks does (the user's, another user's and the superuser's), then runs
// the probe as the user named in $2 (empty: the superuser) on the paths that follow.
const QString kNamespaceScript = QStringLiteral(R"(set -e
mount -t tmpfs -o mode=0755 tmpfs /run
mkdir -p /run/media/nobody/DRIVE /run/media/someone/DRIVE /run/media/root/DRIVE
chown 65534:65534 /run/media/nobody/DRIVE
chown 1234:1234 /run/media/someone/DRIVE
ln -s /run/media/nobody/DRIVE /run/drive-link
ln -s /usr/share /run/media/nobody/DRIVE/system
probe=$1 user=$2
shift 2
if [ -n "$user" ]; then exec setpriv --reuid="$user" --regid="$user" --clear-groups "$probe" "$@"; fi
exec "$probe" "$@"
)");

// The probe's answer for `path`, or what went wrong.
QString probe(const QString& user, const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("unshare"), {QStringLiteral("--mount"), QStringLiteral("--propagation"),
                                              QStringLiteral("unchanged"), QStringLiteral("sh"), QStringLiteral("-c"),
                                              kNamespaceScript, QStringLiteral("sh"), kProbe, user, path});
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("(failed: %1)").arg(QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

} // namespace

class OwnFolderTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QProcess process;
        process.start(QStringLiteral("unshare"),
                      {QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("unchanged"),
                       QStringLiteral("sh"), QStringLiteral("-c"),
                       QStringLiteral("mount -t tmpfs tmpfs /run && chown 65534 /run")});
        QVERIFY(process.waitForFinished(30000));
        if (process.exitCode() != 0)
            QSKIP("A mount namespace of the test's own, with a tmpfs and a folder given to another user, needs the "
                  "superuser (or a user namespace mapping more than one user)");
    }

    void aFolderIsTheUsersWhereverItLies_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("own");
        const QString nobody = QStringLiteral("65534");
        QTest::newRow("the user's drive") << nobody << "/run/media/nobody/DRIVE" << true;
        QTest::newRow("a folder yet to be made on the user's drive")
            << nobody << "/run/media/nobody/DRIVE/Shots/2027" << true;
        QTest::newRow("a link to the user's drive") << nobody << "/run/drive-link" << true;
        QTest::newRow("another user's drive") << nobody << "/run/media/someone/DRIVE" << false;
        QTest::newRow("a link on the user's drive to a system folder")
            << nobody << "/run/media/nobody/DRIVE/system" << false;
        QTest::newRow("a system folder") << nobody << "/usr/share" << false;
        QTest::newRow("a folder yet to be made in a system folder") << nobody << "/usr/share/Shots" << false;
        QTest::newRow("the filesystem's root") << nobody << "/" << false;
        QTest::newRow("the superuser's drive") << QString() << "/run/media/root/DRIVE" << true;
        QTest::newRow("a folder yet to be made on the superuser's drive")
            << QString() << "/run/media/root/DRIVE/Shots" << true;
        QTest::newRow("a system folder the superuser owns") << QString() << "/usr/share" << false;
        QTest::newRow("a folder yet to be made in the system's settings") << QString() << "/etc/Shots" << false;
        QTest::newRow("the rest of /run") << QString() << "/run" << false;
        QTest::newRow("the filesystem's root, for the superuser") << QString() << "/" << false;
    }

    void aFolderIsTheUsersWhereverItLies()
    {
        QFETCH(QString, user);
        QFETCH(QString, path);
        QFETCH(bool, own);
        QCOMPARE(probe(user, path), own ? QStringLiteral("own") : QStringLiteral("refused"));
    }
};

QTEST_GUILESS_MAIN(OwnFolderTest)
#include "own_folder_test.moc"
