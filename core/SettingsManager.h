/*
 * Gives native code and QML one object through which to read, change and watch the application's
 * preferences. The getter of a stored preference goes to the settings object through the private
 * read helpers. Its setter compares the new value with the effective one, writes, then emits a
 * signal without a value, and receivers call the getter again. The Q_PROPERTY table ties these
 * three together for bindings, while its CONSTANT entries hand QML fixed words, ranges and build
 * facts. The settings object and its mutex are shared by all callers, and instance() needs the
 * application object to exist, since that becomes the parent.
 */
#pragma once

#include <QMutex>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

// Only pointers to the two engine types appear below, in SettingsManagerForeign::create(), so
// declaring the names is enough and native users of the store do not pull in the QML headers.
class QJSEngine;
class QQmlEngine;

// The typed view of the application's settings file. Each stored property reads its key at
// the moment of the call (its default while the key is absent, then its read rule); each
// setter writes and signals only when the effective value changes. Nothing is flushed but by
// the settings object itself or saveSettings().
//
// One store per process: SettingsManager::instance() for native code, the singleton
// "SettingsManager" for QML (see SettingsManagerForeign).
//
// Threads: written on the GUI thread only. Every access of the settings object is serialised
// by one mutex, so that the capture engine's reads of includeCaptureUi and
// includeWindowShadows on its worker threads always see the value last written.
class SettingsManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantMap hotkeys READ hotkeys NOTIFY hotkeysChanged)
    Q_PROPERTY(
        int captureDelaySeconds READ captureDelaySeconds WRITE setCaptureDelaySeconds NOTIFY captureDelaySecondsChanged)
    Q_PROPERTY(bool showCursorOnCaptures READ showCursorOnCaptures WRITE setShowCursorOnCaptures NOTIFY
                   showCursorOnCapturesChanged)
    Q_PROPERTY(
        QString ocrTextEditorPath READ ocrTextEditorPath WRITE setOcrTextEditorPath NOTIFY ocrTextEditorPathChanged)
    Q_PROPERTY(bool ocrOpenEditorAfterCopy READ ocrOpenEditorAfterCopy WRITE setOcrOpenEditorAfterCopy NOTIFY
                   ocrOpenEditorAfterCopyChanged)
    Q_PROPERTY(QString saveDirectory READ saveDirectory WRITE setSaveDirectory NOTIFY saveDirectoryChanged)
    Q_PROPERTY(QUrl saveDirectoryUrl READ saveDirectoryUrl NOTIFY saveDirectoryChanged)
    Q_PROPERTY(int imageQuality READ imageQuality WRITE setImageQuality NOTIFY imageQualityChanged)
    Q_PROPERTY(QString captureStorageFormat READ captureStorageFormat WRITE setCaptureStorageFormat NOTIFY
                   captureStorageFormatChanged)
    Q_PROPERTY(int captureStorageQuality READ captureStorageQuality WRITE setCaptureStorageQuality NOTIFY
                   captureStorageQualityChanged)
    Q_PROPERTY(bool captureOriginalResolution READ captureOriginalResolution WRITE setCaptureOriginalResolution NOTIFY
                   captureOriginalResolutionChanged)
    Q_PROPERTY(bool startWithSystem READ startWithSystem WRITE setStartWithSystem NOTIFY startWithSystemChanged)
    Q_PROPERTY(bool showMenuBarIcon READ showMenuBarIcon WRITE setShowMenuBarIcon NOTIFY showMenuBarIconChanged)
    Q_PROPERTY(int undoStackLimit READ undoStackLimit WRITE setUndoStackLimit NOTIFY undoStackLimitChanged)
    Q_PROPERTY(QString themeMode READ themeMode WRITE setThemeMode NOTIFY themeModeChanged)
    Q_PROPERTY(QString accentColor READ accentColor WRITE setAccentColor NOTIFY accentColorChanged)
    Q_PROPERTY(double uiScale READ uiScale WRITE setUiScale NOTIFY uiScaleChanged)
    Q_PROPERTY(bool snapToEdges READ snapToEdges WRITE setSnapToEdges NOTIFY snapToEdgesChanged)
    Q_PROPERTY(
        bool showInnerHighlight READ showInnerHighlight WRITE setShowInnerHighlight NOTIFY showInnerHighlightChanged)
    Q_PROPERTY(QStringList favoriteColors READ favoriteColors WRITE setFavoriteColors NOTIFY favoriteColorsChanged)
    Q_PROPERTY(QStringList colorHistory READ colorHistory WRITE setColorHistory NOTIFY colorHistoryChanged)
    Q_PROPERTY(ReticleStyle reticleStyle READ reticleStyle WRITE setReticleStyle NOTIFY reticleStyleChanged)
    Q_PROPERTY(PreviewFolderCorner previewFolderCorner READ previewFolderCorner WRITE setPreviewFolderCorner NOTIFY
                   previewFolderCornerChanged)
    Q_PROPERTY(DeleteBehavior deleteBehavior READ deleteBehavior WRITE setDeleteBehavior NOTIFY deleteBehaviorChanged)
    Q_PROPERTY(bool experimentalFeatures READ experimentalFeatures WRITE setExperimentalFeatures NOTIFY
                   experimentalFeaturesChanged)
    Q_PROPERTY(bool analyticsEnabled READ analyticsEnabled WRITE setAnalyticsEnabled NOTIFY analyticsEnabledChanged)
    Q_PROPERTY(double rollingWindowDuration READ rollingWindowDuration WRITE setRollingWindowDuration NOTIFY
                   rollingWindowDurationChanged)
    Q_PROPERTY(bool onboardingDontShowAgain READ onboardingDontShowAgain WRITE setOnboardingDontShowAgain NOTIFY
                   onboardingDontShowAgainChanged)
    Q_PROPERTY(QString onboardingReferralSource READ onboardingReferralSource WRITE setOnboardingReferralSource NOTIFY
                   onboardingReferralSourceChanged)
    Q_PROPERTY(bool legalAccepted READ legalAccepted WRITE setLegalAccepted NOTIFY legalAcceptedChanged)
    Q_PROPERTY(bool autoCheckUpdates READ autoCheckUpdates WRITE setAutoCheckUpdates NOTIFY autoCheckUpdatesChanged)
    Q_PROPERTY(QString updateChannel READ updateChannel WRITE setUpdateChannel NOTIFY updateChannelChanged)
    Q_PROPERTY(bool exportTransparent READ exportTransparent WRITE setExportTransparent NOTIFY exportTransparentChanged)
    Q_PROPERTY(bool autofitPrefer100 READ autofitPrefer100 WRITE setAutofitPrefer100 NOTIFY autofitPrefer100Changed)
    Q_PROPERTY(QString afterCaptureMode READ afterCaptureMode WRITE setAfterCaptureMode NOTIFY afterCaptureModeChanged)
    Q_PROPERTY(bool afterCaptureCopy READ afterCaptureCopy WRITE setAfterCaptureCopy NOTIFY afterCaptureCopyChanged)
    Q_PROPERTY(bool ocrRemoveLineBreaks READ ocrRemoveLineBreaks WRITE setOcrRemoveLineBreaks NOTIFY
                   ocrRemoveLineBreaksChanged)
    Q_PROPERTY(
        bool codeHistoryEnabled READ codeHistoryEnabled WRITE setCodeHistoryEnabled NOTIFY codeHistoryEnabledChanged)
    Q_PROPERTY(bool performanceMode READ performanceMode WRITE setPerformanceMode NOTIFY performanceModeChanged)
    Q_PROPERTY(bool includeWindowShadows READ includeWindowShadows WRITE setIncludeWindowShadows NOTIFY
                   includeWindowShadowsChanged)
    Q_PROPERTY(bool includeCaptureUi READ includeCaptureUi WRITE setIncludeCaptureUi NOTIFY includeCaptureUiChanged)

    Q_PROPERTY(QVariantList hotkeyDefinitions READ hotkeyDefinitions CONSTANT)
    Q_PROPERTY(int minCaptureDelaySeconds READ minCaptureDelaySeconds CONSTANT)
    Q_PROPERTY(int maxCaptureDelaySeconds READ maxCaptureDelaySeconds CONSTANT)
    Q_PROPERTY(QString logLevel READ logLevel CONSTANT)
    Q_PROPERTY(double minRollingWindowDuration READ minRollingWindowDuration CONSTANT)
    Q_PROPERTY(double maxRollingWindowDuration READ maxRollingWindowDuration CONSTANT)
    Q_PROPERTY(QString displayVersion READ displayVersion CONSTANT)
    Q_PROPERTY(bool isPrereleaseBuild READ isPrereleaseBuild CONSTANT)
    Q_PROPERTY(QString channelStable READ channelStable CONSTANT)
    Q_PROPERTY(QString channelBeta READ channelBeta CONSTANT)
    Q_PROPERTY(QString afterCapturePreview READ afterCapturePreview CONSTANT)
    Q_PROPERTY(QString afterCaptureEdit READ afterCaptureEdit CONSTANT)
    Q_PROPERTY(QString afterCaptureCopyMode READ afterCaptureCopyMode CONSTANT)
    Q_PROPERTY(bool debugFakeUpdate READ debugFakeUpdate WRITE setDebugFakeUpdate NOTIFY debugFakeUpdateChanged)

public:
    // Fixed to int: the setters take any number (a later read maps it), as QML may pass one.
    enum ReticleStyle : int { Simple = 0, Intelligence = 1, Glass = 2, Rainbow = 3 };
    // Q_ENUM has to follow the enum it names. It records the enumerators with the meta-object, so
    // QML can write them by name, but what travels is the number: Glass arrives as 2. Renumbering
    // therefore changes the meaning of any number kept from before, while a new style with a new
    // number does not.
    Q_ENUM(ReticleStyle)
    enum PreviewFolderCorner : int { BottomLeft = 0, BottomRight = 1 };
    Q_ENUM(PreviewFolderCorner)
    enum DeleteBehavior : int { AskEveryTime = 0, MoveToTrashWithoutAsking = 1, DeletePermanentlyWithoutAsking = 2 };
    // With int as the fixed underlying type, a number without an enumerator is still a valid value
    // of the enum: a setter may be handed DeleteBehavior 7. Code that looks at a setter's
    // argument, rather than at the getter's result, has to expect such numbers.
    Q_ENUM(DeleteBehavior)

    static inline const QString AFTER_CAPTURE_PREVIEW = QStringLiteral("preview");
    static inline const QString AFTER_CAPTURE_EDIT = QStringLiteral("edit");
    // QML cannot see static data members, so each of these three words is also returned by a
    // getter behind a CONSTANT property. The one for this word is afterCaptureCopyMode, because
    // afterCaptureCopy is already the name of a separate bool preference.
    static inline const QString AFTER_CAPTURE_COPY = QStringLiteral("copy");
    // These are only declared here and need one definition in a source file. C++ does not fix the
    // order in which static objects of different source files are initialised, so the initialiser
    // of another static object must not count on them being filled.
    static const QString DEFAULT_THEME_MODE;
    static const QString CHANNEL_STABLE;
    static const QString CHANNEL_BETA;
    static const QString UPDATE_CHANNEL_KEY;
    static const QString LAST_PINNED_BUILD_KEY;
    static const QString CHANGELOG_LAST_SEEN_BUILD_KEY;

    // Public, but instance() is the way to the shared object. The mutex and the signals belong to
    // one object: a second one would lock a different mutex, and its changes would not reach
    // receivers connected to the first.
    explicit SettingsManager(QObject* parent = nullptr);

    // The process-wide store, created on the first call as a child of the application object.
    static SettingsManager* instance();

    // What the user is to be told of the settings file as the store read it (lines left out, a
    // file set aside); empty when it read cleanly.
    QString readNotice() const { return m_readNotice; }

    // Returns the map by value, and the property has no WRITE, so changing the result leaves the
    // store alone. Changes go through setHotkey().
    QVariantMap hotkeys() const;
    int captureDelaySeconds() const;
    bool showCursorOnCaptures() const;
    QString ocrTextEditorPath() const;
    bool ocrOpenEditorAfterCopy() const;
    QString saveDirectory() const;
    int imageQuality() const;
    QString captureStorageFormat() const;
    int captureStorageQuality() const;
    bool captureOriginalResolution() const;
    // This alone cannot show whether the user ever chose: an absent key reads as the default.
    // initializeStartWithSystemPreference() needs that difference, so that a stored false stays
    // false at the next start.
    bool startWithSystem() const;
    bool showMenuBarIcon() const;
    int undoStackLimit() const;
    QString themeMode() const;
    QString accentColor() const;
    double uiScale() const;
    bool snapToEdges() const;
    bool showInnerHighlight() const;
    // The list is a copy. Native code that appends to it must hand the whole list back to
    // setFavoriteColors(), or use the add, remove and toggle slots further down.
    QStringList favoriteColors() const;
    QStringList colorHistory() const;
    ReticleStyle reticleStyle() const;
    PreviewFolderCorner previewFolderCorner() const;
    DeleteBehavior deleteBehavior() const;
    bool experimentalFeatures() const;
    bool analyticsEnabled() const;
    double rollingWindowDuration() const;
    bool onboardingDontShowAgain() const;
    QString onboardingReferralSource() const;
    bool legalAccepted() const;
    bool autoCheckUpdates() const;
    QString updateChannel() const;
    bool exportTransparent() const;
    bool autofitPrefer100() const;
    QString afterCaptureMode() const;
    bool afterCaptureCopy() const;
    bool ocrRemoveLineBreaks() const;
    bool codeHistoryEnabled() const;
    bool performanceMode() const;
    // This getter and the next are called from capture threads, so they must keep going through
    // the mutex. Each call is guarded by itself only: between reading one and then the other, the
    // GUI thread may write, so the two results need not come from the same moment.
    bool includeWindowShadows() const;
    bool includeCaptureUi() const;

    // The comparison is with the effective value, not with what the file holds. If the key is
    // absent and its default is 3, setting 3 writes nothing and emits nothing; the key stays
    // absent, and a later change of the default would reach this user. Setting 5 writes 5 and
    // emits once.
    void setCaptureDelaySeconds(int value);
    void setShowCursorOnCaptures(bool value);
    void setOcrTextEditorPath(const QString& value);
    void setOcrOpenEditorAfterCopy(bool value);
    // Its signal serves two properties: saveDirectoryUrl has no signal of its own and names
    // saveDirectoryChanged as NOTIFY. A change of the directory that skipped the signal would
    // leave bindings on both stale.
    void setSaveDirectory(const QString& value);
    void setImageQuality(int value);
    void setCaptureStorageFormat(const QString& value);
    void setCaptureStorageQuality(int value);
    void setCaptureOriginalResolution(bool value);
    void setStartWithSystem(bool value);
    void setShowMenuBarIcon(bool value);
    void setUndoStackLimit(int value);
    void setThemeMode(const QString& value);
    void setAccentColor(const QString& value);
    void setUiScale(double value);
    void setSnapToEdges(bool value);
    void setShowInnerHighlight(bool value);
    void setFavoriteColors(const QStringList& value);
    void setColorHistory(const QStringList& value);
    void setReticleStyle(ReticleStyle value);
    void setPreviewFolderCorner(PreviewFolderCorner value);
    void setDeleteBehavior(DeleteBehavior value);
    void setExperimentalFeatures(bool value);
    void setAnalyticsEnabled(bool value);
    void setRollingWindowDuration(double value);
    void setOnboardingDontShowAgain(bool value);
    void setOnboardingReferralSource(const QString& value);
    void setLegalAccepted(bool value);
    void setAutoCheckUpdates(bool value);
    void setUpdateChannel(const QString& value);
    void setExportTransparent(bool value);
    void setAutofitPrefer100(bool value);
    void setAfterCaptureMode(const QString& value);
    void setAfterCaptureCopy(bool value);
    void setOcrRemoveLineBreaks(bool value);
    void setCodeHistoryEnabled(bool value);
    void setPerformanceMode(bool value);
    void setIncludeWindowShadows(bool value);
    void setIncludeCaptureUi(bool value);

    QVariantList hotkeyDefinitions() const;
    // With the maximum below, this gives QML the range of 1 to 30 seconds, so that a control need
    // not repeat the numbers. The properties are CONSTANT and have no signal, so the results must
    // not vary while the program runs.
    int minCaptureDelaySeconds() const { return 1; }
    int maxCaptureDelaySeconds() const { return 30; }
    QUrl saveDirectoryUrl() const;
    // Where the user keeps pictures (the desktop's pictures folder, from its user folders), or
    // the home folder when there is none: where choosers of an image to bring in open.
    Q_INVOKABLE static QUrl picturesFolderUrl();
    // Declared CONSTANT, so a QML binding keeps the level it first read, and no signal announces
    // another.
    QString logLevel() const;
    double minRollingWindowDuration() const { return 0.0; }
    double maxRollingWindowDuration() const { return 5.0; }
    QString displayVersion() const;
    bool isPrereleaseBuild() const;
    QString channelStable() const { return CHANNEL_STABLE; }
    QString channelBeta() const { return CHANNEL_BETA; }
    QString afterCapturePreview() const { return AFTER_CAPTURE_PREVIEW; }
    QString afterCaptureEdit() const { return AFTER_CAPTURE_EDIT; }
    QString afterCaptureCopyMode() const { return AFTER_CAPTURE_COPY; }
    // Comes straight from a member, not through readValue(), so neither the settings file nor the
    // mutex takes part. It belongs to the GUI thread.
    bool debugFakeUpdate() const { return m_debugFakeUpdate; }
    void setDebugFakeUpdate(bool value);

    Q_INVOKABLE void acceptLegal();
    // A QML binding that only calls this is not evaluated again when a hotkey changes, because the
    // engine tracks the properties a binding reads and not what a native function reads inside.
    // Such a binding should also read hotkeys, or a handler should listen for hotkeyChanged.
    Q_INVOKABLE QString hotkey(const QString& id) const;
    Q_INVOKABLE QString hotkeyDefault(const QString& id) const;
    Q_INVOKABLE void setHotkey(const QString& id, const QString& value);

    // Stores true under "system/startWithSystem" when nothing is stored yet and says so; the
    // caller then registers the login item.
    bool initializeStartWithSystemPreference();
    // The build server that publishes the update feeds ("updates/host") and the public key the
    // packages in them are signed with ("updates/publicKey", base64 of an Ed25519 key's 32
    // bytes; none is built in, and without it no update is offered).
    QString updateHost() const;
    // Base64 turns the 32 key bytes into 44 characters: ten groups of three bytes give 40, and the
    // last two bytes give 4 more, ending in one "=". This is a plain member, neither slot nor
    // invokable, so QML cannot call it.
    QByteArray updatePublicKey() const;
    // Puts the update channel back to stable once per build.
    void pinUpdateChannelToBuild();
    // No signal goes with this answer, so a caller has to ask again after markChangelogSeen().
    bool hasUnseenChangelog() const;
    void markChangelogSeen();

public slots:
    void resetToDefaults();
    // QSettings writes pending changes back later, from the event loop or when it is destroyed. A
    // value that must survive a crash right after its setter needs this call.
    void saveSettings();
    QString getDefaultSaveDirectory() const;
    // Takes the form that QML file dialogs return. A URL's text carries a scheme before the path,
    // so it must not be passed as a string to setSaveDirectory(), which takes a plain path.
    // saveDirectoryUrl() goes the other way.
    void setSaveDirectoryFromUrl(const QUrl& url);
    void setOcrTextEditorPathFromUrl(const QUrl& url);

    bool isValidHotkey(const QString& hotkey) const;
    QVariantMap knownHotkeyConflict(const QString& hotkey) const;
    QString knownConflictHint(const QString& hotkey) const;
    QString hotkeyDisplayShortcut(const QString& storedHotkey) const;
    QString hotkeyDuplicateLabel(const QString& id, const QString& value) const;

    void addToColorHistory(const QString& color);
    void toggleFavoriteColor(const QString& color);
    // As with hotkey(), a binding on this call alone does not follow changes; it must read
    // favoriteColors as well.
    bool isFavoriteColor(const QString& color) const;
    void addFavoriteColor(const QString& color);
    void removeFavoriteColor(const QString& color);

    QStringList reticleStyleNames() const;

    // Suppression is neither a property nor covered by a signal, so ask at the moment a toast is
    // about to be shown instead of keeping the answer.
    bool isToastSuppressed(const QString& key) const;
    void suppressToast(const QString& key);
    void resetSuppressedToasts();

signals:
    void hotkeysChanged();
    // Names the one hotkey that changed, whereas hotkeysChanged is what bindings on the map
    // follow, so a change needs both. With its two arguments this signal does not fit the pointer
    // type store() takes and has to be emitted separately.
    void hotkeyChanged(const QString& id, const QString& newValue);
    // Carries no value, as do the other property signals: receivers call the getter, which reads
    // the store at that moment. The write must therefore come before the emit, or they would fetch
    // the old value.
    void captureDelaySecondsChanged();
    void showCursorOnCapturesChanged();
    void ocrTextEditorPathChanged();
    void ocrOpenEditorAfterCopyChanged();
    void saveDirectoryChanged();
    void imageQualityChanged();
    void captureStorageFormatChanged();
    void captureStorageQualityChanged();
    void captureOriginalResolutionChanged();
    void startWithSystemChanged();
    void showMenuBarIconChanged();
    void undoStackLimitChanged();
    void themeModeChanged();
    void accentColorChanged();
    void uiScaleChanged();
    void snapToEdgesChanged();
    void showInnerHighlightChanged();
    void favoriteColorsChanged();
    void colorHistoryChanged();
    void reticleStyleChanged();
    void previewFolderCornerChanged();
    void deleteBehaviorChanged();
    void experimentalFeaturesChanged();
    void analyticsEnabledChanged();
    void rollingWindowDurationChanged();
    void onboardingDontShowAgainChanged();
    void onboardingReferralSourceChanged();
    void legalAcceptedChanged();
    void autoCheckUpdatesChanged();
    void updateChannelChanged();
    void exportTransparentChanged();
    void autofitPrefer100Changed();
    void afterCaptureModeChanged();
    void afterCaptureCopyChanged();
    void ocrRemoveLineBreaksChanged();
    void codeHistoryEnabledChanged();
    void performanceModeChanged();
    void includeWindowShadowsChanged();
    void includeCaptureUiChanged();
    void debugFakeUpdateChanged();
    void settingsReset();

private:
    QVariant readValue(const char* key, const QVariant& fallback) const;
    QVariant readValue(const QString& key, const QVariant& fallback) const;
    // Tells an absent key from one that holds its default, which readValue() cannot do, since it
    // returns the same value for both.
    bool contains(const QString& key) const;
    // QMutex is not recursive: a thread that locks it twice waits for itself. No signal may be
    // emitted while it is held, because directly connected receivers run inside the emit and
    // usually call a getter, which needs the same mutex.
    void writeValue(const QString& key, const QVariant& value);

    // Writes `candidate` and emits `changed` unless it equals the effective value `current`.
    template <typename T>
    void store(const char* key, const T& current, const T& candidate, void (SettingsManager::*changed)());

    // The object is a child of the application object and is deleted with it, so a pointer got
    // from instance() must not be used after that.
    static SettingsManager* s_instance;

    // Mutable because the getters are const and still have to lock it.
    mutable QMutex m_mutex; // guards m_settings
    QString m_readNotice;   // set before m_settings is made
    // Members are initialised in the order of declaration, so the mutex and the notice exist
    // before this pointer gets its value; keep it below them. It has no default, so the
    // constructor must set it before anything reads a preference.
    QSettings* m_settings;
    bool m_debugFakeUpdate = false;
};

// The QML face of the store: every engine gets the one process-wide SettingsManager, which
// stays owned by native code.
struct SettingsManagerForeign
{
    // Qt's registration of QML singletons looks for a static create() with exactly these two
    // parameter types. An engine takes ownership of what such a factory returns unless the object
    // is marked as owned by C++. Without that mark, the first engine to go would delete the store
    // that native code and other engines still use.
    static SettingsManager* create(QQmlEngine* engine, QJSEngine* scriptEngine);
};
