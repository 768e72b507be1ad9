#pragma once

#include <QString>

// What the build fixes about itself (see app/CMakeLists.txt).
namespace BuildInfo {

inline QString version()
{
    return QStringLiteral(QUILLORA_VERSION);
}

inline QString buildNumber()
{
    return QStringLiteral(QUILLORA_BUILD_NUMBER);
}

} // namespace BuildInfo
