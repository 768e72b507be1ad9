/*
 * Formats printf-style messages and writes each as one time-stamped line to the stream given at
 * construction. Info messages are dropped before any formatting when that level is off; everything
 * else goes through one shared write step.
 */
#include "thumbnail-extension/ThumbnailLogger.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/time.h>

// The environment is read once, here; afterwards only setInfoEnabled changes the level.
ThumbnailLogger::ThumbnailLogger(std::string subsystem, std::string category, FILE* stream)
    : m_subsystem(std::move(subsystem))
    , m_category(std::move(category))
    , m_stream(stream)
    , m_infoEnabled(infoEnabledByEnvironment())
{
}

bool ThumbnailLogger::infoEnabledByEnvironment()
{
    // The match is exact and case-sensitive: "info" leaves info lines off.
    const char* value = std::getenv("QUILLORA_LOG_LEVEL");
    return value && (std::strcmp(value, "INFO") == 0 || std::strcmp(value, "DEBUG") == 0);
}

void ThumbnailLogger::info(const char* format, ...) const
{
    if (!isEnabled(Info))
        return;
    va_list arguments;
    va_start(arguments, format);
    write(Info, format, arguments);
    va_end(arguments);
}

void ThumbnailLogger::error(const char* format, ...) const
{
    va_list arguments;
    va_start(arguments, format);
    write(Error, format, arguments);
    va_end(arguments);
}

void ThumbnailLogger::write(Level level, const char* format, va_list arguments) const
{
    // A message of more than 1023 bytes is cut there and still ends in a null.
    char message[1024];
    std::vsnprintf(message, sizeof message, format, arguments);

    timeval now{};
    gettimeofday(&now, nullptr);
    tm local{};
    localtime_r(&now.tv_sec, &local);

    // One fprintf per line, so that lines of concurrent requests do not interleave.
    std::fprintf(m_stream, "[%02d:%02d:%02d.%03ld] [%s] [%s] [%s] %s\n", local.tm_hour, local.tm_min, local.tm_sec,
                 static_cast<long>(now.tv_usec / 1000), level == Error ? "ERROR" : "INFO ", m_subsystem.c_str(),
                 m_category.c_str(), message);
    std::fflush(m_stream);
}
