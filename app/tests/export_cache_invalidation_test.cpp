#include "app/ExportCacheInvalidation.h"
#include "core/SettingsManager.h"
#include "document/Document.h"
#include "document/DocumentManager.h"
#include "export/ExportCache.h"
#include "export/ExportManager.h"
#include "platform/CrossPlatformManager.h"

#include "../../export/tests/ExportFixture.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

// Turning the transparent surround of exports on or off changes every export: the next copy of
// each open document renders anew instead of handing out the picture of the other setting.
class ExportCacheInvalidationTest : public QObject
{
    Q_OBJECT

private slots:
    void aTransparencyChangeMakesTheNextCopyRenderAnew()
    {
        ExportFixture fixture;
        CrossPlatformManager platform;
        DocumentManager documents(&platform);
        SettingsManager* settings = SettingsManager::instance();
        connectExportCacheInvalidation(settings, &documents);
        Document* first = documents.createDocument();
        Document* second = documents.createDocument();
        QVERIFY(first && second);
        ExportManager manager;
        manager.setActiveDocument(first);
        QSignalSpy started(&manager, &ExportManager::exportStarted);
        QSignalSpy completed(&manager, &ExportManager::exportCompleted);

        manager.copyToClipboard(fixture.item, 1.0);
        QTRY_COMPARE(completed.count(), 1);
        manager.copyToClipboard(fixture.item, 1.0);
        QTRY_COMPARE(completed.count(), 2);
        QCOMPARE(started.count(), 1); // the second copy came from the cache

        settings->setExportTransparent(!settings->exportTransparent());
        const ExportCache::ImageKey key{
            1.0, ExportManager::dpiMultiplier(manager.exportDPI(), fixture.view->devicePixelRatio())};
        QVERIFY(!ExportCache::forDocument(first)->hasValidImage(key));
        manager.copyToClipboard(fixture.item, 1.0);
        QTRY_COMPARE(completed.count(), 3);
        QCOMPARE(started.count(), 2);

        // A document that never rendered is left without a cache.
        QVERIFY(!second->findChild<ExportCache*>());
        settings->setExportTransparent(!settings->exportTransparent());
        QVERIFY(!second->findChild<ExportCache*>());
    }
};

QTEST_MAIN(ExportCacheInvalidationTest)
#include "export_cache_invalidation_test.moc"
