#pragma once

// Registers the document's native Qt Quick items with the interface module: the freehand stroke
// item that the pen and highlighter renderers draw through. Safe to call more than once.
void registerDocumentQmlTypes();
