#pragma once

class DocumentManager;
class SettingsManager;

// Whether exports keep a transparent surround is part of every rendered export: a change of
// the setting empties the export cache of every open document (in list order; documents that
// never made one are skipped), so that the next copy, drag, share or export renders anew.
// The connection lives as long as the document manager.
void connectExportCacheInvalidation(SettingsManager* settings, DocumentManager* documents);
