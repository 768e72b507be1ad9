#pragma once

#include <QString>

// The native log facility: a process-wide level and the one-line format
// "[hh:mm:ss.zzz] [LABEL] [Category] message", written through Qt's message output.
// Log statements use the LOG_* macros, which test the level before anything is built.
//
// Thread-safe: s_logLevel is written once at start-up, before any other thread runs.
class Logger
{
public:
    enum Level { Debug = 0, Info = 1, Warn = 2, Error = 3 };

    static int s_logLevel;

    static QString levelLabel(int level);
    static QString formatLine(int level, const QString& category, const QString& message);

    // The level named by the environment value ("DEBUG", "INFO", "WARN", "ERROR", exact
    // case); anything else gives INFO.
    static int levelFromEnvironmentValue(const QString& value);
    static void setLevelFromEnvironment();

    // Writes the formatted line as one Qt message: debug for DEBUG and INFO, warning for WARN,
    // critical for ERROR. Callers test the level first (the macros do).
    static void write(int level, const QString& category, const QString& message);
};

#define QUILLORA_LOG(level, category, message)                           \
    do {                                                                 \
        if (Logger::s_logLevel <= (level))                               \
            Logger::write((level), QStringLiteral(category), (message)); \
    } while (false)

#define LOG_DEBUG(category, message) QUILLORA_LOG(Logger::Debug, category, message)
#define LOG_INFO(category, message) QUILLORA_LOG(Logger::Info, category, message)
#define LOG_WARN(category, message) QUILLORA_LOG(Logger::Warn, category, message)
#define LOG_ERROR(category, message) QUILLORA_LOG(Logger::Error, category, message)
