/*
 * Checks which quarter of a colour wheel a point falls in, which colour lies under it and where a
 * colour belongs, on one fixed geometry so that the expected coordinates can be worked out by
 * hand. Y grows downwards, so the two quarters in use lie at y below 100. The round trip feeds the
 * output of the inverse into the lookup, so a failure there can come from either; the separate
 * tables tell which.
 */
#include "windows/ColorWheelHelper.h"

#include <QTest>

#include <cmath>

// The wheel of centre (100, 100) and radius 80: quarters, colours under points, and the
// inverse mapping from a colour back to its place in the right quarter.
class ColorWheelHelperTest : public QObject
{
    Q_OBJECT

    static constexpr double kCx = 100;
    static constexpr double kCy = 100;
    static constexpr double kR = 80;
    ColorWheelHelper helper;

    static bool near(double a, double b, double tolerance) { return std::abs(a - b) <= tolerance; }

private slots:
    void quarterOfAPoint_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<double>("extended");
        QTest::addColumn<int>("quarter");
        QTest::newRow("upper left") << QPointF(40, 90) << -1.0 << 0;
        QTest::newRow("upper right") << QPointF(160, 90) << -1.0 << 1;
        // Half a pixel right of the centre line is still gap; the right quarter starts at x = 102.
        QTest::newRow("gap strip") << QPointF(100.5, 50) << -1.0 << -1;
        QTest::newRow("lower half") << QPointF(40, 110) << -1.0 << -1;
        QTest::newRow("beyond the rim") << QPointF(10, 100) << -1.0 << -1;
        // Both points are about 90 from the centre, beyond the rim at 80 but inside 100. The
        // extension applies to the left quarter only, so the mirrored point still misses.
        QTest::newRow("extended ring, left") << QPointF(10, 99) << 100.0 << 0;
        QTest::newRow("extended ring, right") << QPointF(190, 99) << 100.0 << -1;
        QTest::newRow("centre") << QPointF(100, 100) << -1.0 << -1;
    }
    void quarterOfAPoint()
    {
        QFETCH(QPointF, point);
        QFETCH(double, extended);
        QFETCH(int, quarter);
        QCOMPARE(helper.getQuarterAt(point.x(), point.y(), kCx, kCy, kR, extended), quarter);
    }

    void colourUnderAPoint_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<double>("hue");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QColor>("expected");
        QTest::addColumn<double>("alpha");
        QTest::addColumn<double>("tolerance");
        QTest::newRow("horizontal right of the gap is outside")
            << QPointF(146.8, 100) << 0.0 << false << QColor() << 0.0 << 0.02;
        QTest::newRow("just above it is middle grey")
            << QPointF(146.8, 99.999) << 0.0 << true << QColor::fromRgbF(0.5, 0.5, 0.5) << 1.0 << 0.03;
        QTest::newRow("near the centre of the hue quarter is almost white")
            << QPointF(95, 99) << 0.0 << true << QColor::fromRgbF(1, 0.98f, 0.98f) << 1.0 << 0.02;
        // The point is 79 from the centre along the diagonal, where the edge already fades to
        // alpha 0.5. An invalid expected colour means that only the alpha is checked.
        QTest::newRow("one pixel inside the rim is half transparent")
            << QPointF(100 - 79 / std::sqrt(2.0), 100 - 79 / std::sqrt(2.0)) << 0.0 << true << QColor() << 0.5 << 0.02;
        // Height sets the saturation: 78 of 80 up is 0.975, which leaves red at 1 - 0.975 = 0.025
        // for a cyan hue.
        QTest::newRow("top of the right quarter is the pure hue")
            << QPointF(102.5, 22) << 0.5 << true << QColor::fromRgbF(0.025f, 1, 1) << 1.0 << 0.02;
        QTest::newRow("lower half has no colour") << QPointF(140, 120) << 0.0 << false << QColor() << 0.0 << 0.02;
    }
    void colourUnderAPoint()
    {
        QFETCH(QPointF, point);
        QFETCH(double, hue);
        QFETCH(bool, valid);
        QFETCH(QColor, expected);
        QFETCH(double, alpha);
        QFETCH(double, tolerance);
        const QColor c = helper.getWheelColorAt(point.x(), point.y(), kCx, kCy, kR, hue, 0);
        QCOMPARE(c.isValid(), valid);
        if (!valid)
            return;
        QVERIFY2(near(c.alphaF(), alpha, 0.01), qPrintable(QString::number(c.alphaF())));
        if (expected.isValid()) {
            QVERIFY2(near(c.redF(), expected.redF(), tolerance) && near(c.greenF(), expected.greenF(), tolerance)
                         && near(c.blueF(), expected.blueF(), tolerance),
                     qPrintable(c.name()));
        }
    }

    void positionOfAColour_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QPointF>("position");
        QTest::newRow("white at the gap's bottom") << QColor::fromRgbF(1, 1, 1) << QPointF(102, 100);
        QTest::newRow("black at the rim's bottom") << QColor::fromRgbF(0, 0, 0) << QPointF(180, 100);
        // Brightness does not fall evenly along the base: 0.5 sits 46.8 beyond the gap's edge at
        // 102, which is 60 percent of the 78 to the rim at 180.
        QTest::newRow("middle grey") << QColor::fromRgbF(0.5, 0.5, 0.5) << QPointF(148.8, 100);
        QTest::newRow("half red") << QColor::fromRgbF(1, 0.5, 0.5) << QPointF(102, 60);
        // 80 / sqrt(2) is 56.57, so the place is on the rim at 45 degrees, right of and above the
        // centre.
        QTest::newRow("pure red moves onto the rim") << QColor::fromRgbF(1, 0, 0) << QPointF(156.57, 43.43);
    }
    void positionOfAColour()
    {
        QFETCH(QColor, color);
        QFETCH(QPointF, position);
        const QPointF p = helper.getWheelPositionForColor(color, kCx, kCy, kR, 0);
        QVERIFY2(near(p.x(), position.x(), 0.01) && near(p.y(), position.y(), 0.01),
                 qPrintable(QStringLiteral("%1, %2").arg(p.x()).arg(p.y())));
    }

    // A colour placed by the inverse and read back under that point is the same colour.
    void positionAndColourRoundTrip_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<double>("hue");
        // The hue passed must be the colour's own, since the quarter shows shades of that hue: 0
        // for red, 0.5 for teal. A grey has none, so 0.3 is as good as any other.
        QTest::newRow("pale red") << QColor::fromRgbF(1, 0.5, 0.5) << 0.0;
        QTest::newRow("dark teal") << QColor::fromRgbF(0.1, 0.4, 0.4) << 0.5;
        QTest::newRow("light grey") << QColor::fromRgbF(0.8, 0.8, 0.8) << 0.3;
    }
    void positionAndColourRoundTrip()
    {
        QFETCH(QColor, color);
        QFETCH(double, hue);
        const QPointF p = helper.getWheelPositionForColor(color, kCx, kCy, kR, hue);
        // Nudged off the horizontal through the centre, which belongs to no quarter.
        const QColor back = helper.getWheelColorAt(p.x(), std::min(p.y(), kCy - 0.001), kCx, kCy, kR, hue, 0);
        QVERIFY(back.isValid());
        QVERIFY2(near(back.redF(), color.redF(), 0.01) && near(back.greenF(), color.greenF(), 0.01)
                     && near(back.blueF(), color.blueF(), 0.01),
                 qPrintable(back.name()));
    }
};

// QColor and QPointF need no display, so a core application is enough.
QTEST_GUILESS_MAIN(ColorWheelHelperTest)
#include "color_wheel_helper_test.moc"
