// The settings store over a real settings file in the test's own configuration folder.
#include "core/HotkeyTable.h"
#include "core/SettingsManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMetaProperty>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QtConcurrent>

#include <limits>

#include <sys/stat.h>

// Runs SettingsManager against real QSettings storage and checks both sides of it: what the store
// returns and what ends up under each key. Two large tables drive most properties through Qt's
// meta-object system by name, one for reading and one for writing; the remaining tests call the
// store's methods directly. The settings are shared by the whole process and are cleared before
// each test function and each data row, so a test first puts its values in place and then creates
// the store. The last tests plant damaged files at the settings path and follow what becomes of
// them.
Q_DECLARE_METATYPE(QVariant)

namespace {

const QVariant kAbsent; // an invalid variant stands for a key that is not in the file

// Leaves the settings with this one key or with none. An invalid variant is not written, because
// setValue() would then create the key, and the rows for defaults need it to be missing.
void seed(const QString& key, const QVariant& stored)
{
    QSettings settings;
    settings.clear();
    if (stored.isValid())
        settings.setValue(key, stored);
}

// Reads past SettingsManager, so the raw value shows even where the store would clamp it: a stored
// 99 comes back as 99 here while captureDelaySeconds() gives 30. A missing key gives an invalid
// variant.
QVariant storedValue(const QString& key)
{
    return QSettings().value(key);
}

// Lets the data rows name a property as text. A misspelt name gives an invalid QMetaProperty,
// whose read() returns an invalid variant and whose write() returns false, so the row fails
// instead of passing unnoticed.
QMetaProperty propertyOf(const QObject& object, const char* name)
{
    const QMetaObject* meta = object.metaObject();
    return meta->property(meta->indexOfProperty(name));
}

// Values compare through their text, the form in which the settings file keeps them.
bool sameValue(const QVariant& actual, const QVariant& expected)
{
    // Tells a missing key from one that holds an empty text or 0, which would look the same once
    // converted.
    if (actual.isValid() != expected.isValid())
        return false;
    // The rows give enumerations as plain numbers, but the property returns its own enum type, so
    // both sides are compared as int.
    if (actual.metaType().flags() & QMetaType::IsEnumeration)
        return actual.toInt() == expected.toInt();
    // toString() gives an empty text for a list with several entries, so lists need a comparison
    // of their own.
    if (expected.typeId() == QMetaType::QStringList)
        return actual.toStringList() == expected.toStringList();
    // qFuzzyCompare is relative and useless around zero. Adding 1.0 to both sides makes it work
    // there and still tells 0 from 1e-9, a difference one of the write rows depends on.
    if (expected.typeId() == QMetaType::Double)
        return qFuzzyCompare(actual.toDouble() + 1.0, expected.toDouble() + 1.0);
    // A bool or number may come back typed or as the text from the file; true and "true" agree as
    // text. Two invalid variants also end here and are equal.
    return actual.toString() == expected.toString();
}

// Builds the expected path from the same standard location on each machine, so the rows hold no
// fixed home folder.
QString pictures(const QString& entry)
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)).absoluteFilePath(entry);
}

} // namespace

// Names every signal of an object in the order of emission.
class SignalRecorder : public QObject
{
    Q_OBJECT

public:
    QStringList names;

    // Connects through meta-methods, so a signal added to the class is recorded without a change
    // here. The slot takes no arguments and therefore fits signals of any signature.
    void listenTo(QObject* object)
    {
        const QMetaObject* meta = object->metaObject();
        const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("record()"));
        // Starting at methodOffset() leaves out what the object inherits, such as QObject's
        // destroyed() and objectNameChanged().
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            if (meta->method(i).methodType() == QMetaMethod::Signal)
                connect(object, meta->method(i), this, slot);
        }
    }

public slots:
    // sender() and senderSignalIndex() are only meaningful while a signal is being delivered to
    // this slot; called directly, sender() would be null.
    void record() { names << QString::fromLatin1(sender()->metaObject()->method(senderSignalIndex()).name()); }
};

// Each test builds its own SettingsManager on the stack, apart from the one for instance(). What
// one store leaves behind reaches the next through the settings alone, which is why init() empties
// them.
class SettingsTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and before each row of a data-driven one, so no
    // row sees keys left by the one before.
    void init() { QSettings().clear(); }

    void readAppliesDefaultAndReadRule_data();
    void readAppliesDefaultAndReadRule();
    void writeAppliesWriteRule_data();
    void writeAppliesWriteRule();
    void handWrittenFileWithWrongTypesReadsSafely();

    void hotkeysReadTheirKeysWithTableDefaults();
    void setHotkeyStoresAnyTextOnlyOnChange();
    void hotkeyDuplicateLabel_data();
    void hotkeyDuplicateLabel();
    void hotkeyTextsValidateAndDisplay_data();
    void hotkeyTextsValidateAndDisplay();

    void colorHistoryKeepsTenNewestFirst();
    void favoritesFollowTheirLimits();
    void toastsAreSuppressedUntilReset();

    void updateChannelIsPinnedOncePerBuild_data();
    void updateChannelIsPinnedOncePerBuild();
    void changelogIsUnseenOnlyAfterAnotherBuild_data();
    void changelogIsUnseenOnlyAfterAnotherBuild();

    void acceptLegalRecordsDateEveryTimeAndSignalsOnce();
    void startWithSystemIsInitialisedOnce();
    void resetToDefaultsKeepsPreservedKeysAndSignalsInOrder();
    void resetToDefaultsLeavesAbsentPreservedKeysAbsent();
    void constantsAndDerivedValues();
    void instanceIsOneStoreOwnedByTheApplication();
    void workerThreadsSeeTheLastWrittenCaptureSettings();
    void unreadableSettingsFilesAreKeptAside_data();
    void unreadableSettingsFilesAreKeptAside();
    void linesThatAreNoTextLoseOnlyThemselves_data();
    void linesThatAreNoTextLoseOnlyThemselves();
};

// Each row names a property, its key, the value put under the key and the value the store must
// return. The first block covers missing keys, where the default applies; the second covers stored
// values that the read rule passes through, clamps or replaces.
void SettingsTest::readAppliesDefaultAndReadRule_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QVariant>("expected");

    auto row = [](const char* name, const char* property, const char* key, const QVariant& stored,
                  const QVariant& expected) {
        QTest::newRow(name) << QString::fromLatin1(property) << QString::fromLatin1(key) << stored << expected;
    };
    // Defaults, one row per stored property.
    row("captureDelaySeconds default", "captureDelaySeconds", "capture/delaySeconds", kAbsent, 5);
    row("showCursorOnCaptures default", "showCursorOnCaptures", "capture/showCursor", kAbsent, false);
    row("ocrTextEditorPath default", "ocrTextEditorPath", "ocr/textEditorPath", kAbsent, QString());
    row("ocrOpenEditorAfterCopy default", "ocrOpenEditorAfterCopy", "ocr/openEditorAfterCopy", kAbsent, true);
    row("saveDirectory default", "saveDirectory", "capture/saveDirectory", kAbsent,
        pictures(QStringLiteral("quillora")));
    // A relative path is resolved against the home folder, not against the working directory of
    // the process.
    row("relative saveDirectory is in the home folder", "saveDirectory", "capture/saveDirectory",
        QStringLiteral("Captures/shots"), QDir::home().filePath(QStringLiteral("Captures/shots")));
    row("imageQuality default", "imageQuality", "capture/imageQuality", kAbsent, 90);
    row("captureStorageFormat default", "captureStorageFormat", "capture/storageFormat", kAbsent,
        QStringLiteral("webp"));
    row("captureStorageQuality default", "captureStorageQuality", "capture/storageQuality", kAbsent, 85);
    row("captureOriginalResolution default", "captureOriginalResolution", "capture/originalResolution", kAbsent, true);
    row("startWithSystem default", "startWithSystem", "system/startWithSystem", kAbsent, true);
    row("showMenuBarIcon default", "showMenuBarIcon", "system/showMenuBarIcon", kAbsent, true);
    row("undoStackLimit default", "undoStackLimit", "editor/undoStackLimit", kAbsent, 500);
    row("themeMode default", "themeMode", "appearance/themeMode", kAbsent, QStringLiteral("auto"));
    row("accentColor default", "accentColor", "appearance/accentColor", kAbsent, QString());
    row("uiScale default", "uiScale", "appearance/uiScale", kAbsent, 1.0);
    row("snapToEdges default", "snapToEdges", "editor/snapToEdges", kAbsent, true);
    row("showInnerHighlight default", "showInnerHighlight", "editor/showInnerHighlight", kAbsent, true);
    row("favoriteColors default", "favoriteColors", "colors/favorites", kAbsent, QStringList());
    row("colorHistory default", "colorHistory", "colors/history", kAbsent, QStringList());
    // The default is 1, Intelligence, and not the enum's zero, so a missing key and a text that is
    // no number read differently.
    row("reticleStyle default", "reticleStyle", "capture/reticleStyle", kAbsent, 1);
    row("previewFolderCorner default", "previewFolderCorner", "preview/folderCorner", kAbsent, 0);
    row("deleteBehavior default", "deleteBehavior", "history/deleteBehavior", kAbsent, 0);
    row("experimentalFeatures default", "experimentalFeatures", "features/experimentalFeatures", kAbsent, false);
    row("analyticsEnabled default", "analyticsEnabled", "analytics/enabled", kAbsent, true);
    row("rollingWindowDuration default", "rollingWindowDuration", "capture/rollingWindowDuration", kAbsent, 1.0);
    row("onboardingDontShowAgain default", "onboardingDontShowAgain", "onboarding/dontShowAgain", kAbsent, false);
    row("onboardingReferralSource default", "onboardingReferralSource", "onboarding/referralSource", kAbsent,
        QString());
    row("legalAccepted default", "legalAccepted", "legal/accepted", kAbsent, false);
    row("autoCheckUpdates default", "autoCheckUpdates", "updates/autoCheck", kAbsent, true);
    row("updateChannel default", "updateChannel", "updates/channel", kAbsent, QStringLiteral("stable"));
    row("exportTransparent default", "exportTransparent", "export/transparent", kAbsent, true);
    row("autofitPrefer100 default", "autofitPrefer100", "editor/autofitPrefer100", kAbsent, false);
    row("afterCaptureMode default", "afterCaptureMode", "capture/afterCaptureMode", kAbsent, QStringLiteral("preview"));
    row("afterCaptureCopy default", "afterCaptureCopy", "capture/afterCaptureCopy", kAbsent, false);
    row("ocrRemoveLineBreaks default", "ocrRemoveLineBreaks", "ocr/removeLineBreaks", kAbsent, false);
    row("codeHistoryEnabled default", "codeHistoryEnabled", "scanCodes/historyEnabled", kAbsent, true);
    row("performanceMode default", "performanceMode", "appearance/performanceMode", kAbsent, false);
    row("includeWindowShadows default", "includeWindowShadows", "capture/includeWindowShadows", kAbsent, true);
    row("includeCaptureUi default", "includeCaptureUi", "capture/includeCaptureUi", kAbsent, false);

    // Read rules, stored values out of range or of another type among them.
    row("delay 45 reads 30", "captureDelaySeconds", "capture/delaySeconds", 45, 30);
    // The delay is held to 1 to 30 on reading, so 0 gives 1 and 45 gives 30.
    row("delay 0 reads 1", "captureDelaySeconds", "capture/delaySeconds", 0, 1);
    // A text converts to 0 and is then clamped to 1. The default of 5 applies only when the key is
    // missing.
    row("delay text reads 1", "captureDelaySeconds", "capture/delaySeconds", QStringLiteral("abc"), 1);
    row("delay 12 reads 12", "captureDelaySeconds", "capture/delaySeconds", 12, 12);
    row("storage quality 150 reads 100", "captureStorageQuality", "capture/storageQuality", 150, 100);
    row("storage quality -4 reads 1", "captureStorageQuality", "capture/storageQuality", -4, 1);
    // Unlike the delay, a quality that is no number falls back to the default 85, while a number
    // out of range, such as -4, is clamped to 1.
    row("storage quality text reads 85", "captureStorageQuality", "capture/storageQuality", QStringLiteral("abc"), 85);
    row("storage format png", "captureStorageFormat", "capture/storageFormat", QStringLiteral("png"),
        QStringLiteral("png"));
    // Formats match by exact case; any of these unknown spellings reads as webp.
    row("storage format PNG reads webp", "captureStorageFormat", "capture/storageFormat", QStringLiteral("PNG"),
        QStringLiteral("webp"));
    row("storage format jpeg reads webp", "captureStorageFormat", "capture/storageFormat", QStringLiteral("jpeg"),
        QStringLiteral("webp"));
    // imageQuality passes 250 through, whereas captureStorageQuality would give 100. Code that
    // uses it has to expect values above 100.
    row("image quality is not clamped", "imageQuality", "capture/imageQuality", 250, 250);
    row("theme text is returned unchanged", "themeMode", "appearance/themeMode", QStringLiteral("purple"),
        QStringLiteral("purple"));
    row("after-capture text is returned unchanged", "afterCaptureMode", "capture/afterCaptureMode",
        QStringLiteral("print"), QStringLiteral("print"));
    // An enum number out of range gives the default style and is not clamped to the nearest one: 7
    // does not become 3.
    row("reticle 7 reads Intelligence", "reticleStyle", "capture/reticleStyle", 7, 1);
    row("reticle -1 reads Intelligence", "reticleStyle", "capture/reticleStyle", -1, 1);
    row("reticle 3 reads Rainbow", "reticleStyle", "capture/reticleStyle", 3, 3);
    row("corner 1 reads BottomRight", "previewFolderCorner", "preview/folderCorner", 1, 1);
    // Corners 2 and 3 are accepted but reduced to the two bottom ones: 2 reads as 0, BottomLeft,
    // and 3 as 1, BottomRight. Numbers outside, such as 4 and -1, read as 0.
    row("corner 2 reads BottomLeft", "previewFolderCorner", "preview/folderCorner", 2, 0);
    row("corner 3 reads BottomRight", "previewFolderCorner", "preview/folderCorner", 3, 1);
    row("corner 4 reads BottomLeft", "previewFolderCorner", "preview/folderCorner", 4, 0);
    row("corner -1 reads BottomLeft", "previewFolderCorner", "preview/folderCorner", -1, 0);
    row("delete behaviour 2 reads 2", "deleteBehavior", "history/deleteBehavior", 2, 2);
    // The valid behaviours end at 2, so 3 falls back to 0, asking every time, and not to the
    // neighbouring value.
    row("delete behaviour 3 reads AskEveryTime", "deleteBehavior", "history/deleteBehavior", 3, 0);
    row("channel beta", "updateChannel", "updates/channel", QStringLiteral("beta"), QStringLiteral("beta"));
    row("channel Beta reads stable", "updateChannel", "updates/channel", QStringLiteral("Beta"),
        QStringLiteral("stable"));
    row("channel nightly reads stable", "updateChannel", "updates/channel", QStringLiteral("nightly"),
        QStringLiteral("stable"));
    // The settings file holds text, so the word "false" has to read as false and not as a text
    // that is merely not empty.
    row("bool stored as false text", "snapToEdges", "editor/snapToEdges", QStringLiteral("false"), false);
    // Mended: values no setter can write, which would hurt their readers, read clamped.
    row("ui scale 0 reads 0.75", "uiScale", "appearance/uiScale", 0.0, 0.75);
    row("ui scale 9 reads 1.5", "uiScale", "appearance/uiScale", 9.0, 1.5);
    // The text converts to 0.0, which the clamp raises to 0.75; the default of 1.0 is not used.
    row("ui scale text reads 0.75", "uiScale", "appearance/uiScale", QStringLiteral("big"), 0.75);
    // NaN fails every ordered comparison and can slip through a plain clamp, so it has a row of
    // its own.
    row("ui scale nan reads 0.75", "uiScale", "appearance/uiScale", std::numeric_limits<double>::quiet_NaN(), 0.75);
    row("ui scale 1.25 reads 1.25", "uiScale", "appearance/uiScale", 1.25, 1.25);
    // Reading does not limit this duration, although the setter does: 1e9 and -3 come back as they
    // are stored.
    row("rolling window 1e9 reads as stored", "rollingWindowDuration", "capture/rollingWindowDuration", 1e9, 1e9);
    row("rolling window -3 reads as stored", "rollingWindowDuration", "capture/rollingWindowDuration", -3.0, -3.0);
    row("rolling window 2.5 reads 2.5", "rollingWindowDuration", "capture/rollingWindowDuration", 2.5, 2.5);
    // The undo limit has no range on reading, so negative numbers and 0 reach the caller.
    row("undo limit -5 reads -5", "undoStackLimit", "editor/undoStackLimit", -5, -5);
    row("undo limit 0 reads 0", "undoStackLimit", "editor/undoStackLimit", 0, 0);
    row("undo limit 9000 reads 9000", "undoStackLimit", "editor/undoStackLimit", 9000, 9000);
}

// The value is stored before the store is created, and the property is read through the
// meta-object, the same way QML bindings reach it.
void SettingsTest::readAppliesDefaultAndReadRule()
{
    QFETCH(QString, property);
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(QVariant, expected);

    seed(key, stored);
    SettingsManager store;
    const QVariant actual = propertyOf(store, property.toLatin1().constData()).read(&store);
    QVERIFY2(sameValue(actual, expected), qPrintable(actual.toString()));
}

// Each row holds the stored value before, the value written, the stored value after and whether
// the notify signal fires. In these rows a write that changes the stored value signals and one
// that leaves it alone stays silent. The setter compares with the value the store returns, not
// with the raw one under the key.
void SettingsTest::writeAppliesWriteRule_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("before"); // stored before the write
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<QVariant>("after"); // stored afterwards
    QTest::addColumn<bool>("signalled");

    auto row = [](const char* name, const char* property, const char* key, const QVariant& before,
                  const QVariant& written, const QVariant& after, bool signalled) {
        QTest::newRow(name) << QString::fromLatin1(property) << QString::fromLatin1(key) << before << written << after
                            << signalled;
    };
    // Writing the effective value changes nothing, the default included while the key is absent.
    row("bool default writes nothing", "snapToEdges", "editor/snapToEdges", kAbsent, true, kAbsent, false);
    row("bool change", "snapToEdges", "editor/snapToEdges", kAbsent, false, false, true);
    row("bool same stored value", "includeCaptureUi", "capture/includeCaptureUi", true, true, true, false);
    row("text default writes nothing", "afterCaptureMode", "capture/afterCaptureMode", kAbsent,
        QStringLiteral("preview"), kAbsent, false);
    // The setter takes any text for this property, unlike the theme and the storage format, which
    // drop spellings they don't know.
    row("any after-capture text", "afterCaptureMode", "capture/afterCaptureMode", kAbsent, QStringLiteral("edit"),
        QStringLiteral("edit"), true);
    row("text compares with case", "accentColor", "appearance/accentColor", QStringLiteral("Blue"),
        QStringLiteral("blue"), QStringLiteral("blue"), true);
    // The value is clamped before it is stored, so the file gets 1 and not 0.
    row("delay 0 stores 1", "captureDelaySeconds", "capture/delaySeconds", kAbsent, 0, 1, true);
    row("delay 45 stores 30", "captureDelaySeconds", "capture/delaySeconds", kAbsent, 45, 30, true);
    // The stored 99 reads as 30 and the written 45 is clamped to 30. The two are equal, so nothing
    // is written and the 99 stays in the file.
    row("delay 45 while 30 reads", "captureDelaySeconds", "capture/delaySeconds", 99, 45, 99, false);
    row("storage quality 0 stores 1", "captureStorageQuality", "capture/storageQuality", kAbsent, 0, 1, true);
    row("storage quality 101 stores 100", "captureStorageQuality", "capture/storageQuality", kAbsent, 101, 100, true);
    row("storage format png", "captureStorageFormat", "capture/storageFormat", kAbsent, QStringLiteral("png"),
        QStringLiteral("png"), true);
    // An unknown format is ignored: it neither replaces the stored one nor falls back to webp, as
    // it would on reading.
    row("storage format PNG ignored", "captureStorageFormat", "capture/storageFormat", kAbsent, QStringLiteral("PNG"),
        kAbsent, false);
    row("storage format jpeg ignored", "captureStorageFormat", "capture/storageFormat", QStringLiteral("png"),
        QStringLiteral("jpeg"), QStringLiteral("png"), false);
    row("theme dark", "themeMode", "appearance/themeMode", kAbsent, QStringLiteral("dark"), QStringLiteral("dark"),
        true);
    row("theme Dark ignored", "themeMode", "appearance/themeMode", kAbsent, QStringLiteral("Dark"), kAbsent, false);
    row("ui scale 3 stores 1.5", "uiScale", "appearance/uiScale", kAbsent, 3.0, 1.5, true);
    row("ui scale 0.5 stores 0.75", "uiScale", "appearance/uiScale", kAbsent, 0.5, 0.75, true);
    // 1.0005 differs from the default 1.0 by 0.0005, within the tolerance of 0.001, so small
    // slider jitter does not reach the file.
    row("ui scale within 0.001 ignored", "uiScale", "appearance/uiScale", kAbsent, 1.0005, kAbsent, false);
    // NaN equals nothing, so the setter must turn it into a number; the lower bound of 0.75 is
    // stored.
    row("ui scale nan stores 0.75", "uiScale", "appearance/uiScale", kAbsent, std::numeric_limits<double>::quiet_NaN(),
        0.75, true);
    // Writing keeps the duration within 0 to 5, though reading does not clamp it.
    row("rolling window -1 stores 0", "rollingWindowDuration", "capture/rollingWindowDuration", kAbsent, -1.0, 0.0,
        true);
    row("rolling window 8 stores 5", "rollingWindowDuration", "capture/rollingWindowDuration", kAbsent, 8.0, 5.0, true);
    // 1e-14 away from the default 1.0 counts as equal, so rounding noise causes no write and no
    // signal.
    row("rolling window fuzzy equal ignored", "rollingWindowDuration", "capture/rollingWindowDuration", kAbsent,
        1.0 + 1e-14, kAbsent, false);
    // Zero gets no such tolerance: a stored 0.0 and a written 1e-9 are different values.
    row("rolling window 0 then tiny differs", "rollingWindowDuration", "capture/rollingWindowDuration", 0.0, 1e-9, 1e-9,
        true);
    // The setter stores enum numbers as given; it is the read rule that turns this 7 back into 1.
    row("reticle 7 stored unchecked", "reticleStyle", "capture/reticleStyle", kAbsent, 7, 7, true);
    row("reticle Intelligence default", "reticleStyle", "capture/reticleStyle", kAbsent, 1, kAbsent, false);
    row("corner 3 stored unchecked", "previewFolderCorner", "preview/folderCorner", kAbsent, 3, 3, true);
    row("delete behaviour 2", "deleteBehavior", "history/deleteBehavior", kAbsent, 2, 2, true);
    row("channel beta", "updateChannel", "updates/channel", kAbsent, QStringLiteral("beta"), QStringLiteral("beta"),
        true);
    // Any channel other than the exact "beta" becomes "stable" before the comparison. Over a
    // stored "beta" that is a change; over a missing key, which already reads as stable, it is
    // none.
    row("channel Beta is stable", "updateChannel", "updates/channel", QStringLiteral("beta"), QStringLiteral("Beta"),
        QStringLiteral("stable"), true);
    row("channel nightly while stable", "updateChannel", "updates/channel", kAbsent, QStringLiteral("nightly"), kAbsent,
        false);
    row("image quality not clamped", "imageQuality", "capture/imageQuality", kAbsent, 250, 250, true);
    row("undo limit 2000", "undoStackLimit", "editor/undoStackLimit", kAbsent, 2000, 2000, true);
    row("undo limit -1 stores -1", "undoStackLimit", "editor/undoStackLimit", kAbsent, -1, -1, true);
    // The path is neither checked for existence nor cleaned up; blanks and quotation marks must
    // survive the trip through the settings.
    row("save directory any path", "saveDirectory", "capture/saveDirectory", kAbsent,
        QStringLiteral("/no/such \"dir\""), QStringLiteral("/no/such \"dir\""), true);
    // The default is computed from the pictures folder, and writing that very path still leaves
    // the key missing, so it is not frozen into the file.
    row("save directory default writes nothing", "saveDirectory", "capture/saveDirectory", kAbsent,
        pictures(QStringLiteral("quillora")), kAbsent, false);
    row("editor path", "ocrTextEditorPath", "ocr/textEditorPath", kAbsent, QStringLiteral("/usr/bin/gedit"),
        QStringLiteral("/usr/bin/gedit"), true);
    row("open editor after copy", "ocrOpenEditorAfterCopy", "ocr/openEditorAfterCopy", kAbsent, false, false, true);
    row("favourites list", "favoriteColors", "colors/favorites", kAbsent, QStringList{"#fff", "#000"},
        QStringList{"#fff", "#000"}, true);
    // Lists compare entry by entry in order, so the same two colours in the same order are no
    // change.
    row("favourites same list", "favoriteColors", "colors/favorites", QStringList{"#fff", "#000"},
        QStringList{"#fff", "#000"}, QStringList{"#fff", "#000"}, false);
}

// The spy is attached after the store is built and before the write, so it counts only what this
// one write sends.
void SettingsTest::writeAppliesWriteRule()
{
    QFETCH(QString, property);
    QFETCH(QString, key);
    QFETCH(QVariant, before);
    QFETCH(QVariant, written);
    QFETCH(QVariant, after);
    QFETCH(bool, signalled);

    seed(key, before);
    SettingsManager store;
    const QMetaProperty meta = propertyOf(store, property.toLatin1().constData());
    // The signal comes from the property's own declaration, so the row needs no signal name; a
    // property without a notify signal would fail here.
    QSignalSpy spy(&store, meta.notifySignal());
    // A true result means that the property is writable and the value could be converted. It does
    // not mean that the setter accepted the value, which the checks below find out.
    QVERIFY(meta.write(&store, written));

    // Exactly one signal on a change: a setter that notified twice would fail as well.
    QCOMPARE(spy.size(), signalled ? 1 : 0);
    const QVariant stored = storedValue(key);
    QVERIFY2(sameValue(stored, after), qPrintable(QStringLiteral("stored: ") + stored.toString()));
}

// Values seeded through QSettings can keep their C++ type within the process. Here the store gets
// the texts a user could type into the file, several of them of the wrong type for their key.
void SettingsTest::handWrittenFileWithWrongTypesReadsSafely()
{
    // A file of its own (another application name), written by hand before any settings
    // object of this process has read it.
    QCoreApplication::setApplicationName(QStringLiteral("handwritten"));
    const QString path = QSettings().fileName();
    // Nothing has been saved under this application name yet, so its folder may be missing and
    // open() would fail.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[capture]\n"
               "delaySeconds=soon\n"
               "storageQuality=1e3\n"
               "storageFormat=GIF\n"
               "rollingWindowDuration=1000000000\n"
               "reticleStyle=glass\n"
               "hotkey=Meta+Shift+5\n"
               "[appearance]\n"
               "uiScale=0\n"
               "[editor]\n"
               "undoStackLimit=-20\n"
               "snapToEdges=false\n"
               "[colors]\n"
               "history=#112233\n");
    // Closing flushes the buffer; the store must find the complete text on disk.
    file.close();

    SettingsManager store;
    QCOMPARE(store.captureDelaySeconds(), 1);
    // "1e3" is no whole number in the sense of toInt(), so the default 85 applies and not the
    // clamped 100.
    QCOMPARE(store.captureStorageQuality(), 85);
    QCOMPARE(store.captureStorageFormat(), QStringLiteral("webp"));
    QCOMPARE(store.rollingWindowDuration(), 1e9);
    QCOMPARE(store.reticleStyle(), SettingsManager::Simple); // a text that is no number reads as 0
    // The hotkey's key is capture/hotkey; this shows that the table's key and the file's section
    // and entry agree.
    QCOMPARE(store.hotkey(QStringLiteral("regionCapture")), QStringLiteral("Meta+Shift+5"));
    QCOMPARE(store.uiScale(), 0.75);
    QCOMPARE(store.undoStackLimit(), -20);
    QCOMPARE(store.snapToEdges(), false);
    QCOMPARE(store.colorHistory(), QStringList{QStringLiteral("#112233")});
    // The application name decides which file QSettings opens, and the tests that follow are to
    // use the one of this name.
    QCoreApplication::setApplicationName(QStringLiteral("quillora"));
}

// Only ocrCapture has a stored text; the other twelve must fall back to the table. The map, the
// single lookup and the default are checked against each other for each id.
void SettingsTest::hotkeysReadTheirKeysWithTableDefaults()
{
    QSettings().setValue(QStringLiteral("ocr/captureHotkey"), QStringLiteral("Ctrl+Alt+O"));
    SettingsManager store;
    const QVariantMap map = store.hotkeys();
    QCOMPARE(map.size(), 13);
    for (const HotkeyDef& def : allHotkeys()) {
        const QString expected =
            def.id == QLatin1String("ocrCapture") ? QStringLiteral("Ctrl+Alt+O") : def.defaultSequence;
        QCOMPARE(map.value(def.id).toString(), expected);
        QCOMPARE(store.hotkey(def.id), expected);
        // The default comes from the table even while another text is stored for the hotkey.
        QCOMPARE(store.hotkeyDefault(def.id), def.defaultSequence);
    }
    // An id in the wrong case or an unknown one gives an empty text and no warning that would stop
    // the caller.
    QCOMPARE(store.hotkey(QStringLiteral("RegionCapture")), QString());
    QCOMPARE(store.hotkeyDefault(QStringLiteral("nothing")), QString());

    const QVariantList definitions = store.hotkeyDefinitions();
    QCOMPARE(definitions.size(), 13);
    // The list keeps the table's order, in which compositeScreen is fifth.
    const QVariantMap composite = definitions.at(4).toMap();
    QCOMPARE(composite.value(QStringLiteral("id")).toString(), QStringLiteral("compositeScreen"));
    QCOMPARE(composite.value(QStringLiteral("label")).toString(), QStringLiteral("Composite screen"));
    QCOMPARE(composite.value(QStringLiteral("experimentalOnly")).toBool(), true);
    // Exactly id, label and experimentalOnly are handed out; a further field would have to be
    // added here on purpose.
    QCOMPARE(composite.size(), 3);
}

// Follows one hotkey through an unchanged, an unknown, an empty and a senseless text, counting
// both signals on the way.
void SettingsTest::setHotkeyStoresAnyTextOnlyOnChange()
{
    SettingsManager store;
    QSignalSpy all(&store, &SettingsManager::hotkeysChanged);
    QSignalSpy one(&store, &SettingsManager::hotkeyChanged);

    // Meta+Shift+W is already this hotkey's default, so there is nothing to store, and the key
    // stays missing.
    store.setHotkey(QStringLiteral("windowCapture"), QStringLiteral("Meta+Shift+W"));
    QCOMPARE(all.size(), 0);
    QVERIFY(!QSettings().contains(QStringLiteral("capture/windowHotkey")));

    // Must stand before the call that logs. It also makes the message required: the test fails if
    // the warning doesn't come.
    QTest::ignoreMessage(QtWarningMsg, "setHotkey: unknown id \"noSuchHotkey\"");
    store.setHotkey(QStringLiteral("noSuchHotkey"), QStringLiteral("Meta+K"));
    QCOMPARE(all.size(), 0);

    QTest::ignoreMessage(QtDebugMsg, "Hotkey \"windowCapture\" updated to: \"\"");
    // An empty text is a value of its own. It is stored, and afterwards the hotkey reads as empty
    // and not as its default.
    store.setHotkey(QStringLiteral("windowCapture"), QString());
    QCOMPARE(all.size(), 1);
    QCOMPARE(one.size(), 1);
    QCOMPARE(one.at(0), (QVariantList{QStringLiteral("windowCapture"), QString()}));
    QCOMPARE(store.hotkey(QStringLiteral("windowCapture")), QString());
    QCOMPARE(store.hotkeys().value(QStringLiteral("windowCapture")).toString(), QString());

    // The setter does not judge the text; a caller that wants only usable shortcuts has to ask
    // isValidHotkey() first.
    store.setHotkey(QStringLiteral("windowCapture"), QStringLiteral("not a hotkey"));
    QCOMPARE(store.hotkey(QStringLiteral("windowCapture")), QStringLiteral("not a hotkey"));
    QCOMPARE(one.size(), 2);
}

// Each row asks which other hotkey already holds a text; the answer is that hotkey's label, or an
// empty text for none. Defaults count as held, as well as stored texts.
void SettingsTest::hotkeyDuplicateLabel_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("label");
    // Stored for the test: ocrCapture "Meta+Shift+K" and scanCodes "Meta+Shift+K".
    QTest::newRow("another hotkey's default") << "ocrCapture" << "Meta+Shift+W" << "Window capture";
    // Letters match in either case.
    QTest::newRow("lower case matches") << "regionCapture" << "meta+shift+w" << "Window capture";
    // The texts are compared as they stand: the same modifiers in another order do not count as a
    // duplicate.
    QTest::newRow("other order does not") << "regionCapture" << "Shift+Meta+W" << "";
    QTest::newRow("itself is skipped") << "windowCapture" << "Meta+Shift+W" << "";
    // ocrCapture and scanCodes both hold this text, and ocrCapture comes first in the table.
    QTest::newRow("first of two in table order") << "regionCapture" << "Meta+Shift+K" << "OCR capture";
    // With ocrCapture itself skipped, the search goes on to scanCodes.
    QTest::newRow("first of two, skipping itself") << "ocrCapture" << "Meta+Shift+K" << "Scan codes (QR / barcode)";
    QTest::newRow("unknown id skips nothing") << "nothing" << "Meta+Shift+2" << "Region capture";
    // Hotkeys may be left empty, and an empty text must not be reported as a clash between them.
    QTest::newRow("empty value") << "regionCapture" << "" << "";
    QTest::newRow("no other holds it") << "regionCapture" << "Meta+Alt+Q" << "";
}

// The two keys are written before the store exists. They give ocrCapture and scanCodes the same
// text, which the rows about the table's order need.
void SettingsTest::hotkeyDuplicateLabel()
{
    QFETCH(QString, id);
    QFETCH(QString, value);
    QFETCH(QString, label);
    QSettings settings;
    settings.setValue(QStringLiteral("ocr/captureHotkey"), QStringLiteral("Meta+Shift+K"));
    settings.setValue(QStringLiteral("capture/scanCodesHotkey"), QStringLiteral("Meta+Shift+K"));
    SettingsManager store;
    QCOMPARE(store.hotkeyDuplicateLabel(id, value), label);
}

void SettingsTest::hotkeyTextsValidateAndDisplay_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("display");
    QTest::newRow("stored default") << "Meta+Shift+2" << true << "Meta+Shift+2";
    QTest::newRow("Cmd is the Super key") << "Cmd+Shift+4" << true << "Meta+Shift+4";
    QTest::newRow("Control stays") << "Ctrl+Alt+K" << true << "Ctrl+Alt+K";
    // The empty text is the one row that is not valid, though setHotkey() stores it.
    QTest::newRow("empty") << "" << false << "";
    // Only the recognised names lose their blanks: " Cmd " becomes "Meta" and " Ctrl" with its
    // blanks becomes "Ctrl", while " Shift " stays padded.
    QTest::newRow("padded names") << " Cmd + Shift + Ctrl " << true << "Meta+ Shift +Ctrl";
}

void SettingsTest::hotkeyTextsValidateAndDisplay()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, display);
    SettingsManager store;
    QCOMPARE(store.isValidHotkey(text), valid);
    QCOMPARE(store.hotkeyDisplayShortcut(text), display);
    // For these texts neither conflict query reports anything; the answer is an empty map or text,
    // not an error.
    QCOMPARE(store.knownHotkeyConflict(text), QVariantMap());
    QCOMPARE(store.knownConflictHint(text), QString());
}

// Walks the list past its limit of ten, then repeats an older colour, then two spellings of one
// colour, and at last the colour already in front.
void SettingsTest::colorHistoryKeepsTenNewestFirst()
{
    SettingsManager store;
    QSignalSpy changed(&store, &SettingsManager::colorHistoryChanged);
    // The number is written in decimal and padded to six digits, so the loop adds "#000000" to
    // "#000010". The eleventh colour pushes out "#000000".
    for (int i = 0; i < 11; ++i)
        store.addToColorHistory(QStringLiteral("#%1").arg(i, 6, 10, QLatin1Char('0')));
    QCOMPARE(changed.size(), 11);
    QStringList history = store.colorHistory();
    QCOMPARE(history.size(), 10);
    QCOMPARE(history.first(), QStringLiteral("#000010"));
    QCOMPARE(history.last(), QStringLiteral("#000001")); // the oldest went

    // A colour already in the list moves to the front instead of being added again, so the count
    // stays at ten.
    store.addToColorHistory(QStringLiteral("#000005"));
    history = store.colorHistory();
    QCOMPARE(history.size(), 10);
    QCOMPARE(history.first(), QStringLiteral("#000005"));
    QCOMPARE(history.count(QStringLiteral("#000005")), 1);

    // The comparison respects case, so both spellings are kept as separate entries.
    store.addToColorHistory(QStringLiteral("#00000A"));
    store.addToColorHistory(QStringLiteral("#00000a"));
    QCOMPARE(store.colorHistory().mid(0, 2), (QStringList{QStringLiteral("#00000a"), QStringLiteral("#00000A")}));

    changed.clear();
    store.addToColorHistory(QStringLiteral("#00000a")); // already first: the same list
    QCOMPARE(changed.size(), 0);
}

// Adding, toggling and setting follow different rules: adding puts a colour in front and stops at
// six, toggling appends without a limit, and setting takes the list as it is.
void SettingsTest::favoritesFollowTheirLimits()
{
    SettingsManager store;
    QSignalSpy changed(&store, &SettingsManager::favoriteColorsChanged);
    const QStringList six{"a", "b", "c", "d", "e", "f"};
    for (const QString& color : six)
        store.addFavoriteColor(color);
    QCOMPARE(store.favoriteColors(), (QStringList{"f", "e", "d", "c", "b", "a"}));

    // Forgets the signals of the six additions, so the three calls below must account for none.
    changed.clear();
    store.addFavoriteColor(QStringLiteral("g"));     // full
    store.addFavoriteColor(QStringLiteral("a"));     // present
    store.removeFavoriteColor(QStringLiteral("zz")); // absent
    QCOMPARE(changed.size(), 0);

    store.toggleFavoriteColor(QStringLiteral("g")); // appended whatever the count
    // Toggling puts the new colour at the end, while adding would have put it in front.
    QCOMPARE(store.favoriteColors().last(), QStringLiteral("g"));
    QCOMPARE(store.favoriteColors().size(), 7);
    QVERIFY(store.isFavoriteColor(QStringLiteral("g")));
    QVERIFY(!store.isFavoriteColor(QStringLiteral("G")));

    // The setter keeps duplicates, and removing "x" afterwards takes out both of them, not just
    // the first.
    store.setFavoriteColors({"x", "y", "x"});
    store.removeFavoriteColor(QStringLiteral("x"));
    QCOMPARE(store.favoriteColors(), QStringList{"y"});
    store.toggleFavoriteColor(QStringLiteral("y"));
    QCOMPARE(store.favoriteColors(), QStringList());
}

void SettingsTest::toastsAreSuppressedUntilReset()
{
    SettingsManager store;
    QVERIFY(!store.isToastSuppressed(QStringLiteral("copied")));
    store.suppressToast(QStringLiteral("copied"));
    // The slash makes this a nested group in QSettings, so a reset has to reach below the first
    // level.
    store.suppressToast(QStringLiteral("saved/twice"));
    QVERIFY(store.isToastSuppressed(QStringLiteral("copied")));
    QCOMPARE(QSettings().value(QStringLiteral("toasts/suppressed/copied")).toBool(), true);
    // A neighbour outside toasts/suppressed, to show that the reset removes that group and not the
    // whole of toasts.
    QSettings().setValue(QStringLiteral("toasts/unrelated"), 1);

    store.resetSuppressedToasts();
    QVERIFY(!store.isToastSuppressed(QStringLiteral("copied")));
    QVERIFY(!store.isToastSuppressed(QStringLiteral("saved/twice")));
    QVERIFY(QSettings().contains(QStringLiteral("toasts/unrelated")));
}

// The build under test is 1875. A chosen channel lasts only as long as the recorded build is the
// running one; with another build or none on record, the channel goes back to stable.
void SettingsTest::updateChannelIsPinnedOncePerBuild_data()
{
    QTest::addColumn<QVariant>("channel");
    QTest::addColumn<QVariant>("lastPinned");
    QTest::addColumn<QString>("channelAfter");
    QTest::newRow("fresh installation") << kAbsent << kAbsent << "stable";
    QTest::newRow("beta chosen in this build") << QVariant("beta") << QVariant("1875") << "beta";
    // The record says 1700 and the program is 1875, so the beta choice is dropped.
    QTest::newRow("beta from an older build") << QVariant("beta") << QVariant("1700") << "stable";
}

void SettingsTest::updateChannelIsPinnedOncePerBuild()
{
    QFETCH(QVariant, channel);
    QFETCH(QVariant, lastPinned);
    QFETCH(QString, channelAfter);
    QSettings settings;
    if (channel.isValid())
        settings.setValue(SettingsManager::UPDATE_CHANNEL_KEY, channel);
    if (lastPinned.isValid())
        settings.setValue(SettingsManager::LAST_PINNED_BUILD_KEY, lastPinned);

    SettingsManager store;
    QSignalSpy changed(&store, &SettingsManager::updateChannelChanged);
    store.pinUpdateChannelToBuild();
    // Pinning is silent even in the row that turns beta into stable, so whoever shows the channel
    // should read it after this call.
    QCOMPARE(changed.size(), 0);
    // Read from the settings and not through the store: on a fresh installation "stable" must
    // really be written, not merely be the default.
    QCOMPARE(settings.value(SettingsManager::UPDATE_CHANNEL_KEY).toString(), channelAfter);
    QCOMPARE(settings.value(SettingsManager::LAST_PINNED_BUILD_KEY).toString(), QStringLiteral("1875"));
    QCOMPARE(store.updateChannel(), channelAfter);
}

// A missing or an empty record means a first installation, where there is nothing new to announce.
// Only a record of another build makes the changelog unseen.
void SettingsTest::changelogIsUnseenOnlyAfterAnotherBuild_data()
{
    QTest::addColumn<QVariant>("lastSeen");
    QTest::addColumn<bool>("showVariable");
    QTest::addColumn<bool>("unseen");
    QTest::newRow("first installation") << kAbsent << false << false;
    QTest::newRow("empty record") << QVariant("") << false << false;
    QTest::newRow("this build") << QVariant("1875") << false << false;
    QTest::newRow("older build") << QVariant("1874") << false << true;
    QTest::newRow("forced by the environment") << QVariant("1875") << true << true;
}

void SettingsTest::changelogIsUnseenOnlyAfterAnotherBuild()
{
    QFETCH(QVariant, lastSeen);
    QFETCH(bool, showVariable);
    QFETCH(bool, unseen);
    if (lastSeen.isValid())
        QSettings().setValue(SettingsManager::CHANGELOG_LAST_SEEN_BUILD_KEY, lastSeen);
    // The variable counts as soon as it is set; even an empty value forces the answer.
    if (showVariable)
        qputenv("QUILLORA_SHOW_CHANGELOG", "");
    SettingsManager store;
    const bool answer = store.hasUnseenChangelog();
    // Removed before the comparison, because a failing QCOMPARE returns at once and would leave
    // the variable set for later rows.
    qunsetenv("QUILLORA_SHOW_CHANGELOG");
    QCOMPARE(answer, unseen);

    // Marking records the running build, after which every row must answer that nothing is unseen.
    store.markChangelogSeen();
    QCOMPARE(QSettings().value(SettingsManager::CHANGELOG_LAST_SEEN_BUILD_KEY).toString(), QStringLiteral("1875"));
    QVERIFY(!store.hasUnseenChangelog());
}

void SettingsTest::acceptLegalRecordsDateEveryTimeAndSignalsOnce()
{
    SettingsManager store;
    QSignalSpy accepted(&store, &SettingsManager::legalAcceptedChanged);
    store.acceptLegal();
    const QDateTime first =
        QDateTime::fromString(QSettings().value(QStringLiteral("legal/acceptedDate")).toString(), Qt::ISODate);
    QVERIFY(first.isValid());
    // The stored date is in UTC, so it does not depend on the time zone the terms were accepted
    // in.
    QCOMPARE(first.timeSpec(), Qt::UTC);
    // Both calls can fall within the same second and give equal dates; the planted text makes the
    // second write visible.
    QSettings().setValue(QStringLiteral("legal/acceptedDate"), QStringLiteral("earlier"));
    store.acceptLegal();
    QVERIFY(QSettings().value(QStringLiteral("legal/acceptedDate")).toString() != QLatin1String("earlier"));
    // The second call refreshes the date but changes nothing about the acceptance, so no signal
    // follows.
    QCOMPARE(accepted.size(), 1);
    QVERIFY(store.legalAccepted());
}

void SettingsTest::startWithSystemIsInitialisedOnce()
{
    SettingsManager store;
    QSignalSpy changed(&store, &SettingsManager::startWithSystemChanged);
    // True means that the preference was written just now. The value equals the default, and so no
    // signal is sent.
    QVERIFY(store.initializeStartWithSystemPreference());
    QCOMPARE(QSettings().value(QStringLiteral("system/startWithSystem")).toBool(), true);
    store.setStartWithSystem(false);
    // The key exists by now, so the call returns false and leaves the user's choice of false
    // alone.
    QVERIFY(!store.initializeStartWithSystemPreference());
    QVERIFY(!store.startWithSystem());
    QCOMPARE(changed.size(), 1); // only the explicit change
}

// Fills the settings with preserved and ordinary values first, then resets and compares three
// things: the full sequence of signals, the keys that remain and what the store returns
// afterwards.
void SettingsTest::resetToDefaultsKeepsPreservedKeysAndSignalsInOrder()
{
    SettingsManager store;
    store.setAnalyticsEnabled(false);
    store.setStartWithSystem(false);
    store.setHotkey(QStringLiteral("scanCodes"), QStringLiteral("Meta+K"));
    store.acceptLegal();
    store.suppressToast(QStringLiteral("copied"));
    store.setDebugFakeUpdate(true);
    store.setCaptureDelaySeconds(9);
    store.pinUpdateChannelToBuild();
    // Shares its group with a preserved key, so keeping all of analytics/ instead of the one entry
    // would be noticed.
    QSettings().setValue(QStringLiteral("analytics/firstLaunchObserved"), true);

    SignalRecorder recorder;
    // Attached after the preparations, so the list holds only what the reset sends.
    recorder.listenTo(&store);
    QSignalSpy hotkeyArguments(&store, &SettingsManager::hotkeyChanged);
    store.resetToDefaults();
    const QStringList order = recorder.names;

    // First the signal for all hotkeys, then one for each of the thirteen, then one for each reset
    // property, and settingsReset at the very end, when listeners can rely on the others having
    // been sent.
    QStringList expected{QStringLiteral("hotkeysChanged")};
    for (int i = 0; i < 13; ++i)
        expected << QStringLiteral("hotkeyChanged");
    // Signals come for untouched properties too, uiScale among them. analyticsEnabledChanged and
    // startWithSystemChanged are missing because those two keys are kept. A property added to the
    // reset needs its place in this list.
    expected << QStringList{"captureDelaySecondsChanged",
                            "showCursorOnCapturesChanged",
                            "saveDirectoryChanged",
                            "imageQualityChanged",
                            "captureStorageFormatChanged",
                            "captureStorageQualityChanged",
                            "captureOriginalResolutionChanged",
                            "showMenuBarIconChanged",
                            "undoStackLimitChanged",
                            "themeModeChanged",
                            "accentColorChanged",
                            "uiScaleChanged",
                            "snapToEdgesChanged",
                            "favoriteColorsChanged",
                            "colorHistoryChanged",
                            "reticleStyleChanged",
                            "previewFolderCornerChanged",
                            "deleteBehaviorChanged",
                            "experimentalFeaturesChanged",
                            "rollingWindowDurationChanged",
                            "showInnerHighlightChanged",
                            "exportTransparentChanged",
                            "autofitPrefer100Changed",
                            "afterCaptureModeChanged",
                            "afterCaptureCopyChanged",
                            "ocrRemoveLineBreaksChanged",
                            "codeHistoryEnabledChanged",
                            "performanceModeChanged",
                            "includeWindowShadowsChanged",
                            "includeCaptureUiChanged",
                            "autoCheckUpdatesChanged",
                            "updateChannelChanged",
                            "ocrTextEditorPathChanged",
                            "ocrOpenEditorAfterCopyChanged",
                            "onboardingReferralSourceChanged",
                            "debugFakeUpdateChanged",
                            "legalAcceptedChanged",
                            "onboardingDontShowAgainChanged",
                            "settingsReset"};
    QCOMPARE(order, expected);
    QCOMPARE(hotkeyArguments.size(), 13);
    // Index 6 is scanCodes in the table; the signal carries the default it returned to, not the
    // old "Meta+K".
    QCOMPARE(hotkeyArguments.at(6), (QVariantList{QStringLiteral("scanCodes"), QStringLiteral("Meta+Shift+B")}));

    QSettings settings;
    // Exactly the two preserved keys are left. The legal record, the pinned build and the
    // suppressed toast are all gone.
    QCOMPARE(settings.allKeys(),
             (QStringList{QStringLiteral("analytics/enabled"), QStringLiteral("system/startWithSystem")}));
    QVERIFY(!store.analyticsEnabled());
    QVERIFY(!store.startWithSystem());
    QCOMPARE(store.hotkey(QStringLiteral("scanCodes")), QStringLiteral("Meta+Shift+B"));
    QVERIFY(!store.legalAccepted());
    QVERIFY(!store.isToastSuppressed(QStringLiteral("copied")));
    QVERIFY(!store.debugFakeUpdate());
    QCOMPARE(store.captureDelaySeconds(), 5);
}

// The reset must not turn a default into a stored value: a preserved key that was missing before
// is missing afterwards, and the two properties still read as true.
void SettingsTest::resetToDefaultsLeavesAbsentPreservedKeysAbsent()
{
    SettingsManager store;
    store.setSnapToEdges(false);
    QSignalSpy analytics(&store, &SettingsManager::analyticsEnabledChanged);
    QSignalSpy login(&store, &SettingsManager::startWithSystemChanged);
    QTest::ignoreMessage(QtDebugMsg, "Settings reset to defaults");
    store.resetToDefaults();
    QCOMPARE(QSettings().allKeys(), QStringList());
    QVERIFY(store.analyticsEnabled());
    QVERIFY(store.startWithSystem());
    QCOMPARE(analytics.size(), 0);
    QCOMPARE(login.size(), 0);
}

void SettingsTest::constantsAndDerivedValues()
{
    SettingsManager store;
    QCOMPARE(store.displayVersion(), QStringLiteral("v1.3.3 (build 1875)"));
    QCOMPARE(store.isPrereleaseBuild(), false);
    QCOMPARE(store.reticleStyleNames(), (QStringList{"Simple", "Intelligence", "Glass", "Rainbow"}));
    QCOMPARE(store.saveDirectoryUrl(), QUrl::fromLocalFile(pictures(QStringLiteral("quillora"))));
    QCOMPARE(store.minCaptureDelaySeconds(), 1);
    QCOMPARE(store.maxCaptureDelaySeconds(), 30);
    QCOMPARE(store.property("channelBeta").toString(), QStringLiteral("beta"));
    QCOMPARE(store.property("afterCaptureCopyMode").toString(), QStringLiteral("copy"));

    // The same store is asked after each change of the environment, so the level has to be looked
    // up on every call. Unset and empty both give INFO; other texts come back in capitals without
    // being checked, "verbose" as "VERBOSE".
    qunsetenv("QUILLORA_LOG_LEVEL");
    QCOMPARE(store.logLevel(), QStringLiteral("INFO"));
    qputenv("QUILLORA_LOG_LEVEL", "");
    QCOMPARE(store.logLevel(), QStringLiteral("INFO"));
    qputenv("QUILLORA_LOG_LEVEL", "debug");
    QCOMPARE(store.logLevel(), QStringLiteral("DEBUG"));
    qputenv("QUILLORA_LOG_LEVEL", "verbose");
    QCOMPARE(store.logLevel(), QStringLiteral("VERBOSE"));
    qunsetenv("QUILLORA_LOG_LEVEL");

    QSignalSpy fake(&store, &SettingsManager::debugFakeUpdateChanged);
    store.setDebugFakeUpdate(true);
    // The second call repeats the value, so the spy still counts one signal.
    store.setDebugFakeUpdate(true);
    QCOMPARE(fake.size(), 1);
    QVERIFY(!QSettings().contains(QStringLiteral("debugFakeUpdate")));
    QCOMPARE(QSettings().allKeys(), QStringList());
    // The flag lives in the one object: it is not stored, and a second store starts without it.
    QVERIFY(!SettingsManager().debugFakeUpdate());
}

void SettingsTest::instanceIsOneStoreOwnedByTheApplication()
{
    SettingsManager* store = SettingsManager::instance();
    QVERIFY(store);
    QCOMPARE(SettingsManager::instance(), store);
    QCOMPARE(store->parent(), QCoreApplication::instance());
    // Both ways to the store must end at the same object, or two parts of the program would miss
    // each other's change signals.
    QCOMPARE(SettingsManagerForeign::create(nullptr, nullptr), store);
}

void SettingsTest::workerThreadsSeeTheLastWrittenCaptureSettings()
{
    SettingsManager store;
    // Readers on the pool while the GUI thread keeps writing: every read is a whole value.
    QFuture<int> readers = QtConcurrent::run([&store] {
        int reads = 0;
        // The sum only gives the reads a use; what matters is that they overlap with the writes
        // below.
        for (int i = 0; i < 2000; ++i)
            reads += store.includeCaptureUi() || !store.includeWindowShadows() ? 1 : 0;
        return reads;
    });
    for (int i = 0; i < 200; ++i) {
        // The two flags swap on each round. The last one, i = 199, leaves them at false and true,
        // so the final pair of writes below changes both.
        store.setIncludeCaptureUi(i % 2 == 0);
        store.setIncludeWindowShadows(i % 2 == 1);
    }
    // The reader holds a reference to the store on this stack, so it has to end before the method
    // does.
    readers.waitForFinished();

    store.setIncludeCaptureUi(true);
    store.setIncludeWindowShadows(false);
    // Started after the last writes: a worker that saw stale values would return the pair from the
    // loop, false and true.
    const auto seen = QtConcurrent::run([&store] {
        return std::pair{store.includeCaptureUi(), store.includeWindowShadows()};
    }).result();
    QCOMPARE(seen, std::pair(true, false));
}

void SettingsTest::unreadableSettingsFilesAreKeptAside_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("folder") << "folder";
    QTest::newRow("UTF-16 text") << "utf16";
    QTest::newRow("binary garbage") << "garbage";
    QTest::newRow("larger than 1 MB") << "large";
}

// A settings file that cannot be read is moved aside under a name of its own, never read into a
// stop nor overwritten; the store starts from the defaults.
void SettingsTest::unreadableSettingsFilesAreKeptAside()
{
    const QuilloraTest::AllowedWarnings keptAside{"is no (settings text|regular file); it was kept as",
                                                  "lines that are no text; they were left out",
                                                  "is larger than 1 MB; it was kept as"};
    QFETCH(QString, kind);
    const QString path = QSettings().fileName();
    // The settings are emptied and the file is removed, so that the path is free for whatever this
    // row puts there.
    QSettings().clear();
    QFile::remove(path);
    const QByteArray native = QFile::encodeName(path);
    QByteArray content;
    if (kind == QLatin1String("fifo")) {
        // Opening a FIFO for reading blocks until someone writes to it. A store that opened the
        // path without looking at its type would hang here.
        QCOMPARE(::mkfifo(native.constData(), 0600), 0);
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else {
        // Readable settings with accepted=true. Should the store take them from a file it is meant
        // to refuse, legalAccepted() would no longer be false below.
        const QString text = QStringLiteral("[legal]\naccepted=true\n");
        if (kind == QLatin1String("utf16"))
            content = QByteArray("\xff\xfe") + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        else if (kind == QLatin1String("large"))
            content = text.toUtf8() + QByteArray("[capture]\ndelaySeconds=3\n") + QByteArray((2 << 20), ';');
        else
            content = QByteArray("\x89\x00\xc3\x28 not settings \xff", 18);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    {
        SettingsManager store;
        QCOMPARE(store.captureDelaySeconds(), 5);
        QCOMPARE(store.legalAccepted(), false);
        QVERIFY(!store.readNotice().isEmpty());
    }
    const QFileInfo info(path);
    // The original place is now empty or holds a regular file; the FIFO or folder must no longer
    // be there.
    QVERIFY(!info.exists() || info.isFile());
    // QDir::System is needed to list a FIFO, which AllEntries alone leaves out.
    const QStringList aside = QFileInfo(path).dir().entryList(
        {QFileInfo(path).fileName() + QStringLiteral(".unreadable-*")}, QDir::AllEntries | QDir::System);
    QCOMPARE(aside.size(), 1);
    QVERIFY(QFileInfo(QFileInfo(path).dir().filePath(aside.first())).exists());
    // Stays empty for the FIFO and the folder, which have no bytes to compare. For the rest, the
    // file kept aside must be the original, byte for byte.
    if (!content.isEmpty()) {
        QFile kept(QFileInfo(path).dir().filePath(aside.first()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), content);
    }
    // remove() handles a file or FIFO and removeRecursively() a folder. One of them has to clear
    // the entry, as the next row expects to find exactly one.
    QFileInfo(path).dir().remove(aside.first());
    QDir(QFileInfo(path).dir().filePath(aside.first())).removeRecursively();
}

void SettingsTest::linesThatAreNoTextLoseOnlyThemselves_data()
{
    QTest::addColumn<QByteArray>("badLine");
    QTest::newRow("a Latin-1 byte") << QByteArray("textEditorPath=/opt/caf\xe9/edit");
    // The length is given because the constructor would otherwise stop at the NUL byte.
    QTest::newRow("a NUL byte") << QByteArray("textEditorPath=/opt/e\0dit", 26);
    // The first two bytes of a three-byte sequence, with the line ending where the third should
    // be.
    QTest::newRow("a cut UTF-8 sequence") << QByteArray("textEditorPath=/opt/\xe2\x82");
}

// One line that is no text costs that line alone: the accepted terms and every other setting
// stay, the file as it was is kept aside, and the user is told.
void SettingsTest::linesThatAreNoTextLoseOnlyThemselves()
{
    const QuilloraTest::AllowedWarnings dropped{"had 1 lines that are no text; they were left out"};
    QFETCH(QByteArray, badLine);
    const QString path = QSettings().fileName();
    QSettings().clear();
    QFile::remove(path);
    // The bad line stands in the middle, with a good one after it in the same section. All three
    // good values differ from their defaults (false, 5 and true), so they can only have come from
    // the file.
    const QByteArray content = QByteArray("[legal]\naccepted=true\n[capture]\ndelaySeconds=3\n[ocr]\n") + badLine
                               + QByteArray("\nopenEditorAfterCopy=false\n");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    {
        SettingsManager store;
        QVERIFY(store.legalAccepted());
        QCOMPARE(store.captureDelaySeconds(), 3);
        QVERIFY(!store.ocrOpenEditorAfterCopy());
        QVERIFY(store.readNotice().contains(QStringLiteral("Some of your settings could not be read")));
    }
    const QStringList aside =
        QFileInfo(path).dir().entryList({QFileInfo(path).fileName() + QStringLiteral(".unreadable-*")}, QDir::Files);
    QCOMPARE(aside.size(), 1);
    QFile kept(QFileInfo(path).dir().filePath(aside.first()));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The copy still contains the bad line, so nothing the user wrote is lost.
    QCOMPARE(kept.readAll(), content);
    // Taken away so that the next row again finds a single file kept aside.
    kept.remove();
    // Read again, the file is text throughout: nothing more is set aside and nothing is said.
    SettingsManager again;
    QVERIFY(again.readNotice().isEmpty());
    QVERIFY(again.legalAccepted());
}

QTEST_GUILESS_MAIN(SettingsTest)
#include "settings_test.moc"
