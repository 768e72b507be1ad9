#include "document/RasterFlush.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

// Flush points between opaque and translucent items leave the picture as it was: they draw
// nothing and keep the order of what is drawn on either side of them.
class RasterFlushTest : public QObject
{
    Q_OBJECT

private slots:
    void aFramesPictureIsTheSameWithFlushPoints()
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            Item {
                width: 160; height: 120
                Rectangle { width: 100; height: 100; color: "navy" }
                Rectangle { x: 40; y: 30; width: 100; height: 80; color: "red"; opacity: 0.5 }
                Rectangle { x: 20; y: 20; width: 50; height: 50; color: "#8000ff00"; rotation: 20; antialiasing: true }
                Rectangle { x: 90; y: 10; width: 60; height: 40; color: "gold" }
                Text { x: 10; y: 80; text: "Quillora"; color: "white" }
            })",
                          QUrl());
        std::unique_ptr<QQuickItem> scene(qobject_cast<QQuickItem*>(component.create()));
        QVERIFY2(scene, qPrintable(component.errorString()));
        QQuickWindow window;
        window.resize(160, 120);
        scene->setParentItem(window.contentItem());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage without = window.grabWindow();

        // A point after every item, each drawn in its place among them.
        const QList<QQuickItem*> items = scene->childItems();
        for (QQuickItem* item : items) {
            auto* point = new RasterFlush(scene.get());
            point->stackAfter(item);
        }
        QCOMPARE(scene->childItems().size(), 2 * items.size());
        const QImage with = window.grabWindow();
        QCOMPARE(with, without);
    }
};

QTEST_MAIN(RasterFlushTest)
#include "raster_flush_test.moc"
