/*
 * Keeps the application's settings in one QSettings file and offers them as typed properties with
 * change signals. Before QSettings opens the file, it is checked and, where needed, cleaned or
 * moved aside, and a notice for the user is left in m_readNotice. Reads and writes then go through
 * readValue, contains and writeValue, which lock m_mutex for a single access. Most setters pass
 * through store, which writes and signals when the value differs from what the getter returns.
 * Signals are emitted after the lock is released, so a slot can read the settings again. Defaults
 * are not written to the file: they are the fallbacks the getters pass.
 */
#include "core/SettingsManager.h"

#include "core/BuildInfo.h"
#include "core/HotkeyTable.h"
#include "core/Logger.h"
#include "core/UserFileGuard.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJSEngine>
#include <QKeySequence>
#include <QMetaEnum>
#include <QMutexLocker>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>

#include <atomic>
#include <cmath>

const QString SettingsManager::DEFAULT_THEME_MODE = QStringLiteral("auto");
const QString SettingsManager::CHANNEL_STABLE = QStringLiteral("stable");
const QString SettingsManager::CHANNEL_BETA = QStringLiteral("beta");
// The same text as Key::updateChannel. pinUpdateChannelToBuild writes through this constant and
// updateChannel() reads through the other, so the two must stay equal.
const QString SettingsManager::UPDATE_CHANNEL_KEY = QStringLiteral("updates/channel");
const QString SettingsManager::LAST_PINNED_BUILD_KEY = QStringLiteral("updates/lastPinnedBuild");
const QString SettingsManager::CHANGELOG_LAST_SEEN_BUILD_KEY = QStringLiteral("changelog/lastSeenBuild");

SettingsManager* SettingsManager::s_instance = nullptr;

namespace {

namespace Key {
// These texts are the names in the user's file, with the part before the slash as the group.
// Changing one makes the stored value unreachable, and the property falls back to its default.
constexpr auto captureDelaySeconds = "capture/delaySeconds";
constexpr auto showCursorOnCaptures = "capture/showCursor";
constexpr auto ocrTextEditorPath = "ocr/textEditorPath";
constexpr auto ocrOpenEditorAfterCopy = "ocr/openEditorAfterCopy";
constexpr auto saveDirectory = "capture/saveDirectory";
constexpr auto imageQuality = "capture/imageQuality";
constexpr auto captureStorageFormat = "capture/storageFormat";
constexpr auto captureStorageQuality = "capture/storageQuality";
constexpr auto captureOriginalResolution = "capture/originalResolution";
constexpr auto startWithSystem = "system/startWithSystem";
constexpr auto showMenuBarIcon = "system/showMenuBarIcon";
constexpr auto undoStackLimit = "editor/undoStackLimit";
constexpr auto themeMode = "appearance/themeMode";
constexpr auto accentColor = "appearance/accentColor";
constexpr auto uiScale = "appearance/uiScale";
constexpr auto snapToEdges = "editor/snapToEdges";
constexpr auto showInnerHighlight = "editor/showInnerHighlight";
constexpr auto favoriteColors = "colors/favorites";
constexpr auto colorHistory = "colors/history";
constexpr auto reticleStyle = "capture/reticleStyle";
constexpr auto previewFolderCorner = "preview/folderCorner";
constexpr auto deleteBehavior = "history/deleteBehavior";
constexpr auto experimentalFeatures = "features/experimentalFeatures";
constexpr auto analyticsEnabled = "analytics/enabled";
constexpr auto rollingWindowDuration = "capture/rollingWindowDuration";
constexpr auto onboardingDontShowAgain = "onboarding/dontShowAgain";
constexpr auto onboardingReferralSource = "onboarding/referralSource";
constexpr auto legalAccepted = "legal/accepted";
constexpr auto autoCheckUpdates = "updates/autoCheck";
constexpr auto updateChannel = "updates/channel";
constexpr auto exportTransparent = "export/transparent";
constexpr auto autofitPrefer100 = "editor/autofitPrefer100";
constexpr auto afterCaptureMode = "capture/afterCaptureMode";
constexpr auto afterCaptureCopy = "capture/afterCaptureCopy";
constexpr auto ocrRemoveLineBreaks = "ocr/removeLineBreaks";
constexpr auto codeHistoryEnabled = "scanCodes/historyEnabled";
constexpr auto performanceMode = "appearance/performanceMode";
constexpr auto includeWindowShadows = "capture/includeWindowShadows";
constexpr auto includeCaptureUi = "capture/includeCaptureUi";
constexpr auto legalAcceptedDate = "legal/acceptedDate";
constexpr auto suppressedToasts = "toasts/suppressed";
} // namespace Key

const QString kVersion = BuildInfo::version();
const QString kBuildNumber = BuildInfo::buildNumber();

constexpr int kColorHistoryLimit = 10;
constexpr int kFavoriteColorLimit = 6;

// Set by the first constructor that runs. exchange returns the earlier value in one step, so the
// store's path is logged once per process, even with several instances.
std::atomic<bool> s_storeConstructed = false;

double boundedScale(double value, double low, double high)
{
    // NaN compares false with every number, so qBound cannot be relied on to bring it into range;
    // it becomes the lower bound instead. With bounds 0.75 and 1.5, a value of 3 gives 1.5, 0
    // gives 0.75 and NaN gives 0.75.
    return std::isnan(value) ? low : qBound(low, value, high);
}

// More than any settings the application writes take (a few kilobytes): a larger file is no
// settings file of ours.
constexpr qint64 kMaxSettingsFileBytes = 1 << 20;

// Moves an unreadable settings file out of the way under a name of its own, so that nothing it
// held is overwritten by the next write. Returns what the user is told.
QString keepAside(const QString& path, const QString& why)
{
    // An empty name means that the file could not be moved. It then stays where it is, and both
    // the log and the user's message leave out the promise of a kept copy.
    const QString aside = UserFileGuard::keepAside(path);
    if (!aside.isEmpty()) {
        LOG_WARN(
            "SettingsManager",
            QStringLiteral("The settings file %1 %2; it was kept as %3 and the defaults apply").arg(path, why, aside));
        // `why` is the end of a sentence ("cannot be read", "is no settings text"), since it
        // follows "the file" both here and in the log. Both values go into one arg call, so a
        // percent sign followed by a digit in the path is not taken for a placeholder.
        return QCoreApplication::translate("SettingsManager",
                                           "Your settings could not be read (the file %1), so the defaults apply. "
                                           "The file is kept as %2.")
            .arg(why, aside);
    }
    LOG_ERROR("SettingsManager", QStringLiteral("The settings file %1 %2 and cannot be moved aside").arg(path, why));
    return QCoreApplication::translate("SettingsManager", "Your settings could not be read (the file %1).").arg(why);
}

// Whether a line is text as QSettings writes it: UTF-8 without NUL bytes.
bool isTextLine(QByteArrayView line)
{
    // NUL is valid UTF-8, so the decoder below would let it pass; it needs a check of its own.
    if (line.contains('\0'))
        return false;
    // Stateless: a sequence cut off at the line's end is an error, not the start of more.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(line); // decoding is lazy: the text must be made
    Q_UNUSED(text);
    return !decoder.hasError();
}

// A settings file with bytes that are no text (a NUL, a byte that is no UTF-8) would read as
// nothing and be rewritten with defaults. Its lines that are text are kept: the file as it was
// is copied aside and the rest written back in its place. A file the guard refuses (no regular
// file, far too large) is moved aside whole. Returns what the user is told, or nothing when the
// file is missing or text throughout.
QString keepTextLines(const QString& path)
{
    // The size limit is given to the read itself, so a huge file is turned away by the guard and
    // not split into lines here.
    const UserFileGuard::Read read = UserFileGuard::readWhole(path, kMaxSettingsFileBytes);
    if (read.outcome == UserFileGuard::Read::Refused)
        return keepAside(path, read.reason);
    if (read.outcome != UserFileGuard::Read::Whole)
        return {}; // unreadable for want of rights: QSettings says so itself, and writes nothing
    const QByteArray& bytes = read.bytes;
    QByteArray kept;
    int dropped = 0;
    // A newline byte cannot occur inside a multi-byte UTF-8 sequence, so splitting the raw bytes
    // does not cut a character in two. A damaged sequence costs its own line and leaves the
    // neighbours readable.
    for (const QByteArray& line : bytes.split('\n')) {
        if (isTextLine(line)) {
            // For "a=1", a damaged line and "b=2", `kept` ends as "a=1" and "b=2", each with its
            // newline, and `dropped` is 1. When the file ends in a newline, split yields an empty
            // last piece, which passes as text and adds one blank line.
            kept += line;
            kept += '\n';
        } else {
            ++dropped;
        }
    }
    // With nothing dropped the file is left untouched, and `kept` is thrown away. The rewrite
    // below thus happens just for a file that had damaged lines.
    if (dropped == 0)
        return {};
    const QString aside = UserFileGuard::asideName(path);
    // QSaveFile writes to a temporary file and replaces the real one at commit. If opening,
    // writing or committing fails, the settings file is still there as it was.
    QSaveFile cleaned(path);
    // The order matters: the copy of the damaged file is made first, and each later step runs only
    // if the one before it succeeded. The original is therefore not replaced before a full copy of
    // it exists.
    if (!QFile::copy(path, aside) || !cleaned.open(QIODevice::WriteOnly) || cleaned.write(kept) != kept.size()
        || !cleaned.commit()) {
        // The cleaning failed, so the file is moved aside whole. The copy made for the cleaning
        // would just be a second one of the same bytes.
        QFile::remove(aside);
        return keepAside(path, QStringLiteral("is no settings text"));
    }
    LOG_WARN("SettingsManager", QStringLiteral("The settings file %1 had %2 lines that are no text; they were left "
                                               "out, the rest is read, and the file as it was is kept as %3")
                                    .arg(path)
                                    .arg(dropped)
                                    .arg(aside));
    // The count fills %n and lets the translation choose singular or plural; the path of the copy
    // is filled in afterwards through %1.
    return QCoreApplication::translate("SettingsManager",
                                       "Some of your settings could not be read (%n lines of the settings file are no "
                                       "text) and have their defaults again; the others are kept. The file as it was "
                                       "is kept as %1.",
                                       nullptr, dropped)
        .arg(aside);
}

// The settings as QSettings reads them, after a look at the file (the guard of every file of the
// user's own read whole): a file QSettings cannot parse would be rewritten with defaults.
// `notice` receives what the user is to be told, if anything.
QSettings* openSettings(QObject* parent, QString* notice)
{
    // Where QSettings keeps the user's file on this system; asked of QSettings itself it would
    // already have read it.
    const QString organization = QCoreApplication::organizationName().isEmpty() ? QStringLiteral("Unknown Organization")
                                                                                : QCoreApplication::organizationName();
    const QString application = QCoreApplication::applicationName();
    // With the organization "Org" and the application "App" this gives Org/App.conf in the
    // configuration folder; without an application name it gives Org.conf there. It has to match
    // the file QSettings opens by default, or the check would look at one file and the settings
    // come from another.
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/')
                         + (application.isEmpty() ? organization : organization + QLatin1Char('/') + application)
                         + QStringLiteral(".conf");
    *notice = keepTextLines(path);
    // Created after keepTextLines has run, because QSettings reads the file when it is constructed
    // and would otherwise keep what the damaged file gave it.
    auto* settings = new QSettings(parent);
    if (settings->status() == QSettings::FormatError) {
        // The failed object goes before the file is moved, so that it no longer has anything to do
        // with that path. The new one then finds no file there, if the move succeeded, and starts
        // empty, which makes the getters return their defaults.
        delete settings;
        *notice = keepAside(path, QStringLiteral("cannot be read"));
        settings = new QSettings(parent);
    }
    return settings;
}

} // namespace

// openSettings writes to m_readNotice while m_settings is being initialised. Members are
// initialised in the order of their declaration, so the class must declare m_readNotice before
// m_settings; the other way round the notice would be assigned before it is constructed.
SettingsManager::SettingsManager(QObject* parent)
    : QObject(parent)
    , m_settings(openSettings(this, &m_readNotice))
{
    if (!s_storeConstructed.exchange(true))
        LOG_DEBUG("SettingsManager", QStringLiteral("Settings store: %1").arg(m_settings->fileName()));
}

// The first call creates the store. It has to come after the application object exists and has its
// organization and application names, because that object becomes the parent and the names decide
// which file is opened.
SettingsManager* SettingsManager::instance()
{
    if (!s_instance)
        s_instance = new SettingsManager(QCoreApplication::instance());
    return s_instance;
}

SettingsManager* SettingsManagerForeign::create(QQmlEngine*, QJSEngine*)
{
    SettingsManager* store = SettingsManager::instance();
    // The QML engine gets the same object that C++ code uses. Without C++ ownership the engine
    // could delete it when the engine goes away, while native code still holds the pointer.
    QJSEngine::setObjectOwnership(store, QJSEngine::CppOwnership);
    return store;
}

// --- access to the settings object -------------------------------------------------------

QVariant SettingsManager::readValue(const char* key, const QVariant& fallback) const
{
    return readValue(QString::fromLatin1(key), fallback);
}

QVariant SettingsManager::readValue(const QString& key, const QVariant& fallback) const
{
    // The lock covers this one access. A setter that reads, compares and then writes takes it
    // twice, so another thread's write can fall in between.
    QMutexLocker lock(&m_mutex);
    return m_settings->value(key, fallback);
}

bool SettingsManager::contains(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    return m_settings->contains(key);
}

// Writes without comparing and without a signal, which are left to the caller. The value is
// visible to readers at once; QSettings brings it to disk later, or when saveSettings asks for it.
void SettingsManager::writeValue(const QString& key, const QVariant& value)
{
    QMutexLocker lock(&m_mutex);
    m_settings->setValue(key, value);
}

// `current` is what the getter returns, already bounded or replaced by its default, and not the
// raw entry. If the file holds a storage quality of 500, the getter gives 100; setting 100 then
// counts as no change and the 500 stays. For the same reason, setting a default on a missing key
// writes nothing. Enums are passed as int by their setters, so the file holds plain numbers.
template <typename T>
void SettingsManager::store(const char* key, const T& current, const T& candidate, void (SettingsManager::*changed)())
{
    if (current == candidate)
        return;
    writeValue(QString::fromLatin1(key), QVariant::fromValue(candidate));
    emit(this->*changed)();
}

// --- properties with rules of their own ---------------------------------------------------

int SettingsManager::captureDelaySeconds() const
{
    // The fallback of 5 applies to a missing key. Text that is no number converts to 0, and the
    // bounds are applied to that as to any other value.
    return qBound(minCaptureDelaySeconds(), readValue(Key::captureDelaySeconds, 5).toInt(), maxCaptureDelaySeconds());
}

void SettingsManager::setCaptureDelaySeconds(int value)
{
    store(Key::captureDelaySeconds, captureDelaySeconds(),
          qBound(minCaptureDelaySeconds(), value, maxCaptureDelaySeconds()),
          &SettingsManager::captureDelaySecondsChanged);
}

QString SettingsManager::ocrTextEditorPath() const
{
    return readValue(Key::ocrTextEditorPath, QString()).toString();
}

void SettingsManager::setOcrTextEditorPath(const QString& value)
{
    if (value == ocrTextEditorPath())
        return;
    writeValue(QString::fromLatin1(Key::ocrTextEditorPath), value);
    emit ocrTextEditorPathChanged();
    qDebug() << "OCR text editor path updated to:" << value;
}

void SettingsManager::setOcrTextEditorPathFromUrl(const QUrl& url)
{
    // toLocalFile gives an empty text for a URL that is no local file, and that clears the stored
    // path.
    setOcrTextEditorPath(url.toLocalFile());
}

bool SettingsManager::ocrOpenEditorAfterCopy() const
{
    return readValue(Key::ocrOpenEditorAfterCopy, true).toBool();
}

void SettingsManager::setOcrOpenEditorAfterCopy(bool value)
{
    if (value == ocrOpenEditorAfterCopy())
        return;
    writeValue(QString::fromLatin1(Key::ocrOpenEditorAfterCopy), value);
    emit ocrOpenEditorAfterCopyChanged();
    qDebug() << "OCR open-editor-after-copy updated to:" << value;
}

QString SettingsManager::saveDirectory() const
{
    // A relative folder (written by hand) means one in the home folder, whatever the working
    // folder of the launch.
    const QString folder = readValue(Key::saveDirectory, getDefaultSaveDirectory()).toString();
    // An empty folder is passed on as it is, because joining it to the home folder would give the
    // home folder itself. A stored "shots" becomes the folder shots in the home folder.
    return folder.isEmpty() || QDir::isAbsolutePath(folder) ? folder : QDir::home().filePath(folder);
}

void SettingsManager::setSaveDirectory(const QString& value)
{
    // The comparison is with the resolved folder. If the file holds "shots", setting the full path
    // of shots in the home folder is no change, and the relative entry stays.
    if (value == saveDirectory())
        return;
    writeValue(QString::fromLatin1(Key::saveDirectory), value);
    emit saveDirectoryChanged();
    qDebug() << "Save directory updated to:" << value;
}

void SettingsManager::setSaveDirectoryFromUrl(const QUrl& url)
{
    setSaveDirectory(url.toLocalFile());
}

QUrl SettingsManager::saveDirectoryUrl() const
{
    return QUrl::fromLocalFile(saveDirectory());
}

QUrl SettingsManager::picturesFolderUrl()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The system may name a pictures folder that does not exist, so it is checked on disk; the
    // home folder stands in when there is none.
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
        return QUrl::fromLocalFile(pictures);
    return QUrl::fromLocalFile(QDir::homePath());
}

// Names the folder without creating it or checking that it exists.
QString SettingsManager::getDefaultSaveDirectory() const
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return QDir(pictures).absoluteFilePath(QStringLiteral("quillora"));
}

QString SettingsManager::captureStorageFormat() const
{
    // Compared letter by letter: anything but exactly "png", such as "PNG" or an unknown format,
    // reads as webp. Callers get one of two values and need no third case.
    return readValue(Key::captureStorageFormat, QStringLiteral("webp")).toString() == QLatin1String("png")
               ? QStringLiteral("png")
               : QStringLiteral("webp");
}

void SettingsManager::setCaptureStorageFormat(const QString& value)
{
    // An unknown format is ignored and the earlier choice stays, with no signal.
    if (value != QLatin1String("png") && value != QLatin1String("webp"))
        return;
    store(Key::captureStorageFormat, captureStorageFormat(), value, &SettingsManager::captureStorageFormatChanged);
}

int SettingsManager::captureStorageQuality() const
{
    bool isNumber = false;
    const int stored = readValue(Key::captureStorageQuality, 85).toInt(&isNumber);
    // toInt turns text that is no number into 0, which the bounds would raise to 1, the lowest
    // quality. isNumber tells that case apart and gives 85. A stored 0 does become 1, and 250
    // becomes 100.
    return isNumber ? qBound(1, stored, 100) : 85;
}

void SettingsManager::setCaptureStorageQuality(int value)
{
    store(Key::captureStorageQuality, captureStorageQuality(), qBound(1, value, 100),
          &SettingsManager::captureStorageQualityChanged);
}

// Any number is kept: the settings page bounds what it offers, and the command stack treats a
// limit of 0 or less as none.
int SettingsManager::undoStackLimit() const
{
    return readValue(Key::undoStackLimit, 500).toInt();
}

void SettingsManager::setUndoStackLimit(int value)
{
    store(Key::undoStackLimit, undoStackLimit(), value, &SettingsManager::undoStackLimitChanged);
}

QString SettingsManager::themeMode() const
{
    return readValue(Key::themeMode, DEFAULT_THEME_MODE).toString();
}

void SettingsManager::setThemeMode(const QString& value)
{
    // An unknown mode leaves the earlier one in place and sends no signal. A new mode has to be
    // added here before it can be stored.
    if (value != QLatin1String("auto") && value != QLatin1String("light") && value != QLatin1String("dark"))
        return;
    store(Key::themeMode, themeMode(), value, &SettingsManager::themeModeChanged);
}

// A scale outside the setter's range (a hand-edited 0, say) would make the interface unusable,
// so the read clamps it like the setter does.
double SettingsManager::uiScale() const
{
    return boundedScale(readValue(Key::uiScale, 1.0).toDouble(), 0.75, 1.5);
}

void SettingsManager::setUiScale(double value)
{
    const double candidate = boundedScale(value, 0.75, 1.5);
    // Differences up to 0.001 count as none, so rounding in a control causes no write: going from
    // 1.0 to 1.0005 does nothing, going to 1.05 is stored.
    if (qAbs(uiScale() - candidate) <= 0.001)
        return;
    writeValue(QString::fromLatin1(Key::uiScale), candidate);
    emit uiScaleChanged();
}

// Read as stored: the capture options bound the length where they use it.
double SettingsManager::rollingWindowDuration() const
{
    return readValue(Key::rollingWindowDuration, 1.0).toDouble();
}

void SettingsManager::setRollingWindowDuration(double value)
{
    const double candidate = boundedScale(value, minRollingWindowDuration(), maxRollingWindowDuration());
    // Compared with the stored length, which is read without bounds. If a value written by hand
    // lies clearly above the maximum, setting the maximum is a change and replaces it.
    if (qFuzzyCompare(rollingWindowDuration(), candidate))
        return;
    writeValue(QString::fromLatin1(Key::rollingWindowDuration), candidate);
    emit rollingWindowDurationChanged();
}

SettingsManager::ReticleStyle SettingsManager::reticleStyle() const
{
    const int stored = readValue(Key::reticleStyle, Intelligence).toInt();
    // The check relies on the styles being numbered without gaps from Simple to Rainbow. A style
    // added outside that range would be stored but read back as Intelligence until the bounds here
    // include it.
    return stored >= Simple && stored <= Rainbow ? ReticleStyle(stored) : Intelligence;
}

void SettingsManager::setReticleStyle(ReticleStyle value)
{
    store(Key::reticleStyle, int(reticleStyle()), int(value), &SettingsManager::reticleStyleChanged);
}

SettingsManager::PreviewFolderCorner SettingsManager::previewFolderCorner() const
{
    // Both 1 and 3 read as the right corner; 0, 2 and other numbers read as the left one. Since
    // the setter compares the corner as read, a stored 3 stays 3 when the right corner is set
    // again.
    switch (readValue(Key::previewFolderCorner, BottomLeft).toInt()) {
    case 1:
    case 3: return BottomRight;
    default: return BottomLeft;
    }
}

void SettingsManager::setPreviewFolderCorner(PreviewFolderCorner value)
{
    store(Key::previewFolderCorner, int(previewFolderCorner()), int(value),
          &SettingsManager::previewFolderCornerChanged);
}

SettingsManager::DeleteBehavior SettingsManager::deleteBehavior() const
{
    const int stored = readValue(Key::deleteBehavior, AskEveryTime).toInt();
    // AskEveryTime and DeletePermanentlyWithoutAsking must stay the first and last values of the
    // enum. A number outside them falls back to asking, so a damaged entry does not choose a way
    // of deleting.
    return stored >= AskEveryTime && stored <= DeletePermanentlyWithoutAsking ? DeleteBehavior(stored) : AskEveryTime;
}

void SettingsManager::setDeleteBehavior(DeleteBehavior value)
{
    store(Key::deleteBehavior, int(deleteBehavior()), int(value), &SettingsManager::deleteBehaviorChanged);
}

QString SettingsManager::updateChannel() const
{
    return readValue(Key::updateChannel, CHANNEL_STABLE).toString() == CHANNEL_BETA ? CHANNEL_BETA : CHANNEL_STABLE;
}

void SettingsManager::setUpdateChannel(const QString& value)
{
    // Unlike an unknown storage format, an unknown channel is not ignored: it switches to stable.
    store(Key::updateChannel, updateChannel(), value == CHANNEL_BETA ? CHANNEL_BETA : CHANNEL_STABLE,
          &SettingsManager::updateChannelChanged);
}

// --- plain properties --------------------------------------------------------------------

bool SettingsManager::showCursorOnCaptures() const
{
    // The pairs from here to setIncludeCaptureUi follow one pattern: the getter names the default
    // for a missing key, and the setter goes through store. Changing such a default also changes
    // the setting for users who have no entry in their file.
    return readValue(Key::showCursorOnCaptures, false).toBool();
}

void SettingsManager::setShowCursorOnCaptures(bool value)
{
    store(Key::showCursorOnCaptures, showCursorOnCaptures(), value, &SettingsManager::showCursorOnCapturesChanged);
}

int SettingsManager::imageQuality() const
{
    return readValue(Key::imageQuality, 90).toInt();
}

void SettingsManager::setImageQuality(int value)
{
    store(Key::imageQuality, imageQuality(), value, &SettingsManager::imageQualityChanged);
}

bool SettingsManager::captureOriginalResolution() const
{
    return readValue(Key::captureOriginalResolution, true).toBool();
}

void SettingsManager::setCaptureOriginalResolution(bool value)
{
    store(Key::captureOriginalResolution, captureOriginalResolution(), value,
          &SettingsManager::captureOriginalResolutionChanged);
}

bool SettingsManager::startWithSystem() const
{
    return readValue(Key::startWithSystem, true).toBool();
}

void SettingsManager::setStartWithSystem(bool value)
{
    store(Key::startWithSystem, startWithSystem(), value, &SettingsManager::startWithSystemChanged);
}

bool SettingsManager::showMenuBarIcon() const
{
    return readValue(Key::showMenuBarIcon, true).toBool();
}

void SettingsManager::setShowMenuBarIcon(bool value)
{
    store(Key::showMenuBarIcon, showMenuBarIcon(), value, &SettingsManager::showMenuBarIconChanged);
}

QString SettingsManager::accentColor() const
{
    return readValue(Key::accentColor, QString()).toString();
}

void SettingsManager::setAccentColor(const QString& value)
{
    store(Key::accentColor, accentColor(), value, &SettingsManager::accentColorChanged);
}

bool SettingsManager::snapToEdges() const
{
    return readValue(Key::snapToEdges, true).toBool();
}

void SettingsManager::setSnapToEdges(bool value)
{
    store(Key::snapToEdges, snapToEdges(), value, &SettingsManager::snapToEdgesChanged);
}

bool SettingsManager::showInnerHighlight() const
{
    return readValue(Key::showInnerHighlight, true).toBool();
}

void SettingsManager::setShowInnerHighlight(bool value)
{
    store(Key::showInnerHighlight, showInnerHighlight(), value, &SettingsManager::showInnerHighlightChanged);
}

bool SettingsManager::experimentalFeatures() const
{
    return readValue(Key::experimentalFeatures, false).toBool();
}

void SettingsManager::setExperimentalFeatures(bool value)
{
    store(Key::experimentalFeatures, experimentalFeatures(), value, &SettingsManager::experimentalFeaturesChanged);
}

bool SettingsManager::analyticsEnabled() const
{
    return readValue(Key::analyticsEnabled, true).toBool();
}

void SettingsManager::setAnalyticsEnabled(bool value)
{
    store(Key::analyticsEnabled, analyticsEnabled(), value, &SettingsManager::analyticsEnabledChanged);
}

bool SettingsManager::onboardingDontShowAgain() const
{
    return readValue(Key::onboardingDontShowAgain, false).toBool();
}

void SettingsManager::setOnboardingDontShowAgain(bool value)
{
    store(Key::onboardingDontShowAgain, onboardingDontShowAgain(), value,
          &SettingsManager::onboardingDontShowAgainChanged);
}

QString SettingsManager::onboardingReferralSource() const
{
    return readValue(Key::onboardingReferralSource, QString()).toString();
}

void SettingsManager::setOnboardingReferralSource(const QString& value)
{
    store(Key::onboardingReferralSource, onboardingReferralSource(), value,
          &SettingsManager::onboardingReferralSourceChanged);
}

bool SettingsManager::legalAccepted() const
{
    return readValue(Key::legalAccepted, false).toBool();
}

void SettingsManager::setLegalAccepted(bool value)
{
    store(Key::legalAccepted, legalAccepted(), value, &SettingsManager::legalAcceptedChanged);
}

bool SettingsManager::autoCheckUpdates() const
{
    return readValue(Key::autoCheckUpdates, true).toBool();
}

void SettingsManager::setAutoCheckUpdates(bool value)
{
    store(Key::autoCheckUpdates, autoCheckUpdates(), value, &SettingsManager::autoCheckUpdatesChanged);
}

bool SettingsManager::exportTransparent() const
{
    return readValue(Key::exportTransparent, true).toBool();
}

void SettingsManager::setExportTransparent(bool value)
{
    store(Key::exportTransparent, exportTransparent(), value, &SettingsManager::exportTransparentChanged);
}

bool SettingsManager::autofitPrefer100() const
{
    return readValue(Key::autofitPrefer100, false).toBool();
}

void SettingsManager::setAutofitPrefer100(bool value)
{
    store(Key::autofitPrefer100, autofitPrefer100(), value, &SettingsManager::autofitPrefer100Changed);
}

QString SettingsManager::afterCaptureMode() const
{
    return readValue(Key::afterCaptureMode, AFTER_CAPTURE_PREVIEW).toString();
}

void SettingsManager::setAfterCaptureMode(const QString& value)
{
    store(Key::afterCaptureMode, afterCaptureMode(), value, &SettingsManager::afterCaptureModeChanged);
}

bool SettingsManager::afterCaptureCopy() const
{
    return readValue(Key::afterCaptureCopy, false).toBool();
}

void SettingsManager::setAfterCaptureCopy(bool value)
{
    store(Key::afterCaptureCopy, afterCaptureCopy(), value, &SettingsManager::afterCaptureCopyChanged);
}

bool SettingsManager::ocrRemoveLineBreaks() const
{
    return readValue(Key::ocrRemoveLineBreaks, false).toBool();
}

void SettingsManager::setOcrRemoveLineBreaks(bool value)
{
    store(Key::ocrRemoveLineBreaks, ocrRemoveLineBreaks(), value, &SettingsManager::ocrRemoveLineBreaksChanged);
}

bool SettingsManager::codeHistoryEnabled() const
{
    return readValue(Key::codeHistoryEnabled, true).toBool();
}

void SettingsManager::setCodeHistoryEnabled(bool value)
{
    store(Key::codeHistoryEnabled, codeHistoryEnabled(), value, &SettingsManager::codeHistoryEnabledChanged);
}

bool SettingsManager::performanceMode() const
{
    return readValue(Key::performanceMode, false).toBool();
}

void SettingsManager::setPerformanceMode(bool value)
{
    store(Key::performanceMode, performanceMode(), value, &SettingsManager::performanceModeChanged);
}

bool SettingsManager::includeWindowShadows() const
{
    return readValue(Key::includeWindowShadows, true).toBool();
}

void SettingsManager::setIncludeWindowShadows(bool value)
{
    store(Key::includeWindowShadows, includeWindowShadows(), value, &SettingsManager::includeWindowShadowsChanged);
}

bool SettingsManager::includeCaptureUi() const
{
    return readValue(Key::includeCaptureUi, false).toBool();
}

void SettingsManager::setIncludeCaptureUi(bool value)
{
    store(Key::includeCaptureUi, includeCaptureUi(), value, &SettingsManager::includeCaptureUiChanged);
}

// Held in memory and not written to the file, so it ends with the process. resetToDefaults clears
// it separately for that reason.
void SettingsManager::setDebugFakeUpdate(bool value)
{
    if (value == m_debugFakeUpdate)
        return;
    m_debugFakeUpdate = value;
    emit debugFakeUpdateChanged();
}

// --- derived and constant values ---------------------------------------------------------

QString SettingsManager::logLevel() const
{
    // Read from the environment at each call and put in capitals, so "debug" gives "DEBUG". Unset
    // and empty both mean INFO; the text is not checked against a list of levels.
    const QString level = qEnvironmentVariable("QUILLORA_LOG_LEVEL").toUpper();
    return level.isEmpty() ? QStringLiteral("INFO") : level;
}

QString SettingsManager::displayVersion() const
{
    // Version 1.2 with build 34 gives "v1.2 (build 34)".
    return QStringLiteral("v%1 (build %2)").arg(kVersion, kBuildNumber);
}

bool SettingsManager::isPrereleaseBuild() const
{
    return false;
}

QStringList SettingsManager::reticleStyleNames() const
{
    // The names come from the enum's meta-object in the order of declaration, so a style added to
    // the enum appears here by itself.
    const QMetaEnum styles = QMetaEnum::fromType<ReticleStyle>();
    QStringList names;
    for (int i = 0; i < styles.keyCount(); ++i)
        names << QString::fromLatin1(styles.key(i));
    return names;
}

// --- legal terms, login item, update channel and changelog --------------------------------

void SettingsManager::acceptLegal()
{
    // Written before the flag, because setLegalAccepted sends its signal at once and a listener
    // then finds the date in place. Accepting again renews the date but sends no signal, since the
    // flag does not change.
    writeValue(QString::fromLatin1(Key::legalAcceptedDate), QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    setLegalAccepted(true);
}

bool SettingsManager::initializeStartWithSystemPreference()
{
    // A missing key means that nothing has been decided yet, which startWithSystem() cannot show,
    // as it returns true in that case too. The result is true just for the call that makes the
    // entry.
    if (contains(QString::fromLatin1(Key::startWithSystem)))
        return false;
    // Written directly because store would compare true with the getter's default of true, see no
    // change and leave the key missing. The value as read stays the same, so no signal is due.
    writeValue(QString::fromLatin1(Key::startWithSystem), true);
    return true;
}

QString SettingsManager::updateHost() const
{
    return readValue(QStringLiteral("updates/host"), QStringLiteral("https://updates.bramblecove.com")).toString();
}

QByteArray SettingsManager::updatePublicKey() const
{
    return readValue(QStringLiteral("updates/publicKey"), QString()).toString().toLatin1();
}

void SettingsManager::pinUpdateChannelToBuild()
{
    // Works once per build. With 41 recorded, the first call under build 42 sets the channel to
    // stable and records 42; a user who then picks beta keeps it until the build number changes
    // again. The writes are direct, so updateChannelChanged is not emitted.
    if (readValue(LAST_PINNED_BUILD_KEY, QString()).toString() == kBuildNumber)
        return;
    writeValue(UPDATE_CHANNEL_KEY, CHANNEL_STABLE);
    writeValue(LAST_PINNED_BUILD_KEY, kBuildNumber);
}

bool SettingsManager::hasUnseenChangelog() const
{
    // Comes first, so the variable wins over the other conditions, development builds included.
    // Being set is enough, even with an empty value.
    if (qEnvironmentVariableIsSet("QUILLORA_SHOW_CHANGELOG"))
        return true;
    if (kVersion.endsWith(QLatin1String("-dev")))
        return false;
    const QString lastSeen = readValue(CHANGELOG_LAST_SEEN_BUILD_KEY, QString()).toString();
    // With no build recorded there is nothing to compare with, so the answer is no. With "41"
    // recorded, build 42 gives true, and so does an older build, as any difference counts.
    return !lastSeen.isEmpty() && lastSeen != kBuildNumber;
}

void SettingsManager::markChangelogSeen()
{
    writeValue(CHANGELOG_LAST_SEEN_BUILD_KEY, kBuildNumber);
}

// --- hotkeys -----------------------------------------------------------------------------

QVariantMap SettingsManager::hotkeys() const
{
    // The map is sorted by id, so the table's order is lost; hotkeyDefinitions gives a list that
    // keeps it.
    QVariantMap map;
    for (const HotkeyDef& def : allHotkeys())
        map.insert(def.id, readValue(def.settingsKey, def.defaultSequence));
    return map;
}

QVariantList SettingsManager::hotkeyDefinitions() const
{
    QVariantList definitions;
    for (const HotkeyDef& def : allHotkeys()) {
        definitions << QVariantMap{
            {QStringLiteral("id"), def.id},
            {QStringLiteral("label"), def.label},
            {QStringLiteral("experimentalOnly"), def.experimentalOnly},
        };
    }
    return definitions;
}

QString SettingsManager::hotkey(const QString& id) const
{
    const HotkeyDef* def = findHotkey(id);
    // The default applies to a missing key alone. A hotkey the user has cleared is stored as an
    // empty text and stays empty, so an empty result means either a cleared hotkey or an unknown
    // id.
    return def ? readValue(def->settingsKey, def->defaultSequence).toString() : QString();
}

QString SettingsManager::hotkeyDefault(const QString& id) const
{
    const HotkeyDef* def = findHotkey(id);
    return def ? def->defaultSequence : QString();
}

// Stores the text as given, and an empty one clears the hotkey. Whether it is a valid or already
// used combination is not checked here; isValidHotkey and hotkeyDuplicateLabel answer that for a
// caller who asks first.
void SettingsManager::setHotkey(const QString& id, const QString& value)
{
    const HotkeyDef* def = findHotkey(id);
    if (!def) {
        qWarning() << "setHotkey: unknown id" << id;
        return;
    }
    if (value == hotkey(id))
        return;
    writeValue(def->settingsKey, value);
    // Sent after the write, so listeners read the new value. The first signal is for users of the
    // whole map, the second for those who follow a single hotkey.
    emit hotkeysChanged();
    emit hotkeyChanged(id, value);
    qDebug() << "Hotkey" << id << "updated to:" << value;
}

bool SettingsManager::isValidHotkey(const QString& hotkey) const
{
    // Empty text gives an empty key sequence, so a cleared hotkey does not count as valid.
    return !QKeySequence::fromString(hotkey, QKeySequence::NativeText).isEmpty();
}

QVariantMap SettingsManager::knownHotkeyConflict(const QString&) const
{
    return {};
}

QString SettingsManager::knownConflictHint(const QString& hotkey) const
{
    // A map without a message yields an invalid value, whose text is empty: no conflict means no
    // hint.
    return knownHotkeyConflict(hotkey).value(QStringLiteral("message")).toString();
}

QString SettingsManager::hotkeyDisplayShortcut(const QString& storedHotkey) const
{
    return hotkeyToQtConvention(storedHotkey);
}

QString SettingsManager::hotkeyDuplicateLabel(const QString& id, const QString& value) const
{
    // Several hotkeys may be cleared at the same time, so empty ones are not duplicates of each
    // other.
    if (value.isEmpty())
        return {};
    for (const HotkeyDef& def : allHotkeys()) {
        if (def.id == id)
            continue;
        // The texts are compared without regard to case, so "ctrl+a" matches "Ctrl+A". hotkey()
        // includes defaults, so a clash with a hotkey the user has not changed is found too. The
        // first match in table order is reported.
        if (hotkey(def.id).compare(value, Qt::CaseInsensitive) == 0)
            return def.label;
    }
    return {};
}

// --- colours -----------------------------------------------------------------------------

void SettingsManager::addToColorHistory(const QString& color)
{
    QStringList history = colorHistory();
    // Taken out before it is put in front, so a colour used again moves up instead of appearing
    // twice. With ten colours stored, a known one leaves ten and a new one pushes out the oldest.
    history.removeAll(color);
    history.prepend(color);
    // A loop and not a single removal, because setColorHistory accepts a list of any length and a
    // longer one has to shrink to the limit here.
    while (history.size() > kColorHistoryLimit)
        history.removeLast();
    setColorHistory(history);
}

void SettingsManager::toggleFavoriteColor(const QString& color)
{
    QStringList favorites = favoriteColors();
    if (favorites.contains(color))
        favorites.removeAll(color);
    else
        favorites.append(color);
    setFavoriteColors(favorites);
}

bool SettingsManager::isFavoriteColor(const QString& color) const
{
    return favoriteColors().contains(color);
}

void SettingsManager::addFavoriteColor(const QString& color)
{
    QStringList favorites = favoriteColors();
    // With six favourites the new colour is turned away, where the history would drop its oldest
    // entry. A colour already present keeps its place instead of moving to the front.
    if (favorites.contains(color) || favorites.size() >= kFavoriteColorLimit)
        return;
    favorites.prepend(color);
    setFavoriteColors(favorites);
}

void SettingsManager::removeFavoriteColor(const QString& color)
{
    QStringList favorites = favoriteColors();
    if (favorites.removeAll(color) > 0)
        setFavoriteColors(favorites);
}

QStringList SettingsManager::favoriteColors() const
{
    // QSettings can give a list with a single entry back as a plain string; toStringList turns it
    // into a list again.
    return readValue(Key::favoriteColors, QStringList()).toStringList();
}

void SettingsManager::setFavoriteColors(const QStringList& value)
{
    store(Key::favoriteColors, favoriteColors(), value, &SettingsManager::favoriteColorsChanged);
}

QStringList SettingsManager::colorHistory() const
{
    return readValue(Key::colorHistory, QStringList()).toStringList();
}

void SettingsManager::setColorHistory(const QStringList& value)
{
    store(Key::colorHistory, colorHistory(), value, &SettingsManager::colorHistoryChanged);
}

// --- toasts ------------------------------------------------------------------------------

bool SettingsManager::isToastSuppressed(const QString& key) const
{
    // Each toast has an entry of its own below the common group, and a missing entry means it is
    // shown.
    return readValue(QString::fromLatin1(Key::suppressedToasts) + QLatin1Char('/') + key, false).toBool();
}

void SettingsManager::suppressToast(const QString& key)
{
    writeValue(QString::fromLatin1(Key::suppressedToasts) + QLatin1Char('/') + key, true);
}

void SettingsManager::resetSuppressedToasts()
{
    QMutexLocker lock(&m_mutex);
    // Removing the group's name removes all entries below it, so the toasts need not be known one
    // by one.
    m_settings->remove(QString::fromLatin1(Key::suppressedToasts));
}

// --- whole file --------------------------------------------------------------------------

void SettingsManager::resetToDefaults()
{
    // The entries that outlive a reset. If the login item's entry were lost,
    // initializeStartWithSystemPreference would take it for undecided and turn it on again. Their
    // values do not change, so their signals are missing from the list below; a key added here
    // needs no signal there either.
    static const QStringList preservedKeys{QString::fromLatin1(Key::analyticsEnabled),
                                           QString::fromLatin1(Key::startWithSystem)};
    {
        // One lock spans clearing and restoring, so no other thread reads a kept setting while it
        // is gone. The block ends before the signals, because slots that read settings take the
        // lock themselves.
        QMutexLocker lock(&m_mutex);
        QList<std::pair<QString, QVariant>> kept;
        for (const QString& key : preservedKeys) {
            // Only entries that exist are kept. One that was missing stays missing, so it goes on
            // following its default.
            if (m_settings->contains(key))
                kept.append({key, m_settings->value(key)});
        }
        // Removes more than the properties: the pinned build, the last seen changelog, the
        // acceptance date and the suppressed toasts go as well.
        m_settings->clear();
        for (const auto& [key, value] : kept)
            m_settings->setValue(key, value);
    }
    m_debugFakeUpdate = false;

    // The signals are sent whether or not a value differed, since the old values are not compared.
    // A new property needs its signal in this list, or bindings to it would show the old value
    // after a reset.
    emit hotkeysChanged();
    for (const HotkeyDef& def : allHotkeys())
        emit hotkeyChanged(def.id, def.defaultSequence);
    emit captureDelaySecondsChanged();
    emit showCursorOnCapturesChanged();
    emit saveDirectoryChanged();
    emit imageQualityChanged();
    emit captureStorageFormatChanged();
    emit captureStorageQualityChanged();
    emit captureOriginalResolutionChanged();
    emit showMenuBarIconChanged();
    emit undoStackLimitChanged();
    emit themeModeChanged();
    emit accentColorChanged();
    emit uiScaleChanged();
    emit snapToEdgesChanged();
    emit favoriteColorsChanged();
    emit colorHistoryChanged();
    emit reticleStyleChanged();
    emit previewFolderCornerChanged();
    emit deleteBehaviorChanged();
    emit experimentalFeaturesChanged();
    emit rollingWindowDurationChanged();
    emit showInnerHighlightChanged();
    emit exportTransparentChanged();
    emit autofitPrefer100Changed();
    emit afterCaptureModeChanged();
    emit afterCaptureCopyChanged();
    emit ocrRemoveLineBreaksChanged();
    emit codeHistoryEnabledChanged();
    emit performanceModeChanged();
    emit includeWindowShadowsChanged();
    emit includeCaptureUiChanged();
    emit autoCheckUpdatesChanged();
    emit updateChannelChanged();
    emit ocrTextEditorPathChanged();
    emit ocrOpenEditorAfterCopyChanged();
    emit onboardingReferralSourceChanged();
    emit debugFakeUpdateChanged();
    emit legalAcceptedChanged();
    emit onboardingDontShowAgainChanged();
    // Comes last, when the individual signals have already gone out, so a listener can treat the
    // reset as complete.
    emit settingsReset();
    qDebug() << "Settings reset to defaults";
}

void SettingsManager::saveSettings()
{
    {
        QMutexLocker lock(&m_mutex);
        // Writes pending changes to disk now and also takes in changes another process has made to
        // the file. Other threads' reads and writes wait meanwhile, as the lock is held
        // throughout.
        m_settings->sync();
    }
    qDebug() << "Settings saved";
}
