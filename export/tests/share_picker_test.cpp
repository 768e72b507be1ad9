/*
 * Runs the share picker from request to started program inside a throwaway folder tree. main()
 * points the XDG variables and PATH into that tree before the application exists, initTestCase()
 * fills it with programs and desktop entries, and the tests then open the picker, click or dismiss
 * it, and watch the signals. The started programs are separate processes, so their record files
 * are polled and not read once. The tree is shared by all the tests: a record stays until the same
 * program runs again, and an entry added by one test would show up in the next.
 */
#include "export/ExportManager.h"
#include "export/ShareManager.h"
#include "platform/sys/DesktopApplications.h"

#include "test-support/SharePicker.h"

#include "ExportFixture.h"
#include "WrittenFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The share picker over real desktop entries in the test's own XDG folders: applications that
// open the file's type are listed from mimeapps.list and the entries' MimeType keys, "Email"
// comes from a mail composer on PATH, and choosing one starts a real process that records the
// arguments it was given, so that a file name full of shell syntax is seen to arrive as one
// argument and to run nothing.
namespace {

// Points at the directory main() owns. rootPath() uses it unchecked, so main() sets it before
// anything else.
QTemporaryDir* s_root = nullptr;

QString rootPath(const QString& relative)
{
    return s_root->path() + QLatin1Char('/') + relative;
}

// A program that writes each argument on a line of the record file.
QString recorder(const QString& name)
{
    // The quoted "$@" keeps each argument whole and printf repeats its format for each, so two
    // arguments give two lines, spaces and all. The redirection truncates the file, so it holds
    // the last run only.
    const QString path = rootPath(QStringLiteral("bin/") + name);
    writeFile(path,
              "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + rootPath(name + QStringLiteral(".args")).toUtf8() + "\"\n",
              true);
    return path;
}

void writeEntry(const QString& relative, const QByteArray& body)
{
    // The group header and the type are common to all entries; the body brings the other keys. A
    // relative path with a folder in it makes an entry in a sub-folder.
    writeFile(rootPath(QStringLiteral("data/applications/") + relative), "[Desktop Entry]\nType=Application\n" + body);
}

QStringList recorded(const QString& name)
{
    QFile file(rootPath(name + QStringLiteral(".args")));
    // No record yet gives an empty list and not a failure, so callers can poll until the program
    // has run. Skipping empty parts drops the piece after the last line break.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A file whose name is full of shell syntax, or by default a plain one, which the mail composer
// is handed too.
QString sharedFile(const QString& name = QStringLiteral("Harbour at dusk (2).png"))
{
    const QString path = rootPath(QStringLiteral("files/") + name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(Qt::red);
    image.save(path, "PNG");
    return path;
}

QMenu* openPicker(ShareManager& share, QWindow* window, const QString& path)
{
    // The pointer over the window first, as after a press on its share button: a menu takes a
    // click only once the process has seen the pointer.
    const QPoint over = window->mapToGlobal(QPoint(10, 10));
    // execute() returns once xte has ended, so the pointer is already moved when the wait begins.
    QProcess::execute(QStringLiteral("xte"), {QStringLiteral("mousemove %1 %2").arg(over.x()).arg(over.y())});
    QTest::qWait(100);
    share.showSharePanel(path, window, QPoint(100, 120));
    QMenu* picker = shownSharePicker();
    // Null means that no picker came up or that it was not exposed in time; callers verify the
    // result before using it. The menu is not theirs to delete.
    if (picker && !QTest::qWaitForWindowExposed(picker))
        return nullptr;
    return picker;
}

// Matches the whole visible text and gives null when no entry has it, which clickAction() turns
// into a test failure.
QAction* actionNamed(QMenu* picker, const QString& text)
{
    for (QAction* action : picker->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Through the X server's pointer, as a person's click.
void clickAction(QMenu* picker, QAction* action)
{
    // A failed QVERIFY here leaves only this helper; the test is marked as failed, but its caller
    // runs on.
    QVERIFY(action);
    const QRect entry = picker->actionGeometry(action);
    // The pointer first lands a quarter of the width left of the centre and then moves to the
    // centre, so that the menu sees a movement inside the entry before the click: in an entry 200
    // wide, 50 pixels to the left.
    const QPoint near = picker->mapToGlobal(entry.center() - QPoint(entry.width() / 4, 0));
    const QPoint at = picker->mapToGlobal(entry.center());
    // The pauses are a tenth of a second each. execute() gives the exit code, or a negative number
    // when xte can't be started or crashes, so a machine without xte fails here.
    QVERIFY(QProcess::execute(QStringLiteral("xte"), {QStringLiteral("mousemove %1 %2").arg(near.x()).arg(near.y()),
                                                      QStringLiteral("usleep 100000"),
                                                      QStringLiteral("mousemove %1 %2").arg(at.x()).arg(at.y()),
                                                      QStringLiteral("usleep 100000"), QStringLiteral("mouseclick 1")})
            == 0);
}

} // namespace

// Each test makes its own ShareManager or ExportManager, so signals counted in one can't come from
// another. The entries and the records in the tree are what they have in common.
class SharePickerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(!rootPath(QString()).isEmpty());
        recorder(QStringLiteral("viewer"));
        recorder(QStringLiteral("painter"));
        // Nothing names this program by its path; it is found because main() puts the bin folder
        // first on PATH.
        recorder(QStringLiteral("xdg-email"));
        // It has no MimeType key, so only the default set in mimeapps.list can bring it up for PNG
        // files.
        writeEntry(QStringLiteral("quillora-test-viewer.desktop"),
                   "Name=Test Viewer\nExec=" + rootPath(QStringLiteral("bin/viewer")).toUtf8() + " --open %f\n");
        // In a sub-folder: its id is "tools-painter.desktop".
        writeEntry(QStringLiteral("tools/painter.desktop"), "Name=Test Painter\nMimeType=image/png;image/jpeg;\nExec=\""
                                                                + rootPath(QStringLiteral("bin/painter")).toUtf8()
                                                                + "\" %U\n");
        // This entry and the four after it must stay out of the list for PNG, each for its own
        // reason: the association is removed in mimeapps.list, the entry is hidden, it needs a
        // terminal, its TryExec program is not there, or it opens another type.
        writeEntry(QStringLiteral("removed.desktop"), "Name=Removed\nMimeType=image/png;\nExec=true %f\n");
        writeEntry(QStringLiteral("hidden.desktop"), "Name=Hidden\nHidden=true\nMimeType=image/png;\nExec=true %f\n");
        writeEntry(QStringLiteral("terminal.desktop"),
                   "Name=Terminal\nTerminal=true\nMimeType=image/png;\nExec=true %f\n");
        writeEntry(QStringLiteral("missing.desktop"),
                   "Name=Missing\nTryExec=quillora-no-such-program\nMimeType=image/png;\nExec=x %f\n");
        writeEntry(QStringLiteral("text.desktop"), "Name=Text Only\nMimeType=text/plain;\nExec=true %f\n");
        writeFile(rootPath(QStringLiteral("config/mimeapps.list")),
                  "[Default Applications]\nimage/png=quillora-test-viewer.desktop\n"
                  "[Removed Associations]\nimage/png=removed.desktop;\n");
    }

    void listsTheApplicationsThatOpenTheType()
    {
        QStringList names;
        for (const DesktopApplication& application : DesktopApplications::forMimeType(QStringLiteral("image/png")))
            names << application.name;
        // The order counts: the default application comes first, then the one found through its
        // MimeType key.
        QCOMPARE(names, QStringList({"Test Viewer", "Test Painter"}));
        const QList<DesktopApplication> jpeg = DesktopApplications::forMimeType(QStringLiteral("image/jpeg"));
        // The viewer is the default for PNG alone, so JPEG leaves only the painter.
        QCOMPARE(jpeg.size(), 1);
        QCOMPARE(jpeg.first().id, QStringLiteral("tools-painter.desktop"));
        // The type is found for a name with shell syntax in it as well, and gives the same two
        // applications.
        QCOMPARE(DesktopApplications::forFile(sharedFile(QStringLiteral("shot $(x).png"))).size(), 2);
    }

    void execLinesSplitAndExpandWithoutAShell_data()
    {
        QTest::addColumn<QString>("exec");
        QTest::addColumn<QStringList>("command");
        // The test below passes this same path to commandFor(), so the two literals have to agree.
        const QString file = QStringLiteral("/tmp/a b$(x).png");
        QTest::newRow("path code") << "viewer --open %f" << QStringList{"viewer", "--open", file};
        // A URL code gives the encoded form: the space becomes %20, while the dollar sign and the
        // parentheses stay.
        QTest::newRow("url code") << "viewer %U" << QStringList{"viewer", "file:///tmp/a%20b$(x).png"};
        QTest::newRow("quoted program") << "\"/opt/my app/run\" %F" << QStringList{"/opt/my app/run", file};
        // Without the C++ escapes the line reads: run "say \"hi\"" %f. The outer quotes group the
        // words and the escaped ones stay in the argument.
        QTest::newRow("escaped quote") << "run \"say \\\"hi\\\"\" %f" << QStringList{"run", "say \"hi\"", file};
        QTest::newRow("no code appends") << "viewer --new-window" << QStringList{"viewer", "--new-window", file};
        // The codes go completely and leave no empty arguments behind.
        QTest::newRow("deprecated codes vanish") << "viewer %d %m %f" << QStringList{"viewer", file};
        // A code is also expanded in the middle of an argument, here to the name set in the test
        // below, and a doubled percent sign becomes a single one.
        QTest::newRow("percent and name")
            << "viewer --title=%c 100%% %f" << QStringList{"viewer", "--title=Viewer", "100%", file};
        // A line that can't be split gives an empty command, the same as an empty line, and not a
        // part of one.
        QTest::newRow("unclosed quote") << "viewer \"%f" << QStringList{};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void execLinesSplitAndExpandWithoutAShell()
    {
        QFETCH(QString, exec);
        QFETCH(QStringList, command);
        DesktopApplication application;
        application.name = QStringLiteral("Viewer");
        application.exec = exec;
        QCOMPARE(DesktopApplications::commandFor(application, QStringLiteral("/tmp/a b$(x).png")), command);
    }

    // The file's name reaches the application as one argument and runs nothing. Such a name is
    // not handed to the mail composer, which writes it inside a mail program's options.
    void choosingAnApplicationHandsItTheFile()
    {
        ExportFixture fixture;
        const QString path = sharedFile(QStringLiteral("shot $(touch pwned); 'q' \"d\".png"));
        ShareManager share;
        // Has to be announced before the picker opens. Qt Test also fails the test if the message
        // never comes, so this checks that the warning is given.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Not handing .* to the mail composer: its name is not "
                                                              "plain enough"));
        // The spies are attached before the picker opens, so that nothing emitted while it opens
        // is missed.
        QSignalSpy completed(&share, &ShareManager::shareCompleted);
        QSignalSpy failed(&share, &ShareManager::shareFailed);
        QSignalSpy cancelled(&share, &ShareManager::shareCancelled);
        QMenu* picker = openPicker(share, fixture.view.get(), path);
        QVERIFY(picker);
        QVERIFY(picker->isVisible());
        // The point openPicker() passes is taken as a screen position, not as one relative to the
        // window.
        QCOMPARE(picker->geometry().topLeft(), QPoint(100, 120));
        QStringList titles;
        for (QAction* action : picker->actions())
            if (!action->isSeparator())
                titles << action->text();
        // "Email" is missing because of the name; emailAttachesTheFile() sees it offered for a
        // plain one.
        QCOMPARE(titles, QStringList({"Test Viewer", "Test Painter"}));
        QDir().mkpath(QStringLiteral(QUILLORA_BINARY_DIR "/screenshots"));
        picker->grab().save(QStringLiteral(QUILLORA_BINARY_DIR "/screenshots/share_picker.png"));

        clickAction(picker, actionNamed(picker, QStringLiteral("Test Viewer")));
        QTRY_COMPARE(completed.count(), 1);
        QCOMPARE(completed.first().at(0).toString(), QStringLiteral("Test Viewer"));
        // The signal may come before the program has written its record, so this is polled on its
        // own. The whole path on one line shows that it arrived as one argument.
        QTRY_COMPARE(recorded(QStringLiteral("viewer")), QStringList({"--open", path}));
        // Gives a late cancel or failure, such as one from the closing menu, time to arrive before
        // the counts are checked for zero.
        QTest::qWait(100);
        QCOMPARE(cancelled.count(), 0);
        QCOMPARE(failed.count(), 0);
        QVERIFY(!shownSharePicker());
        // The command in the name would have made this file in the folder it ran in, so both
        // likely ones are checked: the test's own and that of the shared file.
        QVERIFY(!QFile::exists(QDir::currentPath() + QStringLiteral("/pwned")));
        QVERIFY(!QFile::exists(rootPath(QStringLiteral("files/pwned"))));
    }

    void emailAttachesTheFile()
    {
        ExportFixture fixture;
        const QString path = sharedFile();
        ShareManager share;
        QSignalSpy completed(&share, &ShareManager::shareCompleted);
        QMenu* picker = openPicker(share, fixture.view.get(), path);
        QVERIFY(picker);
        clickAction(picker, actionNamed(picker, QStringLiteral("Email")));
        QTRY_COMPARE(completed.count(), 1);
        QCOMPARE(completed.first().at(0).toString(), QStringLiteral("Email"));
        QTRY_COMPARE(recorded(QStringLiteral("xdg-email")), QStringList({"--attach", path}));
    }

    // The application's own entry, which opens its captures too, is not offered: sharing a
    // capture with Quillora leads nowhere.
    void thePickerLeavesQuilloraOut()
    {
        // The name is given without the ".desktop" that the entry's file name has, and the picker
        // is expected to match the two.
        QGuiApplication::setDesktopFileName(QStringLiteral("com.bramblecove.Quillora"));
        const QString entry = QStringLiteral("com.bramblecove.Quillora.desktop");
        writeEntry(entry, "Name=Quillora\nMimeType=image/png;\nExec=true %f\n");
        // Runs as well when a check below returns early; otherwise the extra entry and the
        // application's name would reach the tests after this one.
        const auto removeEntry = qScopeGuard([&entry] {
            QFile::remove(rootPath(QStringLiteral("data/applications/") + entry));
            QGuiApplication::setDesktopFileName(QString());
        });
        ExportFixture fixture;
        ShareManager share;
        QMenu* picker = openPicker(share, fixture.view.get(), sharedFile());
        QVERIFY(picker);
        QStringList titles;
        for (QAction* action : picker->actions())
            if (!action->isSeparator())
                titles << action->text();
        // The new entry declares image/png like the painter does, so only its being the
        // application's own keeps it out.
        QCOMPARE(titles, QStringList({"Test Viewer", "Test Painter", "Email"}));
        QTest::keyClick(picker, Qt::Key_Escape);
        QTRY_VERIFY(!shownSharePicker());
    }

    void dismissingThePickerCancels()
    {
        ExportFixture fixture;
        ShareManager share;
        QSignalSpy completed(&share, &ShareManager::shareCompleted);
        QSignalSpy cancelled(&share, &ShareManager::shareCancelled);
        QMenu* picker = openPicker(share, fixture.view.get(), sharedFile());
        QVERIFY(picker);
        QTest::keyClick(picker, Qt::Key_Escape);
        // The cancel may come after the key press has been handled, hence the polling.
        QTRY_COMPARE(cancelled.count(), 1);
        QCOMPARE(completed.count(), 0);
        QVERIFY(!shownSharePicker());
    }

    void aSecondRequestReplacesTheFirstSilently()
    {
        ExportFixture fixture;
        const QString path = sharedFile();
        ShareManager share;
        QSignalSpy cancelled(&share, &ShareManager::shareCancelled);
        QSignalSpy completed(&share, &ShareManager::shareCompleted);
        // Becomes null when the menu is deleted, which is how the test sees the first picker go; a
        // plain pointer would dangle.
        QPointer<QMenu> first = openPicker(share, fixture.view.get(), path);
        QMenu* second = openPicker(share, fixture.view.get(), path);
        QVERIFY(first != second);
        QTRY_VERIFY(!first);
        clickAction(second, actionNamed(second, QStringLiteral("Test Painter")));
        QTRY_COMPARE(completed.count(), 1);
        QCOMPARE(cancelled.count(), 0); // the replaced picker's close, before it, cancelled nothing
        // The painter's Exec line has %U, so it is given an encoded file URL where the viewer gets
        // a path.
        QTRY_COMPARE(recorded(QStringLiteral("painter")),
                     QStringList({QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)}));
    }

    void refusalsAreReportedDuringTheCall_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("withWindow");
        // The error is what the signal carries; the logged text is the end of the critical message
        // and is used as a regular expression.
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("logged");
        QTest::newRow("empty path") << "" << true << "No file to share" << "showSharePanel: filePath is empty";
        QTest::newRow("no window") << "/tmp/x.png" << false << "No window to anchor share panel"
                                   << "showSharePanel: window is null";
        QTest::newRow("missing file") << "/nonexistent/x.png" << true << "File does not exist for sharing"
                                      << "File does not exist at path";
    }
    void refusalsAreReportedDuringTheCall()
    {
        QFETCH(QString, path);
        QFETCH(bool, withWindow);
        QFETCH(QString, error);
        QFETCH(QString, logged);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("\\[ShareManager\\] ") + logged + "$"));
        ExportFixture fixture;
        ShareManager share;
        QVERIFY(share.isShareAvailable());
        QSignalSpy failed(&share, &ShareManager::shareFailed);
        share.showSharePanel(path, withWindow ? fixture.view.get() : nullptr, QPoint(10, 10));
        // Checked without waiting: the signal has to be emitted before showSharePanel() returns,
        // and once only.
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.first().at(0).toString(), error);
        QVERIFY(!shownSharePicker());
    }

    void anEditorShareOpensThePickerAndReportsNothingUntilAChoice()
    {
        ExportFixture fixture;
        ExportManager manager;
        manager.setExportDPI(1.0);
        QSignalSpy completed(&manager, &ExportManager::exportCompleted);
        QSignalSpy failed(&manager, &ExportManager::exportFailed);
        QSignalSpy shared(&manager, &ExportManager::shareCompleted);
        manager.shareImage(fixture.item, 1.0, QStringLiteral("JPEG"), fixture.view.get(), QPoint(50, 60),
                           QStringLiteral("Shared shot.jpg"));
        ShareManager* share = nullptr;
        // The ShareManager is made as a child of the manager in the course of the share, so both
        // it and its picker are polled for. The assignment sits inside the condition so that each
        // try looks again.
        QTRY_VERIFY((share = manager.findChild<ShareManager*>()) && shownSharePicker());
        QMenu* picker = shownSharePicker();
        QVERIFY(QTest::qWaitForWindowExposed(picker));
        QCOMPARE(completed.count(), 0);
        QCOMPARE(failed.count(), 0);
        // The ShareManager is deleted once the share is over, so the plain pointer must not be
        // used after the click.
        QPointer<ShareManager> guard(share);
        clickAction(picker, actionNamed(picker, QStringLiteral("Test Painter")));
        QTRY_COMPARE(shared.count(), 1);
        QTRY_VERIFY(!guard);
        // The program writes down its arguments once it runs, which may be after the picker closed.
        QStringList args;
        // The painter's record from an earlier test may still be there with one argument in it, so
        // the count alone could pass too early; the file name tells this run's record from an old
        // one.
        QTRY_VERIFY((args = recorded(QStringLiteral("painter"))).size() == 1
                    && QUrl(args.first()).toLocalFile().endsWith(QStringLiteral("/Shared shot.jpg")));
        const QString file = QUrl(args.first()).toLocalFile();
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The first bytes show that the content is JPEG, and not just the file's name.
        QVERIFY(written.read(3) == QByteArray("\xff\xd8\xff"));
        QVERIFY(ExportFixture::looksRedLeftBlueRight(QImage(file), 24));
        // A share ends in shareCompleted alone; the export signals stay silent to the end.
        QCOMPARE(completed.count(), 0);
        QCOMPARE(failed.count(), 0);
    }

    void anEditorShareWithoutContentOrWindowFails()
    {
        ExportFixture fixture;
        ExportManager manager;
        QSignalSpy failed(&manager, &ExportManager::exportFailed);
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression("\\[ExportManager\\] shareImage: exportableContent is null$"));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("\\[ExportManager\\] shareImage: window is null$"));
        manager.shareImage(nullptr, 1.0, QStringLiteral("PNG"), fixture.view.get(), {}, QStringLiteral("a.png"));
        manager.shareImage(fixture.item, 1.0, QStringLiteral("PNG"), nullptr, {}, QStringLiteral("a.png"));
        // Both refusals come during the calls, in the order of the calls, so no waiting is needed.
        QCOMPARE(failed.count(), 2);
        QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("No content to share"));
        QCOMPARE(failed.at(1).at(0).toString(), QStringLiteral("No window for share panel"));
    }
};

int main(int argc, char** argv)
{
    // Being static, the directory outlives the application and the test object and is removed when
    // the program exits.
    static QTemporaryDir root;
    s_root = &root;
    qputenv("XDG_DATA_HOME", rootPath(QStringLiteral("data")).toUtf8());
    // This folder and "noconfig" are never created, so the applications and defaults installed on
    // the machine can't enter the lists.
    qputenv("XDG_DATA_DIRS", rootPath(QStringLiteral("nodata")).toUtf8());
    qputenv("XDG_CONFIG_HOME", rootPath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_CONFIG_DIRS", rootPath(QStringLiteral("noconfig")).toUtf8());
    // The test's programs come first, ahead of an installed xdg-email; the rest of PATH is kept
    // because xte is looked up there.
    qputenv("PATH", rootPath(QStringLiteral("bin")).toUtf8() + ":" + qgetenv("PATH"));
    // The MIME database stays the system's.
    QDir().mkpath(rootPath(QStringLiteral("data")));
    // With the data folders moved, the system's MIME files would be out of reach without this
    // link. The folder has to exist before the link can be made in it.
    QFile::link(QStringLiteral("/usr/share/mime"), rootPath(QStringLiteral("data/mime")));
    // The picker is a QMenu, a widget, so a QApplication is needed and a QGuiApplication would not
    // do.
    QApplication app(argc, argv);
    SharePickerTest test;
    return QuilloraTest::exec(&test, argc, argv);
}

#include "share_picker_test.moc"
