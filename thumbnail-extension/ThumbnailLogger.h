#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

// The thumbnailer's one log handle: a subsystem (the thumbnailer's identifier) and a category,
// writing lines of the application's shape to a stream (standard error by default, which the
// desktop's thumbnail service keeps in its log). Errors are always written; info lines only
// when QUILLORA_LOG_LEVEL asks for INFO or DEBUG, so that a browsed folder does not fill the
// log. A message is formatted only when its level is enabled. Safe to use from any thread.
class ThumbnailLogger
{
public:
    enum Level { Info, Error };

    ThumbnailLogger(std::string subsystem, std::string category, FILE* stream = stderr);

    const std::string& subsystem() const { return m_subsystem; }
    const std::string& category() const { return m_category; }

    bool isEnabled(Level level) const { return level == Error || m_infoEnabled; }
    void setInfoEnabled(bool enabled) { m_infoEnabled = enabled; }

    void info(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    void error(const char* format, ...) const __attribute__((format(printf, 2, 3)));

    // Whether QUILLORA_LOG_LEVEL enables info lines (unset: errors only).
    static bool infoEnabledByEnvironment();

private:
    void write(Level level, const char* format, va_list arguments) const;

    std::string m_subsystem;
    std::string m_category;
    FILE* m_stream;
    bool m_infoEnabled;
};
