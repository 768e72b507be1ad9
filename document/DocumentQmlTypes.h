#pragma once

// Registers the document model's native singletons (AnnotationFactory) in the QML module
// "com.bramblecove.components" 1.0. Call it on the GUI thread before any engine imports the
// module (later calls do nothing).
void registerDocumentQmlTypes();
