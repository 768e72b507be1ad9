#include "windows/PipelineCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickGraphicsConfiguration>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// A window's pipelines are kept in the application's cache folder: written when its scene graph
// ends, and read back by the next window of the same name. Qt Quick 3D's generated shaders are
// seeded from a collection where its cache has none.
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

    // A lit model in a 3D view: its material's shaders are generated when it is first drawn.
    std::unique_ptr<QQuickWindow> makeSceneWindow()
    {
        QQmlComponent component(&m_engine);
        component.setData("import QtQuick\nimport QtQuick3D\nWindow { width: 160; height: 120\n"
                          "View3D { anchors.fill: parent; environment: SceneEnvironment { clearColor: \"black\" }\n"
                          "PerspectiveCamera { z: 300 }\nDirectionalLight { eulerRotation.x: -30 }\n"
                          "Model { source: \"#Cube\"; eulerRotation: Qt.vector3d(30, 30, 0)\n"
                          "materials: PrincipledMaterial { baseColor: \"#c04020\"; roughness: 0.4 } } } }",
                          QUrl());
        auto window = std::unique_ptr<QQuickWindow>(qobject_cast<QQuickWindow*>(component.create()));
        if (!window)
            qWarning() << component.errorString();
        return window;
    }

    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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

    // A collection made by drawing a scene seeds the cache of a start that has none, and the
    // renderer draws the same scene from it without generating anything: the cache it writes back
    // is the seed, entry for entry. A cache already there is left as it is, and a missing
    // collection changes nothing.
    void generatedShadersAreSeededWhereTheCacheHasNone()
    {
        const QString cache = PipelineCache::generatedShadersPath();
        QVERIFY(cache.startsWith(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QLatin1Char('/')));
        QFile::remove(cache);
        {
            auto scene = makeSceneWindow();
            QVERIFY(scene);
            showAndDraw(*scene);
        }
        QTRY_VERIFY(QFileInfo(cache).size() > 0);
        QTemporaryDir scratch;
        const QString collection = scratch.filePath(QStringLiteral("collection.qsbc"));
        QVERIFY(QFile::copy(cache, collection));
        const QByteArray generated = contents(collection);

        QFile::remove(cache);
        PipelineCache::seedGeneratedShaders(scratch.filePath(QStringLiteral("missing.qsbc")));
        QVERIFY(!QFileInfo::exists(cache));
        PipelineCache::seedGeneratedShaders(collection);
        QCOMPARE(contents(cache), generated);
        {
            auto scene = makeSceneWindow();
            QVERIFY(scene);
            showAndDraw(*scene);
        }
        QCOMPARE(contents(cache), generated);

        QFile other(collection);
        QVERIFY(other.open(QIODevice::WriteOnly) && other.write("another collection") > 0);
        other.close();
        PipelineCache::seedGeneratedShaders(collection);
        QCOMPARE(contents(cache), generated);
    }

    void aWindowOfNoneIsLeftAlone() { PipelineCache::keepBetweenRuns(nullptr, QStringLiteral("fixture")); }
};

QTEST_MAIN(PipelineCacheTest)
#include "pipeline_cache_test.moc"
