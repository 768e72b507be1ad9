#pragma once

#include <QString>

class QQuickWindow;

// Keeps the graphics pipelines a window's scene graph builds (for a 3D scene: every material's
// compiled shader programs) in a file of the application's cache folder between runs. The window
// seeds its graphics from the file when it starts and writes it back when its scene graph ends,
// so a second start links the programs from the file instead of compiling them again. Call on the
// GUI thread before the window is first shown; later calls change nothing. `name` is the file's
// base name; the folder is made when missing.
namespace PipelineCache {

QString filePath(const QString& name);
void keepBetweenRuns(QQuickWindow* window, const QString& name);

} // namespace PipelineCache
