/*
 * Ties one setting's change signal to the emptying of the export caches found directly under the
 * open documents.
 */
#include "app/ExportCacheInvalidation.h"

#include "core/SettingsManager.h"
#include "document/Document.h"
#include "document/DocumentManager.h"
#include "export/ExportCache.h"

void connectExportCacheInvalidation(SettingsManager* settings, DocumentManager* documents)
{
    if (!settings || !documents)
        return;
    QObject::connect(settings, &SettingsManager::exportTransparentChanged, documents, [documents] {
        for (Document* document : documents->documents()) {
            // Looked up at each change, so a cache created after the connection was made is
            // emptied too.
            if (auto* cache =
                    document ? document->findChild<ExportCache*>(QString(), Qt::FindDirectChildrenOnly) : nullptr)
                cache->invalidateAll();
        }
    });
}
