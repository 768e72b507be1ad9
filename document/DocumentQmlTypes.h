#pragma once

// Registers the document model's native types in the QML module "com.bramblecove.components"
// 1.0: the AnnotationFactory singleton and the freehand stroke item that the pen and
// highlighter renderers draw through. Call it on the GUI thread before any engine imports the
// module (later calls do nothing).
void registerDocumentQmlTypes();
