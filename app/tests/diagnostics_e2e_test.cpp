// The diagnostics report as the real executable produces it from the settings window's Help
// tab, opened from the tray: "Copy Diagnostics" puts the report on the clipboard and "Report a
// Bug" copies it too and opens the support site with the summary. Neither carries what the user
// had on the clipboard, a scanned code's text from the code history, or the home folder's path.
#include "app/tests/OpenedUrls.h"
#include "app/tests/RunningQuillora.h"
#include "app/tests/TrayMenu.h"
#include "test-support/XDesktop.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

namespace {

using XDesktop::click;
using XDesktop::windowGeometry;
using XDesktop::xdotool;

const QString kClipboardSecret = QStringLiteral("clipboard-secret-8d41");
const QString kCodeSecret = QStringLiteral("https://example.org/invite/code-secret-51c2");

QString clipboardText()
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    xclip.waitForFinished(10000);
    return QString::fromUtf8(xclip.readAllStandardOutput());
}

void setClipboardText(const QString& text)
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-i"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    xclip.write(text.toUtf8());
    xclip.closeWriteChannel();
    xclip.waitForFinished(10000);
}

// The application's widest visible window, the settings window, as the X server shows it now; an
// empty string while there is none.
QString settingsWindow(qint64 pid)
{
    QString found;
    int widest = 0;
    for (const QString& window : XDesktop::xdotoolOutput({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                          QStringLiteral("--pid"), QString::number(pid)})
                                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QRect frame = windowGeometry(window);
        if (frame.width() >= 700 && frame.width() > widest) {
            widest = frame.width();
            found = window;
        }
    }
    return found;
}

} // namespace

class DiagnosticsEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void helpTabReportHoldsNoPrivateData();
};

void DiagnosticsEndToEnd::helpTabReportHoldsNoPrivateData()
{
    const QString saves = QDir::homePath() + QStringLiteral("/Pictures/shots");
    writeFreshSettings({
        {QStringLiteral("capture/saveDirectory"), saves},
        {QStringLiteral("appearance/themeMode"), QStringLiteral("dark")},
    });
    // A scanned code in the history.
    const QString history = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                            + QStringLiteral("/bramblecove/quillora/code_history.json");
    QDir().mkpath(QFileInfo(history).absolutePath());
    QFile file(history);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        QJsonDocument(QJsonArray{QJsonObject{
                          {"text", kCodeSecret}, {"format", "QR_CODE"}, {"lastUsed", "2026-12-01T10:00:00.000Z"}}})
            .toJson());
    file.close();
    forgetOpenedUrls();

    RunningQuillora app({}, QStringLiteral("DEBUG"));
    QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Splash dismissed")), RunningQuillora::kStartTimeoutMs);

    // Settings, from the tray's menu: the item above Quit.
    QString window;
    QVERIFY2(chooseFromTrayMenu(app, 2, [&] { return !(window = settingsWindow(app.process.processId())).isEmpty(); }),
             qPrintable(app.log.right(3000)));
    QTest::qWait(800);

    // Help is the last of the seven tabs, centred under the title strip.
    QRect frame = windowGeometry(window);
    click(QPoint(frame.center().x() + 241, frame.top() + 65));
    QTest::qWait(800);
    frame = windowGeometry(window);

    setClipboardText(kClipboardSecret);
    QTRY_COMPARE(clipboardText(), kClipboardSecret);
    click(QPoint(frame.left() + 385, frame.top() + 202)); // Copy Diagnostics
    QString report;
    QTRY_VERIFY_WITH_TIMEOUT((report = clipboardText()).startsWith(QStringLiteral("quillora diagnostics\n")), 10000);

    for (const QString& line :
         {QStringLiteral("[App]"), QStringLiteral("[System]"), QStringLiteral("[Graphics]"),
          QStringLiteral("[Screens]"), QStringLiteral("[Permissions]"), QStringLiteral("[Settings]"),
          QStringLiteral("Version: v1.3.3 (build 1875)"), QStringLiteral("Update channel: stable (running: stable)"),
          QStringLiteral("Theme: dark"), QStringLiteral("Save directory: ~/Pictures/shots"),
          QStringLiteral("Log level: DEBUG"), QStringLiteral("Hotkeys: compositeScreen=")})
        QVERIFY2(report.contains(line), qPrintable(line + QStringLiteral(" missing from\n") + report));
    QVERIFY(report.contains(QRegularExpression(QStringLiteral("\\nMachine ID: [0-9a-f]{64}\\n"))));
    QVERIFY(report.contains(QRegularExpression(QStringLiteral("\\n1: \\S+ \\d+x\\d+ @1x \\d+Hz \\(primary\\)\\n"))));
    for (const QString& secret : {kClipboardSecret, kCodeSecret, QStringLiteral("code-secret"), QDir::homePath()})
        QVERIFY2(!report.contains(secret), qPrintable(secret));

    // Report a Bug: the report on the clipboard again, and the support site's bug board with
    // the summary.
    setClipboardText(kClipboardSecret);
    QTRY_COMPARE(clipboardText(), kClipboardSecret);
    click(QPoint(frame.left() + 385, frame.top() + 166)); // Report a Bug
    QTRY_VERIFY_WITH_TIMEOUT(openedUrls().size() == 1, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(clipboardText().startsWith(QStringLiteral("quillora diagnostics\n")), 10000);
    const QUrl post(openedUrls().first());
    QCOMPARE(post.host(), QStringLiteral("support.bramblecove.com"));
    const QUrlQuery query(post);
    QCOMPARE(query.queryItemValue(QStringLiteral("createPost")), QStringLiteral("true"));
    QCOMPARE(query.queryItemValue(QStringLiteral("b")).size(), 24);
    const QJsonObject summary =
        QJsonDocument::fromJson(query.queryItemValue(QStringLiteral("metaData"), QUrl::FullyDecoded).toUtf8()).object();
    QCOMPARE(summary.keys(),
             (QStringList{"app", "arch", "channel", "gpu", "machine", "os", "permissions", "qt", "screens"}));
    QCOMPARE(summary.value("app").toString(), QStringLiteral("v1.3.3 (build 1875)"));
    const QString opened = QUrl::fromPercentEncoding(openedUrls().first().toUtf8());
    for (const QString& secret : {kClipboardSecret, kCodeSecret, QDir::homePath()})
        QVERIFY2(!opened.contains(secret), qPrintable(secret));
}

QTEST_MAIN(DiagnosticsEndToEnd)
#include "diagnostics_e2e_test.moc"
