#pragma once
// Shared by the player's tests: fixture files composed from their descriptions, byte-level
// variants of a file, and drawing a frame with our runtime.

#include "rive/runtime/File.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>

namespace rivtest {

QByteArray composeFixture(const QString& name);
QByteArray readFile(const QString& path);
std::unique_ptr<rive::File> load(const QByteArray& bytes, rive::ImportResult* result = nullptr);

// The same file with another version, or with its table of contents left empty.
QByteArray withVersion(const QByteArray& riv, unsigned major, unsigned minor);
QByteArray withoutTableOfContents(const QByteArray& riv);

// Artboard 0 with animation `index` advanced by `seconds` from its start, drawn unscaled.
QImage drawAnimationFrame(const rive::File& file, size_t index, float seconds);

}  // namespace rivtest
