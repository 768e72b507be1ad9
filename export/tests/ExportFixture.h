#pragma once

#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <memory>

// A shown Qt Quick window holding the "exportable content": a 120 x 80 item whose left half is
// pure red and right half pure blue, so a decoded export shows where each colour must be.
class ExportFixture
{
public:
    ExportFixture()
    {
        view = std::make_unique<QQuickView>();
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        QQmlComponent component(view->engine());
        component.setData(R"(
            import QtQuick
            Item {
                width: 120; height: 80
                Rectangle { x: 0; width: 60; height: 80; color: "#ff0000" }
                Rectangle { x: 60; width: 60; height: 80; color: "#0000ff" }
            })",
                          QUrl());
        item = qobject_cast<QQuickItem*>(component.create());
        item->setParentItem(view->contentItem());
        view->resize(200, 150);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get(), 30000));
    }
    ~ExportFixture() { delete item; }

    static bool looksRedLeftBlueRight(const QImage& image, int tolerance = 8)
    {
        if (image.isNull())
            return false;
        const QColor left = image.pixelColor(image.width() / 4, image.height() / 2);
        const QColor right = image.pixelColor(3 * image.width() / 4, image.height() / 2);
        auto near = [tolerance](const QColor& c, int r, int g, int b) {
            return qAbs(c.red() - r) <= tolerance && qAbs(c.green() - g) <= tolerance
                   && qAbs(c.blue() - b) <= tolerance;
        };
        return near(left, 255, 0, 0) && near(right, 0, 0, 255);
    }

    std::unique_ptr<QQuickView> view;
    QQuickItem* item = nullptr;
};
