// Stands in front of the executable for the error scan's own tests: prints one message of the
// kind $QUILLORA_PROBE_KIND names through Qt's message output, as the program would (so in the
// format the test's message pattern gives), then becomes $QUILLORA_WRAPPED_EXECUTABLE with the
// arguments it was given.
//
// The kinds: warn-line and error-line (a WARN and an ERROR log line), qt-warning (a process object
// destroyed with its process running), qt-critical, qml-warning (an image that cannot be
// opened), component-not-ready (a component made from a file that does not parse).
#include "core/Logger.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QString>

#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

const char* const kProbeText = "a fault the error scan must report";

void createFromQml(const QByteArray& qml)
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(qml, QUrl(QStringLiteral("file:///error-scan-probe.qml")));
    std::unique_ptr<QObject> object(component.create());
}

bool print(const QByteArray& kind)
{
    if (kind == "warn-line")
        Logger::write(Logger::Warn, QStringLiteral("Probe"), QString::fromLatin1(kProbeText));
    else if (kind == "error-line")
        Logger::write(Logger::Error, QStringLiteral("Probe"), QString::fromLatin1(kProbeText));
    else if (kind == "qt-critical")
        qCritical("%s", kProbeText);
    else if (kind == "qt-warning") {
        QProcess running;
        running.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        if (!running.waitForStarted())
            return false;
    } else if (kind == "qml-warning")
        createFromQml("import QtQuick\nImage { source: \"file:///error-scan-probe-missing.png\" }\n");
    else if (kind == "component-not-ready")
        createFromQml("import QtQuick\nItem { width: }\n");
    else
        return false;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QByteArray wrapped = qgetenv("QUILLORA_WRAPPED_EXECUTABLE");
    const QByteArray kind = qgetenv("QUILLORA_PROBE_KIND");
    if (wrapped.isEmpty() || kind.isEmpty()) {
        std::fprintf(stderr,
                     "usage: QUILLORA_PROBE_KIND=KIND QUILLORA_WRAPPED_EXECUTABLE=PROGRAM error_scan_probe [ARG...]\n");
        return 2;
    }
    {
        // Drawn nowhere: the program after it gets the display as it was given.
        const bool hadPlatform = qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        qputenv("QT_QPA_PLATFORM", "offscreen");
        int applicationArgc = 1;
        QGuiApplication application(applicationArgc, argv);
        const bool printed = print(kind);
        if (hadPlatform)
            qputenv("QT_QPA_PLATFORM", platform);
        else
            qunsetenv("QT_QPA_PLATFORM");
        if (!printed) {
            std::fprintf(stderr, "error_scan_probe: unknown kind %s\n", kind.constData());
            return 2;
        }
    }
    std::fflush(nullptr);
    std::vector<char*> arguments{wrapped.data()};
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    arguments.push_back(nullptr);
    ::execv(wrapped.constData(), arguments.data());
    std::perror("error_scan_probe: exec");
    return 1;
}
