#pragma once
// Shared by the player's tests: fixture files composed from their descriptions, byte-level
// variants of a file, and drawing a frame with our runtime.

#include "rive/runtime/File.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <memory>

namespace rive {
class ArtboardInstance;
}

namespace rivtest {

QByteArray composeFixture(const QString& name);
// The same, with files named by the description looked up in baseDir.
QByteArray composeFixture(const QString& name, const QString& baseDir);
// The description's "oracle" script of host calls (see oracle.cjs steps).
QJsonObject fixtureScript(const QString& name);
QByteArray readFile(const QString& path);
std::unique_ptr<rive::File> load(const QByteArray& bytes, rive::ImportResult* result = nullptr);

// The same file with another version, or with its table of contents left empty.
QByteArray withVersion(const QByteArray& riv, unsigned major, unsigned minor);
QByteArray withoutTableOfContents(const QByteArray& riv);

// Artboard 0 with animation `index` advanced by `seconds` from its start, drawn unscaled.
QImage drawAnimationFrame(const rive::File& file, size_t index, float seconds);
// The artboard drawn unscaled at its size.
QImage drawArtboard(rive::ArtboardInstance& artboard);

// Plays a script of host calls on our runtime as oracle.cjs does on the real one: the same
// records, and the frames as PNGs in outDir. Sound is measured from the plays handed to the
// engine.
QJsonArray runScript(const rive::File& file, const QJsonObject& script, const QString& outDir, rive::Factory* factory);

// A PNG of one colour.
QByteArray pngBytes(QColor colour, QSize size);
// Writes a WAV file of a sine tone: 16-bit mono, peak 12000 of 32768.
QByteArray sineWav(int sampleRate, double seconds, double frequency);

} // namespace rivtest
