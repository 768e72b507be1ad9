#pragma once

// Registers the export service with the interface module: the singleton `ExportManager`,
// created by the engine on first use and owned by it. Called once before the first engine.
void registerExportQmlTypes();
