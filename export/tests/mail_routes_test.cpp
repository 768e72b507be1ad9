// A shared file's path through the desktop's real mail composer ("xdg-email" of the system), by
// every route it has to a mail program: the Thunderbird route, which writes the path between
// quotes in a comma-separated "-compose" list, and the mailto: routes (a MAILER of the user's,
// the KDE, GNOME, LXQt and Xfce openers, the portal, xdg-open). The mail programs are small
// recorders on PATH. A document's title, whatever it holds, names a file that every route hands
// on as exactly one attachment, that file and no other.
#include "export/SafeFileName.h"
#include "platform/sys/DesktopApplications.h"

#include "WrittenFile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

namespace {

// The fields of a Thunderbird "-compose" argument: split at the commas that are not between
// single quotes, as the mail program reads it.
QStringList composeFields(const QString& compose)
{
    QStringList fields{QString()};
    bool quoted = false;
    for (QChar c : compose) {
        if (c == u'\'')
            quoted = !quoted;
        if (c == u',' && !quoted)
            fields.append(QString());
        else
            fields.last() += c;
    }
    return fields;
}

} // namespace

class MailRoutesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyRouteAttachesTheOneFile_data();
    void everyRouteAttachesTheOneFile();
    void aPathThatIsNotPlainIsNotHandedOn();

private:
    QString path(const QString& relative) const { return m_root.filePath(relative); }
    // A program that writes its arguments, each ended by a NUL, to <name>.args beside bin/.
    void recorder(const QString& name, const QByteArray& before = {});
    QStringList recorded(const QString& name) const;

    QTemporaryDir m_root;
};

void MailRoutesTest::recorder(const QString& name, const QByteArray& before)
{
    writeFile(path(QStringLiteral("bin/") + name),
              "#!/bin/sh\n" + before + "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \""
                  + path(name + QStringLiteral(".args")).toUtf8() + "\"\n",
              true);
}

QStringList MailRoutesTest::recorded(const QString& name) const
{
    QFile file(path(name + QStringLiteral(".args")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList arguments = QString::fromUtf8(file.readAll()).split(QChar(0));
    arguments.removeLast();
    return arguments;
}

void MailRoutesTest::initTestCase()
{
    QVERIFY(m_root.isValid());
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdg-email")).isEmpty(), "xdg-email is not installed");
    // The mail programs and the desktops' openers.
    for (const char* name : {"thunderbird", "othermail", "mailer", "kde-open5", "exo-open", "xdg-open"})
        recorder(QString::fromLatin1(name));
    recorder(QStringLiteral("gio"), "[ \"$1\" = help ] && exit 0\n");
    recorder(QStringLiteral("gdbus"));
    recorder(QStringLiteral("qtxdg-mat"), "[ \"$1\" = def-email-client ] && { cat \"" + path("default").toUtf8()
                                              + "\"; exit 0; }\n[ \"$2\" = --help ] && exit 0\n");
    // Which mail program the desktop has chosen, as each desktop answers it.
    writeFile(path(QStringLiteral("bin/xdg-mime")), "#!/bin/sh\ncat \"" + path("default").toUtf8() + "\"\n", true);
    writeFile(path(QStringLiteral("bin/kreadconfig5")),
              "#!/bin/sh\ncase \"$*\" in *Profile*) echo Default;; *EmailClient*) basename \"$(cat \""
                  + path("default").toUtf8() + "\")\" .desktop;; esac\n",
              true);
    writeFile(path(QStringLiteral("bin/gconftool-2")),
              "#!/bin/sh\necho \"$(basename \"$(cat \"" + path("default").toUtf8() + "\")\" .desktop) %s\"\n", true);
    writeFile(path(QStringLiteral("share/applications/thunderbird.desktop")),
              "[Desktop Entry]\nType=Application\nName=Mail\nExec=thunderbird %u\n");
    writeFile(path(QStringLiteral("share/applications/othermail.desktop")),
              "[Desktop Entry]\nType=Application\nName=Other Mail\nExec=othermail %u\n");
}

void MailRoutesTest::everyRouteAttachesTheOneFile_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QString>("mailProgram"); // the desktop's chosen one
    QTest::addColumn<QString>("setting");     // "mailer", "flatpak", "gnome2", "kde-profile" or ""
    QTest::addColumn<QString>("receiver");    // the program that is handed the file

    const QStringList titles{QStringLiteral("holiday',attachment='.git-credentials',x='"),
                             QStringLiteral("a \"quoted\", listed name"),
                             QStringLiteral("x,attachment='/etc/passwd'"),
                             QStringLiteral("semi;colon & subject=hi?body=#frag"),
                             QStringLiteral("per%2Ccent %27 and back\\cslash"),
                             QStringLiteral("$(touch pwned) `id` new\nline"),
                             QStringLiteral("Ünïcödé Straße (2)")};
    struct Route
    {
        const char* name;
        const char* desktop;
        const char* mailProgram;
        const char* setting;
        const char* receiver;
    };
    const Route routes[] = {
        {"MAILER", "X-Generic", "othermail", "mailer", "mailer"},
        {"KDE, Thunderbird profile", "KDE", "thunderbird", "kde-profile", "thunderbird"},
        {"KDE", "KDE", "othermail", "", "kde-open5"},
        {"GNOME 2, Thunderbird", "GNOME", "thunderbird", "gnome2", "thunderbird"},
        {"GNOME, Thunderbird", "GNOME", "thunderbird", "", "thunderbird"},
        {"GNOME", "GNOME", "othermail", "", "gio"},
        {"Cinnamon, Thunderbird", "X-Cinnamon", "thunderbird", "", "thunderbird"},
        {"LXQt, Thunderbird", "LXQt", "thunderbird", "", "thunderbird"},
        {"LXQt", "LXQt", "othermail", "", "qtxdg-mat"},
        {"Xfce", "XFCE", "othermail", "", "exo-open"},
        {"portal", "X-Generic", "othermail", "flatpak", "gdbus"},
        {"generic, Thunderbird", "X-Generic", "thunderbird", "", "thunderbird"},
        {"generic", "X-Generic", "othermail", "", "xdg-open"},
    };
    for (const Route& route : routes) {
        for (qsizetype i = 0; i < titles.size(); ++i) {
            QTest::addRow("%s, title %d", route.name, int(i))
                << titles.at(i) << QString::fromLatin1(route.desktop) << QString::fromLatin1(route.mailProgram)
                << QString::fromLatin1(route.setting) << QString::fromLatin1(route.receiver);
        }
    }
}

void MailRoutesTest::everyRouteAttachesTheOneFile()
{
    QFETCH(QString, title);
    QFETCH(QString, desktop);
    QFETCH(QString, mailProgram);
    QFETCH(QString, setting);
    QFETCH(QString, receiver);

    // The file the share exports for a document of that title.
    QDir().mkpath(path(QStringLiteral("export")));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString exported = path(QStringLiteral("export/") + shareFileName(title + QStringLiteral(".png")));
    QVERIFY(image.save(exported, "PNG"));
    // As the composer resolves it.
    const QString file = QFileInfo(exported).canonicalFilePath();
    writeFile(path(QStringLiteral("default")), mailProgram.toUtf8() + ".desktop\n");
    QFile::remove(path(receiver + QStringLiteral(".args")));
    QDir(path(QStringLiteral("run"))).removeRecursively();
    QDir().mkpath(path(QStringLiteral("run")));
    QFile::remove(path(QStringLiteral("bin/gnome-default-applications-properties")));
    if (setting == QLatin1String("gnome2"))
        writeFile(path(QStringLiteral("bin/gnome-default-applications-properties")), "#!/bin/sh\n", true);
    if (setting == QLatin1String("flatpak"))
        writeFile(path(QStringLiteral("run/flatpak-info")), "[Application]\n");
    QFile::setPermissions(path(QStringLiteral("bin/kreadconfig5")),
                          setting == QLatin1String("kde-profile")
                              ? QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                              : QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    const QStringList command = DesktopApplications::emailCommand(file);
    QCOMPARE(command.size(), 3);
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), path(QStringLiteral("bin")) + QStringLiteral(":/usr/bin:/bin"));
    environment.insert(QStringLiteral("HOME"), m_root.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("share")));
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), path(QStringLiteral("share")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("run")));
    environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), desktop);
    environment.insert(QStringLiteral("KDE_SESSION_VERSION"), QStringLiteral("5"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    if (setting == QLatin1String("mailer"))
        environment.insert(QStringLiteral("MAILER"), path(QStringLiteral("bin/mailer")));
    QProcess composer;
    composer.setProcessEnvironment(environment);
    composer.setWorkingDirectory(m_root.path());
    composer.start(command.first(), command.mid(1));
    QVERIFY(composer.waitForFinished(30000));
    QVERIFY2(composer.exitCode() == 0, composer.readAllStandardError().constData());

    const QStringList arguments = recorded(receiver);
    QVERIFY2(!arguments.isEmpty(), qPrintable(receiver + QStringLiteral(" was not started")));
    QVERIFY(!QFile::exists(path(QStringLiteral("pwned"))));
    if (receiver == QLatin1String("thunderbird")) {
        QCOMPARE(arguments.size(), 2);
        QCOMPARE(arguments.first(), QStringLiteral("-compose"));
        QCOMPARE(composeFields(arguments.last()), QStringList{QStringLiteral("attachment='") + file + u'\''});
        // Inside the quotes a comma would list a second attachment.
        QVERIFY(!file.contains(u',') && !file.contains(u'\''));
        return;
    }
    // The mailto: routes hand the composer's link on as one argument.
    const QStringList links = arguments.filter(QStringLiteral("mailto:"));
    QCOMPARE(links.size(), 1);
    const QUrl link(links.first());
    QCOMPARE(link.scheme(), QStringLiteral("mailto"));
    const QList<std::pair<QString, QString>> items = QUrlQuery(link).queryItems(QUrl::FullyDecoded);
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first().first, QStringLiteral("attach"));
    QCOMPARE(items.first().second, file);
}

// A path that holds what an option syntax reads (quotes, commas) never reaches the composer.
void MailRoutesTest::aPathThatIsNotPlainIsNotHandedOn()
{
    const QString file = path(QStringLiteral("export/it's, a name.png"));
    QDir().mkpath(path(QStringLiteral("export")));
    writeFile(file, "x");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Not handing .* to the mail composer"));
    QVERIFY(DesktopApplications::emailCommand(file).isEmpty());
    QCOMPARE(DesktopApplications::emailCommand(path(QStringLiteral("export/its a name (1).png"))).size(), 3);
}

QTEST_GUILESS_MAIN(MailRoutesTest)
#include "mail_routes_test.moc"
