#pragma once

class QQuickWindow;

// Makes a window that draws flat items in order and clips only to upright rectangles (the capture
// overlay, the preview folder) without a depth or a stencil buffer, which a software renderer
// keeps window-sized for as long as the window has graphics and clears every frame (some 32 MiB
// at 3840x2160). Takes effect when the native window is first made.
void drawWithoutDepthOrStencil(QQuickWindow* window);
