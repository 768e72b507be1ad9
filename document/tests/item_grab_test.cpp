#include "document/ItemGrab.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

namespace {

// A window with one item to grab.
struct GrabScene
{
    GrabScene()
    {
        window = std::make_unique<QQuickWindow>();
        window->resize(120, 90);
        item = new QQuickItem(window->contentItem());
        item->setSize(QSizeF(80, 60));
        window->show();
    }
    std::unique_ptr<QQuickWindow> window;
    QQuickItem* item = nullptr;
};

// Grabs the scene's item for `requester`, counting pictures handed over.
bool grab(GrabScene& scene, QObject* requester, int* handedOver, QImage* picture = nullptr)
{
    return grabItemImage(scene.item, QSize(80, 60), requester, [handedOver, picture](const QImage& image) {
        ++*handedOver;
        if (picture)
            *picture = image;
    });
}

} // namespace

// A grab hands its picture to its requester; one whose requester goes first finishes unseen and is
// freed, as is one whose window goes before drawing it (the sanitizer build sees a grab used after
// it is freed, or one left behind).
class ItemGrabTest : public QObject
{
    Q_OBJECT

private slots:
    void handsThePictureToItsRequester()
    {
        GrabScene scene;
        QVERIFY(QTest::qWaitForWindowExposed(scene.window.get()));
        QObject requester;
        int handedOver = 0;
        QImage picture;
        QVERIFY(grab(scene, &requester, &handedOver, &picture));
        QTRY_COMPARE(handedOver, 1);
        QCOMPARE(picture.size(), QSize(80, 60));
        QTest::qWait(100);
        QCOMPARE(handedOver, 1);
    }

    void outlivesARequesterThatGoesMidGrab()
    {
        GrabScene scene;
        QVERIFY(QTest::qWaitForWindowExposed(scene.window.get()));
        auto requester = std::make_unique<QObject>();
        int handedOver = 0;
        QVERIFY(grab(scene, requester.get(), &handedOver));
        requester.reset();
        // The window draws the grab on; it finishes unseen and is freed.
        scene.window->update();
        QTest::qWait(300);
        QCOMPARE(handedOver, 0);
        QObject next;
        QVERIFY(grab(scene, &next, &handedOver));
        QTRY_COMPARE(handedOver, 1);
    }

    void goesWithAWindowThatNeverDrawsIt()
    {
        GrabScene scene;
        QVERIFY(QTest::qWaitForWindowExposed(scene.window.get()));
        QObject requester;
        int handedOver = 0;
        QVERIFY(grab(scene, &requester, &handedOver));
        scene.window.reset();
        QTest::qWait(100);
        QCOMPARE(handedOver, 0);
    }
};

QTEST_MAIN(ItemGrabTest)
#include "item_grab_test.moc"
