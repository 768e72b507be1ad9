/*
 * Checks the size arithmetic that keeps items within the GPU's texture limit, and the transforms
 * that turn and move placed items without distorting them. The limit tests build their own GPUInfo
 * instead of using the shared instance, so the fallback limits apply whatever a real window has
 * reported.
 */
#include "document/TransformHelper.h"
#include "windows/GPUInfo.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>

// The GPU size limit that bounds annotations, and the rigid placement transforms.
class EditorGeometryHelpersTest : public QObject
{
    Q_OBJECT

    // The warnings its negative cases provoke on purpose.
    const QuilloraTest::AllowedWarnings m_provoked{"No QQuickWindow available, using fallback texture size",
                                                   "Clamped annotation from"};

private slots:
    void limitsStartAtTheFallback()
    {
        GPUInfo info;
        QCOMPARE(info.maxTextureSize(), 4096);
        QCOMPARE(info.safeAnnotationSize(), 3176);
        QSignalSpy changed(&info, &GPUInfo::maxTextureSizeChanged);
        QVERIFY(!info.queryGPUCapabilities(nullptr));
        // A QObject that is no window counts as a failed query, like null. Each failure still
        // emits the signal, although the limit stays at 4096.
        QVERIFY(!info.queryGPUCapabilities(&info));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(info.maxTextureSize(), 4096);
        QCOMPARE(info.logicalMaxTextureSize(2), 2048);
        // A ratio of zero or less counts as 1, so it is never used as a divisor.
        QCOMPARE(info.logicalMaxTextureSize(0), 4096);
        QCOMPARE(info.logicalMaxTextureSize(-1), 4096);
        QVERIFY(info.isSafeSize(3176, 3176));
        QVERIFY(!info.isSafeSize(3176.5, 1));
        // Comparisons with NaN are false, so the check has to ask whether a side is within the
        // limit, not whether it exceeds it.
        QVERIFY(!info.isSafeSize(std::nan(""), 1));
    }

    // Layers for rounded corners take the GPU's whole limit, not a fixed budget, so a wide
    // capture keeps its resolution; past the limit both sides shrink by one factor.
    void layersFollowTheTextureLimit_data()
    {
        QTest::addColumn<QSizeF>("item");
        QTest::addColumn<QSize>("texture");
        QTest::addColumn<double>("scale");
        QTest::newRow("wide capture within the limit") << QSizeF(3000, 800) << QSize(3000, 800) << 1.0;
        QTest::newRow("fractional sides round up") << QSizeF(10.2, 0.4) << QSize(11, 1) << 1.0;
        // An empty or negative side becomes one pixel, so the texture size is never zero.
        QTest::newRow("empty item") << QSizeF(0, -5) << QSize(1, 1) << 1.0;
        // The larger side sets the factor for both: 4096 / 8192 is 0.5, so 2048 becomes 1024.
        QTest::newRow("past the limit keeps the aspect") << QSizeF(8192, 2048) << QSize(4096, 1024) << 0.5;
        QTest::newRow("tall past the limit") << QSizeF(1000, 16384) << QSize(250, 4096) << 0.25;
    }
    void layersFollowTheTextureLimit()
    {
        QFETCH(QSizeF, item);
        QFETCH(QSize, texture);
        QFETCH(double, scale);
        GPUInfo info;
        QCOMPARE(info.layerTextureSize(item.width(), item.height()), texture);
        QCOMPARE(info.layerScale(item.width(), item.height()), scale);
    }

    void clampKeepsCornerAndAspect_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QRectF>("expected");
        QTest::newRow("wide") << QRectF(10, 20, 6352, 1000) << QRectF(10, 20, 3176, 500);
        // 9528 is three times 3176, so the width is a third of 1000, which has no exact double;
        // hence the tolerance on the sides below.
        QTest::newRow("tall") << QRectF(0, 0, 1000, 9528) << QRectF(0, 0, 1000.0 / 3, 3176);
        QTest::newRow("at the limit") << QRectF(0, 0, 3176, 3176) << QRectF(0, 0, 3176, 3176);
    }

    void clampKeepsCornerAndAspect()
    {
        QFETCH(QRectF, rect);
        QFETCH(QRectF, expected);
        GPUInfo info;
        const QRectF clamped = info.clampToSafeSize(rect);
        QCOMPARE(clamped.topLeft(), expected.topLeft());
        QVERIFY(qAbs(clamped.width() - expected.width()) < 1e-9);
        QVERIFY(qAbs(clamped.height() - expected.height()) < 1e-9);
    }

    void transformsStayRigid()
    {
        QTransform rotated;
        rotated.rotate(30);
        QVERIFY(qAbs(TransformHelper::extractRotation(rotated) - 30) < 1e-9);
        QTransform scaledRotated;
        scaledRotated.scale(2, 2);
        scaledRotated.rotate(45);
        QVERIFY(qAbs(TransformHelper::extractRotation(scaledRotated) - 45) < 1e-9);

        const QTransform about = TransformHelper::applyRotation(QTransform(), 90, {10, 0});
        QCOMPARE(about.map(QPointF(10, 0)), QPointF(10, 0));
        const QPointF turned = about.map(QPointF(11, 0));
        // A quarter turn about (10, 0) carries the point one to its right to one below it, as y
        // grows downwards.
        QVERIFY(qAbs(turned.x() - 10) < 1e-9 && qAbs(turned.y() - 1) < 1e-9);

        QTransform placed;
        placed.translate(5, 5);
        placed.rotate(45);
        // The offset is added in outer coordinates: 5 + 10 and 5 - 5. Along the turned axes it
        // would give about 15.61 and 8.54.
        const QTransform moved = TransformHelper::applyTranslation(placed, {10, -5});
        QCOMPARE(moved.dx(), 15.0);
        QCOMPARE(moved.dy(), 0.0);
        QVERIFY(qAbs(TransformHelper::extractRotation(moved) - 45) < 1e-9);
    }
};

QTEST_MAIN(EditorGeometryHelpersTest)
#include "editor_geometry_helpers_test.moc"
