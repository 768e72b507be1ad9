#pragma once

#include <QCborMap>
#include <QString>

// The version rule of the document format, applied to a decoded manifest: an empty text when
// this reader (format 1.1) may open the file, otherwise the text to show the user. The capture
// history applies it to every row it lists; the document load applies it before reading.
QString checkManifestCompatibility(const QCborMap& manifest);
