pragma Singleton
import QtQml
import com.bramblecove.components

// Log lines of the QML code, in the bracketed shape of the native log:
// "[2026-03-01T09:05:07.042Z] [INFO] [Category] message". The level comes from
// QUILLORA_LOG_LEVEL through the settings store and is fixed for the process.
QtObject {
    id: root

    enum Level {
        Debug = 0,
        Info = 1,
        Warning = 2,
        Error = 3
    }

    readonly property int currentLevel: {
        let name = "INFO";
        if (SettingsManager.logLevel)
            name = SettingsManager.logLevel;
        switch (String(name).toUpperCase()) {
        case "DEBUG":
            return 0;
        case "INFO":
            return 1;
        case "WARN":
        case "WARNING":
            return 2;
        case "ERROR":
            return 3;
        default:
            return 1;
        }
    }
    readonly property bool debugEnabled: currentLevel <= 0
    readonly property bool infoEnabled: currentLevel <= 1
    readonly property bool warnEnabled: currentLevel <= 2
    readonly property bool errorEnabled: currentLevel <= 3

    function isLevelEnabled(level) {
        return currentLevel <= level;
    }

    function formatMessage(category, level, message) {
        return "[" + new Date().toISOString() + "] [" + level + "] [" + category + "] " + message;
    }

    function debug(category, message) {
        if (debugEnabled)
            console.log(formatMessage(category, "DEBUG", message));
    }

    function info(category, message) {
        if (infoEnabled)
            console.log(formatMessage(category, "INFO", message));
    }

    function warn(category, message) {
        if (warnEnabled)
            console.warn(formatMessage(category, "WARN", message));
    }

    function error(category, message) {
        if (errorEnabled)
            console.error(formatMessage(category, "ERROR", message));
    }
}
