/*
 * Compares the member names that the interface module's QML and JavaScript use on each listed
 * service with the names that service's meta-object offers. The source files are read as text and
 * searched with one pattern per service, so neither a QML engine nor an instance of a service is
 * made. Each name found goes through membersOf(), and those not found are collected and reported
 * together at the end. Two lower bounds, on files read and on names reached, keep the test from
 * passing because it looked at nothing.
 */
#include "app/CaptureInitializer.h"
#include "app/HotkeyRegistrationStatus.h"
#include "capture/CaptureLifecycle.h"
#include "core/SettingsManager.h"
#include "diagnostics/DiagnosticsService.h"
#include "document/DocumentManager.h"
#include "history/CaptureHistoryModel.h"
#include "history/CodeHistoryModel.h"
#include "platform/PlatformApplication.h"
#include "platform/PlatformCapture.h"
#include "platform/PlatformDesktop.h"
#include "platform/PlatformHotkeys.h"
#include "platform/PlatformPermissions.h"
#include "platform/PlatformWindows.h"
#include "platform/linux/LinuxAbsentFeatures.h"
#include "recognition/BarcodeService.h"
#include "recognition/CodeScanSession.h"
#include "recognition/OcrService.h"
#include "services/AnalyticsService.h"
#include "services/AppUpdater.h"
#include "services/ChangelogService.h"
#include "services/RemoteFileCache.h"
#include "services/UpdatePrompt.h"
#include "windows/WindowManager.h"

#include <QDirIterator>
#include <QFile>
#include <QMetaEnum>
#include <QMetaObject>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

// Every member of a service that the interface module reaches (a method it calls, a property
// it reads, an enum key) exists on the C++ object the application gives it under that name. A
// missing method is a TypeError the moment the interface calls it; a missing property or key
// reads as undefined without a word.
class ServiceContractTest : public QObject
{
    Q_OBJECT

private:
    // One row of the service table. Both spellings are needed because the sources are searched for
    // the class name as well as for the older context name.
    struct Service
    {
        const QMetaObject* object; // what the application gives the interface
        const char* contextName;   // the context property it was reached through before it was
                                   // a singleton named after its class
    };

    // Every name a meta-object answers to: methods, signals and slots, properties, enum keys.
    static QSet<QString> membersOf(const QMetaObject* object)
    {
        // One flat set is enough, since the sources write a method, a property and an enum key
        // alike, as `Service.name`. The loops count from 0 and not from the class's own offset, so
        // inherited members such as QObject's objectName are included.
        QSet<QString> names;
        for (int i = 0; i < object->methodCount(); ++i)
            names.insert(QString::fromLatin1(object->method(i).name()));
        for (int i = 0; i < object->propertyCount(); ++i)
            names.insert(QString::fromLatin1(object->property(i).name()));
        for (int i = 0; i < object->enumeratorCount(); ++i) {
            // The enum's own name goes in beside its keys, so both `Service.Key` and the first
            // part of `Service.Enum.Key` are found.
            const QMetaEnum enumerator = object->enumerator(i);
            names.insert(QString::fromLatin1(enumerator.name()));
            for (int k = 0; k < enumerator.keyCount(); ++k)
                names.insert(QString::fromLatin1(enumerator.key(k)));
        }
        return names;
    }

    // The module's own QML and JavaScript, tests left out, comments removed.
    static QList<QPair<QString, QString>> moduleSources()
    {
        const QString root = QStringLiteral(QUILLORA_SOURCE_DIR "/qt/qml/com/bramblecove/components");
        static const QRegularExpression comment(QStringLiteral("(^|[^:\"'])//[^\\n]*"));
        QList<QPair<QString, QString>> sources;
        QDirIterator files(root, {QStringLiteral("*.qml"), QStringLiteral("*.js"), QStringLiteral("*.mjs")},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            if (path.contains(QLatin1String("/tests/")))
                continue;
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            QString text = QString::fromUtf8(file.readAll());
            text.replace(comment, QStringLiteral("\\1"));
            // The path is stored relative to the root for a short report: with the root
            // "/src/components", "/src/components/ui/A.qml" becomes "ui/A.qml". The 1 skips the
            // slash.
            sources.append({path.mid(root.size() + 1), text});
        }
        return sources;
    }

private slots:
    void everyServiceMemberTheInterfaceReachesExists()
    {
        // A service is checked only if it has a row here, so a new one given to the interface
        // needs its own row.
        const Service services[] = {
            {&WindowManager::staticMetaObject, "windowManager"},
            {&PlatformCapture::staticMetaObject, "platformCapture"},
            {&PlatformWindows::staticMetaObject, "platformWindows"},
            {&PlatformHotkeys::staticMetaObject, "platformHotkeys"},
            {&PlatformPermissions::staticMetaObject, "platformPermissions"},
            {&PlatformDesktop::staticMetaObject, "platformDesktop"},
            {&PlatformApplication::staticMetaObject, "platformApplication"},
            {&LinuxAbsentFeatures::staticMetaObject, "linuxAbsentFeatures"},
            {&DocumentManager::staticMetaObject, "documentManager"},
            {&AnalyticsService::staticMetaObject, "analytics"},
            {&CaptureHistoryModel::staticMetaObject, "captureHistoryModel"},
            {&CodeHistoryModel::staticMetaObject, "codeHistoryModel"},
            {&HotkeyRegistrationStatus::staticMetaObject, "hotkeyStatus"},
            {&OcrService::staticMetaObject, "ocrService"},
            {&BarcodeService::staticMetaObject, "barcodeService"},
            {&CodeScanSession::staticMetaObject, "codeScanSession"},
            {&CaptureLifecycle::staticMetaObject, "captureLifecycle"},
            {&CaptureInitializer::staticMetaObject, "captureInitializer"},
            {&SettingsManager::staticMetaObject, "settingsManager"},
            {&AppUpdater::staticMetaObject, "appUpdater"},
            {&UpdatePrompt::staticMetaObject, "updatePrompt"},
            {&ChangelogService::staticMetaObject, "changelogService"},
            {&RemoteFileCache::staticMetaObject, "remoteFileCache"},
            {&DiagnosticsService::staticMetaObject, "diagnosticsService"},
        };
        const QList<QPair<QString, QString>> sources = moduleSources();
        // With a wrong source directory the list would be empty and no member could be missing;
        // this bound turns that case into a failure.
        QVERIFY(sources.size() > 50);

        QStringList missing;
        int reached = 0;
        for (const Service& service : services) {
            const QString className = QString::fromLatin1(service.object->className());
            const QString contextName = QString::fromLatin1(service.contextName);
            const QSet<QString> members = membersOf(service.object);
            // `WindowManager.x`, `windowManager?.x`, a property holding it (`_windowManager.x`),
            // and a helper that calls it by name (`callWindowManager("x")`).
            const QRegularExpression access(
                QStringLiteral("(?<![\\w.])_?(?:%1|%2)\\s*\\??\\.\\s*([A-Za-z_]\\w*)|\\bcall%1\\(\\s*\"(\\w+)\"")
                    .arg(className, contextName));
            // Kept per service: a member used in many files is looked up and reported once, with
            // the first file that uses it, while the same name on another service is checked anew.
            QSet<QString> seen;
            for (const auto& [file, text] : sources) {
                for (const QRegularExpressionMatch& match : access.globalMatch(text)) {
                    // The pattern has two alternatives and one match fills one group:
                    // `_windowManager?.hide` puts "hide" in group 1, `callWindowManager("hide")`
                    // puts it in group 2.
                    const QString member = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
                    if (seen.contains(member))
                        continue;
                    seen.insert(member);
                    ++reached;
                    if (members.contains(member))
                        continue;
                    const QString fault = QStringLiteral("%1.%2 (%3) does not exist").arg(className, member, file);
                    // A listed known fault is logged and does not fail the test; the lookup goes
                    // by the whole message, so class, member and file all count.
                    if (const KnownFault* known = QuilloraTest::knownFault(fault))
                        qInfo("known fault, mended by %s: %s", known->mendedBy, qPrintable(fault));
                    else
                        missing.append(fault);
                }
            }
        }
        // Guards the pattern as the file count guards the directory: if it stopped matching,
        // `missing` would be empty for the wrong reason.
        QVERIFY(reached > 30);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
    }
};

// Static meta-objects can be read without a window system, so a core application is enough.
QTEST_GUILESS_MAIN(ServiceContractTest)
#include "service_contract_test.moc"
