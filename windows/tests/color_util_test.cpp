/*
 * Pins the colour functions to exact texts and channel values, mostly where rounding, clamping or
 * a missing hue decides the result. Qt Test calls a test once, or once per row when a twin ending
 * in _data fills a table, and the QFETCH names and types must match that table's columns. One
 * ColorUtil serves the whole run.
 */
#include "windows/ColorUtil.h"

#include <QTest>

class TestColorUtil : public QObject
{
    Q_OBJECT
    ColorUtil util;

private slots:
    void hexTexts_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<bool>("hash");
        QTest::addColumn<bool>("alpha");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QColor(255, 0, 128) << false << false << "FF0080";
        QTest::newRow("hash") << QColor(255, 0, 128) << true << false << "#FF0080";
        // Alpha comes first, as in Qt's own #AARRGGBB: 128 is 80 in hex. The next row shows that
        // asking for alpha adds nothing when the colour is opaque.
        QTest::newRow("alpha 128") << QColor(255, 0, 128, 128) << true << true << "#80FF0080";
        QTest::newRow("opaque keeps six digits") << QColor(255, 0, 128) << true << true << "#FF0080";
    }
    void hexTexts()
    {
        QFETCH(QColor, color);
        QFETCH(bool, hash);
        QFETCH(bool, alpha);
        QFETCH(QString, expected);
        QCOMPARE(util.toHex(color, hash, alpha), expected);
    }

    void cssTexts()
    {
        QCOMPARE(util.toRgba(QColor(255, 0, 128)), QStringLiteral("rgb(255, 0, 128)"));
        QCOMPARE(util.toRgba(QColor(255, 0, 128, 128)), QStringLiteral("rgba(255, 0, 128, 0.50)"));
        QCOMPARE(util.toHsla(QColor(255, 0, 0)), QStringLiteral("hsl(0, 100%, 50%)"));
        // QColor reports hue -1 for a grey; the text must still say 0.
        QVERIFY(util.toHsla(QColor(90, 90, 90)).startsWith(QStringLiteral("hsl(0, 0%,")));
        const QVariantMap hsl = util.getHsl(QColor(255, 0, 0));
        QCOMPARE(hsl.value("h").toInt(), 0);
        QCOMPARE(hsl.value("s").toInt(), 100);
        QCOMPARE(hsl.value("l").toInt(), 50);
    }

    void lightnessSteps_data()
    {
        QTest::addColumn<QColor>("input");
        QTest::addColumn<bool>("lighter");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("expected");
        // Ten points of lightness are 25.5 of 255 for a grey: 128 goes up to 153.5, expected as
        // 154 (9a), and down to 102.5, expected as 102 (66).
        QTest::newRow("grey lighten") << QColor(128, 128, 128) << true << 10.0 << "#9a9a9a";
        QTest::newRow("grey darken") << QColor(128, 128, 128) << false << 10.0 << "#666666";
        QTest::newRow("white stays") << QColor(Qt::white) << true << 10.0 << "#ffffff";
        QTest::newRow("dark surface pressed") << QColor("#30302e") << false << 6.0 << "#21211f";
        QTest::newRow("dark surface raised") << QColor("#30302e") << true << 8.0 << "#444442";
        QTest::newRow("dark menu subtle") << QColor("#1c1c1b") << true << 2.0 << "#222220";
        QTest::newRow("dark menu border") << QColor("#1c1c1b") << true << 5.0 << "#2a2a28";
        QTest::newRow("dark menu border subtle") << QColor("#1c1c1b") << false << 5.0 << "#0f0f0f";
        QTest::newRow("dark wheel") << QColor("#30302e") << true << 10.0 << "#4a4a48";
        // Hue and saturation are held, so the channels do not fall alike. The HSL saturation here
        // is 6 / 18, a third; at the lower lightness a third spans about 16 instead of 6, which
        // takes 249 to 239 but 243 to 223.
        QTest::newRow("cream yellows") << QColor("#F9F8F3") << false << 6.0 << "#efecdf";
        // A step past either end stops there; a negative amount steps the other way.
        QTest::newRow("grey lightened by minus 10") << QColor(128, 128, 128) << true << -10.0 << "#666666";
        QTest::newRow("grey darkened by minus 10") << QColor(128, 128, 128) << false << -10.0 << "#9a9a9a";
        QTest::newRow("lightened below black") << QColor(128, 128, 128) << true << -200.0 << "#000000";
        QTest::newRow("darkened past white") << QColor(128, 128, 128) << false << -200.0 << "#ffffff";
        QTest::newRow("darkened past black") << QColor(40, 60, 200) << false << 100.0 << "#000000";
    }
    void lightnessSteps()
    {
        QFETCH(QColor, input);
        QFETCH(bool, lighter);
        QFETCH(double, amount);
        QFETCH(QString, expected);
        const QColor result = lighter ? util.lighten(input, amount) : util.darken(input, amount);
        QVERIFY(result.isValid());
        // name() gives lower-case #rrggbb without alpha, so a lost alpha would pass here;
        // alphaKeptThroughLightness covers that.
        QCOMPARE(result.name(), expected);
    }

    // Brightening adds to every channel alike, clamped; saturating raises the HSL saturation and
    // leaves a grey, which has no hue, grey. Alpha stays. A negative amount lowers the
    // saturation, down to a grey at most.
    void brightnessAndSaturationSteps_data()
    {
        QTest::addColumn<QColor>("input");
        QTest::addColumn<bool>("brighten");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("expected"); // #AARRGGBB
        QTest::newRow("grey brightened") << QColor(128, 128, 128) << true << 10.0 << "#ff9a9a9a";
        // One percent is 2.55, so 100 becomes 102.55 and rounds to 103 (67); cutting off the
        // fraction would give 66.
        QTest::newRow("brightened a fraction of a step") << QColor(100, 100, 100) << true << 1.0 << "#ff676767";
        // Each channel is clamped by itself: 250 stops at 255 while 10 and 0 still gain 25.5 and
        // round to 36 and 26.
        QTest::newRow("brightened past white") << QColor(250, 10, 0) << true << 10.0 << "#ffff241a";
        QTest::newRow("darkened past black") << QColor(20, 128, 240) << true << -20.0 << "#ff004dbd";
        QTest::newRow("brightened translucent") << QColor(10, 20, 30, 40) << true << 50.0 << "#288a949e";
        // Saturation 64 / 254 is 0.252. Adding 0.1 widens the channel spread from 64 to about 89
        // around the unchanged middle of 128, giving 83 and 173 (53 and ad).
        QTest::newRow("muted teal saturated") << QColor(96, 160, 160) << false << 10.0 << "#ff53adad";
        QTest::newRow("blue saturated") << QColor(40, 60, 200) << false << 10.0 << "#ff1c34d4";
        QTest::newRow("translucent tan saturated") << QColor(200, 150, 100, 128) << false << 25.0 << "#80e2964a";
        QTest::newRow("grey stays grey") << QColor(128, 128, 128) << false << 10.0 << "#ff808080";
        QTest::newRow("saturated by minus 10") << QColor(96, 160, 160) << false << -10.0 << "#ff6d9393";
        // The grey is the middle of the largest and smallest channel, (128 + 100) / 2 = 114 (72),
        // not the mean of all three.
        QTest::newRow("desaturated past grey") << QColor(128, 100, 100) << false << -100.0 << "#ff727272";
        QTest::newRow("translucent desaturated past grey")
            << QColor(200, 150, 100, 128) << false << -300.0 << "#80969696";
    }
    void brightnessAndSaturationSteps()
    {
        QFETCH(QColor, input);
        QFETCH(bool, brighten);
        QFETCH(double, amount);
        QFETCH(QString, expected);
        const QColor result = brighten ? util.brighten(input, amount) : util.saturate(input, amount);
        QVERIFY(result.isValid());
        QCOMPARE(result.name(QColor::HexArgb), expected);
    }

    // Desaturating is saturating by the opposite amount, and stops at grey.
    void desaturatingStopsAtGrey()
    {
        QCOMPARE(util.desaturate(QColor(96, 160, 160), 10), util.saturate(QColor(96, 160, 160), -10));
        QCOMPARE(util.desaturate(QColor(40, 60, 200), 500).hslSaturation(), 0);
        QCOMPARE(util.desaturate(QColor(40, 60, 200), -500).hslSaturation(), 255);
    }

    void alphaKeptThroughLightness() { QCOMPARE(util.lighten(QColor(128, 128, 128, 40)).alpha(), 40); }

    void luminanceAndContrast()
    {
        QCOMPARE(qRound(util.contrast(Qt::white, Qt::black)), 21);
        // The contrast of white is about 4.54 against 767676 and 4.48 against 777777, so these two
        // lines hold the default limit between them, where the usual 4.5 lies.
        QVERIFY(util.isReadable(Qt::white, QColor(0x76, 0x76, 0x76)));
        QVERIFY(!util.isReadable(Qt::white, QColor(0x77, 0x77, 0x77)));
        // Luminance is about 0.497 for BB and 0.503 for BC, which puts the switch from dark to
        // light at about one half.
        QVERIFY(util.isDark(QColor(0xBB, 0xBB, 0xBB)));
        QVERIFY(util.isLight(QColor(0xBC, 0xBC, 0xBC)));
        QVERIFY(qAbs(util.luminance(QColor(128, 128, 128)) - 0.216) < 0.001);
    }

    void mixing()
    {
        const QColor purple = util.mix(Qt::red, Qt::blue);
        QCOMPARE(purple, QColor(128, 0, 128));
        QColor clearBlue(Qt::blue);
        clearBlue.setAlpha(0);
        // Channels are weighted by alpha, so a fully clear colour lends no blue; only the alpha is
        // halved, 127.5 rounding to 128.
        const QColor half = util.mix(Qt::red, clearBlue);
        QCOMPARE(half.red(), 255);
        QCOMPARE(half.blue(), 0);
        QCOMPARE(half.alpha(), 128);
        QCOMPARE(util.tint(Qt::black, 100), QColor(Qt::white));
    }

    void alphaAndFades()
    {
        QCOMPARE(util.alpha(Qt::red, 1.5).alpha(), 255);
        QCOMPARE(util.fadeOut(Qt::red, 200).alpha(), 0);
        // alpha() takes a fraction and the fades take percentage points: 0.2 plus 30 points is
        // 0.5, or 128 of 255.
        QCOMPARE(util.fadeIn(util.alpha(Qt::red, 0.2), 30).alpha(), 128);
    }

    void hueTurns()
    {
        QCOMPARE(util.spin(Qt::red, -120).hslHue(), 240);
        QCOMPARE(util.complement(Qt::red).hslHue(), 180);
        QCOMPARE(util.grayscale(Qt::red).hslSaturation(), 0);
    }

    void parsing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("argb");
        QTest::newRow("short") << "abc" << true << "#ffaabbcc";
        QTest::newRow("alpha first, blanks") << "  #12345678 " << true << "#12345678";
        QTest::newRow("junk") << "xyz" << false << "";
    }
    void parsing()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QString, argb);
        const QColor color = util.fromHex(text);
        QCOMPARE(color.isValid(), valid);
        if (valid)
            QCOMPARE(color.name(QColor::HexArgb), argb);
    }

    void hslConstructionClamps()
    {
        // QColor's == also compares the colour model, hence toRgb(). Lightness -5 counts as 0,
        // which is black at any hue or saturation.
        QCOMPARE(util.fromHsl(400, 150, -5).toRgb(), QColor(Qt::black));
        QCOMPARE(util.fromHsl(0, 100, 50, 100).toRgb(), QColor(Qt::red));
    }
};

QTEST_APPLESS_MAIN(TestColorUtil)
#include "color_util_test.moc"
