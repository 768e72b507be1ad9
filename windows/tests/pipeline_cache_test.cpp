#include "windows/PipelineCache.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickGraphicsConfiguration>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <memory>

// A window's pipelines are kept in the application's cache folder: written when its scene graph
// ends, and read back by the next window of the same name.
class PipelineCacheTest : public QObject
{
    Q_OBJECT

    QQmlEngine m_engine;

    std::unique_ptr<QQuickWindow> makeWindow()
    {
        QQmlComponent component(&m_engine);
        component.setData("import QtQuick\nWindow { width: 240; height: 160\n"
                          "Rectangle { anchors.fill: parent; anchors.margins: 10; radius: 12\n"
                          "gradient: Gradient { GradientStop { position: 0; color: \"#204060\" }\n"
                          "GradientStop { position: 1; color: \"#60a0c0\" } } }\n"
                          "Text { text: \"pipelines\"; anchors.centerIn: parent } }",
                          QUrl());
        auto window = std::unique_ptr<QQuickWindow>(qobject_cast<QQuickWindow*>(component.create()));
        if (!window)
            qWarning() << component.errorString();
        return window;
    }

    static void showAndDraw(QQuickWindow& window)
    {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, 30000));
        QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
        window.update();
        QVERIFY(swapped.wait(10000));
    }

private slots:
    void aSecondStartIsSeededByTheFirstOnesPipelines()
    {
        const QString file = PipelineCache::filePath(QStringLiteral("fixture"));
        QVERIFY(file.startsWith(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QLatin1Char('/')));
        QDir(QFileInfo(file).absolutePath()).removeRecursively();

        auto first = makeWindow();
        QVERIFY(first);
        PipelineCache::keepBetweenRuns(first.get(), QStringLiteral("fixture"));
        QCOMPARE(first->graphicsConfiguration().pipelineCacheSaveFile(), file);
        // Nothing to read yet; the folder is there for the write.
        QVERIFY(first->graphicsConfiguration().pipelineCacheLoadFile().isEmpty());
        QVERIFY(QFileInfo(QFileInfo(file).absolutePath()).isDir());
        showAndDraw(*first);
        QVERIFY(!QFileInfo::exists(file));
        first.reset();
        QTRY_VERIFY(QFileInfo(file).size() > 0);

        auto second = makeWindow();
        QVERIFY(second);
        PipelineCache::keepBetweenRuns(second.get(), QStringLiteral("fixture"));
        QCOMPARE(second->graphicsConfiguration().pipelineCacheLoadFile(), file);
        QCOMPARE(second->graphicsConfiguration().pipelineCacheSaveFile(), file);
        showAndDraw(*second);
    }

    void aWindowOfNoneIsLeftAlone()
    {
        PipelineCache::keepBetweenRuns(nullptr, QStringLiteral("fixture"));
    }
};

QTEST_MAIN(PipelineCacheTest)
#include "pipeline_cache_test.moc"
