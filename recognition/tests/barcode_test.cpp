// The barcode decoder and service on codes made by qrencode and zint, placed on desktop-like
// pictures; the service's ordering, de-duplication, links, refusals and signals.

#include "recognition/BarcodeDecoder.h"
#include "recognition/BarcodeService.h"
#include "recognition/tests/CodeImages.h"

#include "core/Logger.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTransform>

#include <atomic>

// Checks the decoder on pictures whose payload is known before encoding, then the service that
// wraps it. The decoding tests encode a text into an image file under the shared m_dir, place it
// on a drawn desktop and compare what BarcodeDecoder::decode returns with that text. Ordering,
// duplicates and links are tested through static service functions on hand-made results, without a
// scan. The scan tests attach signal spies before calling performScan, because results come back
// later through the event loop. Slots ending in _data supply the rows for the slot of the same
// name, and one test changes the global log level and puts it back.
class TestBarcodeService : public QObject
{
    Q_OBJECT

private:
    // The url stays unset, so a link found on such a result later must have been added by the
    // service.
    static BarcodeResult result(const QString& text, const QRectF& box,
                                const QString& format = QStringLiteral("QR Code"))
    {
        BarcodeResult r;
        r.text = text;
        r.format = format;
        r.boundingRect = box;
        return r;
    }
    // Keeps the order and the repeats, so a single comparison with a list of texts checks sorting
    // and de-duplication together.
    static QStringList texts(const QList<BarcodeResult>& results)
    {
        QStringList out;
        for (const BarcodeResult& r : results)
            out << r.text;
        return out;
    }

private slots:
    // Runs before the other slots; when it fails, QTest skips them, so they can rely on the
    // directory existing.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // One row for each combination of code, scale and light or dark desktop.
    void decodesGeneratedCodes_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("scale");
        QTest::addColumn<bool>("dark");

        int n = 0;
        for (const CodeImages::Code& code : CodeImages::standardCodes()) {
            // Counted per code, not per row: the number keeps tags apart when two codes share a
            // format, and the tags also serve as file names.
            ++n;
            for (int scale : CodeImages::scalesFor(code)) {
                for (bool dark : {false, true}) {
                    QTest::addRow("%d %s x%d %s", n, qPrintable(code.format), scale, dark ? "dark" : "light")
                        << code.tool << code.args << code.text << code.format << scale << dark;
                }
            }
        }
    }

    void decodesGeneratedCodes()
    {
        QFETCH(QString, tool);
        QFETCH(QStringList, args);
        QFETCH(QString, text);
        QFETCH(QString, format);
        QFETCH(int, scale);
        QFETCH(bool, dark);

        // The row's tag becomes the image's name with its blanks replaced: "3 QR Code x2 dark"
        // gives "3_QR_Code_x2_dark". Rows therefore do not share a file in m_dir.
        const QImage code = CodeImages::encode(
            {tool, args, text, format}, m_dir.path(),
            QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));
        QVERIFY2(!code.isNull(), "the encoder did not run");
        QImage screen = CodeImages::screenshot(QSize(1600, 1000), dark);
        const QRect placed = CodeImages::place(screen, code, scale, QPoint(260, 260));

        const QList<BarcodeResult> results = BarcodeDecoder::decode(screen);
        QVERIFY2(!results.isEmpty(), "no code found");
        const BarcodeResult& first = results.first();
        QCOMPARE(first.text, text);
        QCOMPARE(first.format, format);
        // Decoding alone sets no link; that is left to the service, as concurrentRequestsAndEvents
        // shows.
        QVERIFY(first.url.isEmpty());
        // The box lies on the placed code (linear codes are read along a line across it).
        const QRectF box = first.boundingRect;
        // Allows two pixels of slack on each side, for edges that the decoder places slightly
        // outside the symbol.
        QVERIFY2(QRectF(placed).adjusted(-2, -2, 2, 2).contains(box),
                 qPrintable(QStringLiteral("box %1,%2 %3x%4 outside the code")
                                .arg(box.x())
                                .arg(box.y())
                                .arg(box.width())
                                .arg(box.height())));
        // Being inside the code is not enough, since a tiny box would pass too. On a code placed
        // 200 px wide the box must span at least 100. Height is not checked, because a linear code
        // read along one line may have a flat box.
        QVERIFY(box.width() >= placed.width() * 0.5);
    }

    // Linear codes turned on the screen, with and without a check character of their own: a
    // code may be missed, but what is offered is the payload encoded, never another one. Upright
    // they are all read; so is a code turned no further than its bars still cross a whole scan
    // row (tall bars), one without a check character too, since its second reading, made on
    // the code turned upright, agrees with the first.
    void turnedLinearCodesAreReadRightOrNotAtAll_data()
    {
        QTest::addColumn<QString>("symbology");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("scale");
        QTest::addColumn<double>("angle");
        QTest::addColumn<bool>("offered");
        // The symbology is the number handed to zint's -b option; the format is the name the
        // decoder must report for it.
        const struct
        {
            const char* symbology;
            const char* text;
            const char* format;
        } codes[] = {{"18", "A40156B", "Codabar"}, {"8", "CODE39", "Code 39"}, {"20", "QUILL-0042", "Code 128"}};
        // Three codes, two scales and five angles make 30 rows with short bars. An offer is
        // demanded for the upright ones alone; the turned ones may come back empty.
        for (const auto& code : codes) {
            for (int scale : {1, 2}) {
                for (double angle : {0.0, 7.0, 15.0, -15.0, 25.0})
                    QTest::addRow("%s x%d %g degrees", code.format, scale, angle)
                        << code.symbology << code.text << code.format << 20 << scale << angle << (angle == 0.0);
            }
        }
        const struct
        {
            const char* symbology;
            const char* text;
            const char* format;
        } tall[] = {{"8", "PART-7781X", "Code 39"}, {"18", "A40156B", "Codabar"}};
        // These 12 rows have bars of height 50 instead of 20, and each must be read. A horizontal
        // row drifts along a turned code by its width times the tangent of the angle, about 0.27
        // of the width at 15 degrees, so the bars must be at least that tall for one row to cross
        // them all.
        for (const auto& code : tall) {
            for (int scale : {1, 2}) {
                for (double angle : {7.0, 15.0, -15.0})
                    QTest::addRow("tall %s x%d %g degrees", code.format, scale, angle)
                        << code.symbology << code.text << code.format << 50 << scale << angle << true;
            }
        }
    }

    void turnedLinearCodesAreReadRightOrNotAtAll()
    {
        QFETCH(QString, symbology);
        QFETCH(QString, text);
        QFETCH(QString, format);
        QFETCH(int, height);
        QFETCH(int, scale);
        QFETCH(double, angle);
        QFETCH(bool, offered);
        // The name leaves out the angle because turning happens after encoding, so rows that
        // differ only in angle have the same source image. The height must stay in it: symbology 8
        // is used with different texts at heights 20 and 50.
        const QImage code =
            CodeImages::encode({QStringLiteral("zint"),
                                {QStringLiteral("-b"), symbology, QStringLiteral("--scale=1"),
                                 QStringLiteral("--quietzones"), QStringLiteral("--height=%1").arg(height)},
                                text,
                                format},
                               m_dir.path(), QStringLiteral("turned-%1-%2-%3").arg(symbology).arg(scale).arg(height));
        QVERIFY2(!code.isNull(), "the encoder did not run");
        // Nearest-neighbour scaling keeps the bar edges hard. The alpha channel makes the corners
        // added by the rotation transparent, so the desktop shows there instead of filled
        // triangles.
        const QImage scaled = code.scaled(code.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                  .convertToFormat(QImage::Format_ARGB32);
        const QImage turned = scaled.transformed(QTransform().rotate(angle), Qt::SmoothTransformation);
        QImage screen = CodeImages::screenshot(QSize(1400, 900), false);
        {
            // The inner block ends the painter before the decoder reads the image.
            QPainter painter(&screen);
            painter.drawImage(QPoint(300, 260), turned);
        }
        const QList<BarcodeResult> results = BarcodeDecoder::decode(screen);
        // An empty list passes this loop, which is how a missed code is tolerated; a single wrong
        // payload or format fails the row.
        for (const BarcodeResult& result : results) {
            QCOMPARE(result.format, format);
            QCOMPARE(result.text, text);
        }
        if (offered)
            QVERIFY2(!results.isEmpty(), "the code was not offered");
    }

    void decodesSeveralCodesAndLiftsDarkSurroundings()
    {
        // A dark desktop with three QR codes: all three found, in the reader's order, and the
        // service returns them in reading order without the lifted pass's duplicates.
        QImage screen = CodeImages::screenshot(QSize(1400, 900), true);
        QList<QRect> placed;
        const QStringList payloads = {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")};
        // The first two tops are only 20 px apart, so they form one row and "second" at x 300
        // comes before "first" at x 900. "third" at y 520 starts a row of its own.
        const QList<QPoint> at = {QPoint(900, 120), QPoint(300, 140), QPoint(600, 520)};
        for (int i = 0; i < 3; ++i) {
            const QImage code = CodeImages::encode(
                {QStringLiteral("qrencode"), {QStringLiteral("-s"), QStringLiteral("4")}, payloads[i], {}},
                m_dir.path(), QStringLiteral("multi%1").arg(i));
            QVERIFY(!code.isNull());
            placed << CodeImages::place(screen, code, 1, at[i]);
        }
        const QList<BarcodeResult> raw = BarcodeDecoder::decode(screen);
        // At least three, not exactly three: the decoder may report a code again from its lifted
        // pass, and the service is what reduces the list to three.
        QVERIFY(raw.size() >= 3);

        BarcodeService service;
        QSignalSpy completed(&service, &BarcodeService::scanCompleted);
        service.performScan(screen, QStringLiteral("test"));
        // Runs the event loop until the signal arrives. A signal sent before this call would not
        // end the wait, so the test also relies on performScan delivering its result later.
        QVERIFY(completed.wait(30000));
        const QVariantList list = completed.first().at(0).toList();
        QCOMPARE(list.size(), 3);
        QCOMPARE(list[0].value<BarcodeResult>().text, QStringLiteral("second"));
        QCOMPARE(list[1].value<BarcodeResult>().text, QStringLiteral("first"));
        QCOMPARE(list[2].value<BarcodeResult>().text, QStringLiteral("third"));
    }

    void decoderEdgeCases()
    {
        // A null image, one that is a single pixel wide and a blank 2 by 2 one must each give an
        // empty list without crashing.
        QVERIFY(BarcodeDecoder::decode(QImage()).isEmpty());
        QVERIFY(BarcodeDecoder::decode(QImage(1, 50, QImage::Format_RGB32)).isEmpty());
        QImage tiny(2, 2, QImage::Format_RGB32);
        tiny.fill(Qt::white);
        QVERIFY(BarcodeDecoder::decode(tiny).isEmpty());

        // Rows longer than the width: a grayscale image cut out of a wider one.
        const QImage code = CodeImages::encode(
            {QStringLiteral("qrencode"), {QStringLiteral("-s"), QStringLiteral("3")}, QStringLiteral("stride"), {}},
            m_dir.path(), QStringLiteral("stride"));
        QImage canvas(code.width() + 13, code.height(), QImage::Format_RGB32);
        canvas.fill(Qt::white);
        // The temporary painter is destroyed at the end of the statement, so the canvas is free to
        // be converted next.
        QPainter(&canvas).drawImage(0, 0, code);
        const QImage wide = canvas.convertToFormat(QImage::Format_Grayscale8);
        // The view borrows the pixels of the wide image, which must outlive it. Its rows are one
        // pixel wider than the code but keep the stride of an image 13 px wider, so at least 12
        // bytes follow each visible row. A decoder that stepped by width instead of bytesPerLine
        // would shear the code and miss it.
        const QImage view(wide.constBits(), code.width() + 1, code.height(), wide.bytesPerLine(),
                          QImage::Format_Grayscale8);
        const QList<BarcodeResult> results = BarcodeDecoder::decode(view);
        QVERIFY(!results.isEmpty());
        QCOMPARE(results.first().text, QStringLiteral("stride"));
    }

    // Each expected message is announced before the decode that logs it; QTest fails the test when
    // an announced message does not come. The log level is raised first because these are debug
    // messages.
    void darkImageLogsLiftedPass()
    {
        const int saved = Logger::s_logLevel;
        Logger::s_logLevel = Logger::Debug;
        QImage light(100, 100, QImage::Format_Grayscale8);
        light.fill(200);
        QTest::ignoreMessage(QtDebugMsg,
                             QRegularExpression(QStringLiteral("dark 0%, ink level -1, lifted pass: skipped")));
        BarcodeDecoder::decode(light);
        QImage dark(100, 100, QImage::Format_Grayscale8);
        dark.fill(30);
        // The pass that was skipped on the light image runs here and reports 0. The escaped
        // bracket ends the number, so the pattern matches 0 exactly.
        QTest::ignoreMessage(QtDebugMsg,
                             QRegularExpression(QStringLiteral("dark 100%, ink level -1, lifted pass: 0\\)")));
        BarcodeDecoder::decode(dark);
        // Exactly 15 % dark runs the lifted pass; one pixel less does not.
        for (int darkPixels : {1500, 1499}) {
            QImage part(100, 100, QImage::Format_Grayscale8);
            part.fill(200);
            // Fills whole rows from the top: 1500 pixels cover rows 0 to 14 of the 10,000-pixel
            // image, while 1499 leave the last pixel of row 14 light. That is 14.99 %, which would
            // round to 15, so a threshold applied to a rounded percentage would fail here.
            for (int i = 0; i < darkPixels; ++i)
                part.scanLine(i / 100)[i % 100] = 30;
            QTest::ignoreMessage(QtDebugMsg,
                                 QRegularExpression(darkPixels == 1500 ? QStringLiteral("lifted pass: 0\\)")
                                                                       : QStringLiteral("lifted pass: skipped")));
            BarcodeDecoder::decode(part);
        }
        // Nothing above returns early, so the other tests get their log level back.
        Logger::s_logLevel = saved;
    }

    void postProcessOrdersAndDeduplicates_data()
    {
        QTest::addColumn<QList<BarcodeResult>>("input");
        QTest::addColumn<QStringList>("expected");

        // The boxes span y 100 to 150 and 125 to 175. They share 25 of 50 px, exactly half, which
        // still counts as one row, so x decides and "a" comes first.
        QTest::newRow("same row left to right")
            << QList<BarcodeResult>{result("b", {200, 100, 50, 50}), result("a", {10, 125, 50, 50})}
            << QStringList{"a", "b"};
        // Five pixels lower the shared part is 20 of 50, below half, so "b" stands in the upper
        // row and comes first despite its larger x.
        QTest::newRow("overlap below half starts a row")
            << QList<BarcodeResult>{result("b", {200, 100, 50, 50}), result("a", {10, 130, 50, 50})}
            << QStringList{"b", "a"};
        // "a" spans y 0 to 100 and opens the row; "b" shares 60 px with it and joins. "c" shares
        // 60 px with "b" but only 20 with "a", so it starts a new row. Comparing with the latest
        // member instead would chain all three together and put "c" first.
        QTest::newRow("rows anchor on their first code")
            << QList<BarcodeResult>{result("c", {5, 80, 10, 100}), result("b", {50, 40, 10, 100}),
                                    result("a", {100, 0, 10, 100})}
            << QStringList{"b", "a", "c"};
        // The boxes share a 45 by 45 area out of 50 by 50, as when two passes find the same
        // symbol.
        QTest::newRow("duplicate with overlapping boxes")
            << QList<BarcodeResult>{result("x", {0, 0, 50, 50}), result("x", {5, 5, 50, 50})} << QStringList{"x"};
        // The same payload printed twice on the screen is two codes, and both must remain.
        QTest::newRow("identical codes apart")
            << QList<BarcodeResult>{result("x", {0, 0, 50, 50}), result("x", {100, 0, 50, 50})}
            << QStringList{"x", "x"};
        // Same boxes as in the duplicate row above, so the format alone keeps these two apart.
        QTest::newRow("same text, other format")
            << QList<BarcodeResult>{result("x", {0, 0, 50, 50}), result("x", {5, 5, 50, 50}, "Data Matrix")}
            << QStringList{"x", "x"};
        // They share 45 px of width but no area, so they are not taken for one code.
        QTest::newRow("zero height boxes never duplicate")
            << QList<BarcodeResult>{result("x", {0, 10, 50, 0}), result("x", {5, 10, 50, 0})} << QStringList{"x", "x"};
    }

    void postProcessOrdersAndDeduplicates()
    {
        QFETCH(QList<BarcodeResult>, input);
        QFETCH(QStringList, expected);
        QCOMPARE(texts(BarcodeService::postProcess(input)), expected);
    }

    void actionUrl_data()
    {
        // An empty url column means that no link may be offered. Only http and https with a host
        // pass; surrounding blanks are trimmed and the scheme comes back in lower case.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("url");
        QTest::newRow("https with spaces") << "  https://example.org/x  " << "https://example.org/x";
        QTest::newRow("http") << "http://example.org" << "http://example.org";
        QTest::newRow("capital scheme") << "HTTPS://example.org" << "https://example.org";
        QTest::newRow("no host") << "https:///path" << "";
        QTest::newRow("ftp") << "ftp://example.org" << "";
        QTest::newRow("mailto") << "mailto:a@example.org" << "";
        QTest::newRow("bare domain") << "example.org" << "";
        QTest::newRow("space inside") << "https://exa mple.org" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("javascript") << "javascript:alert(1)" << "";
    }

    void actionUrl()
    {
        QFETCH(QString, text);
        QFETCH(QString, url);
        // An empty QUrl turns into an empty string, so one comparison covers both accepted and
        // refused texts.
        QCOMPARE(BarcodeService::actionUrlFor(text).toString(), url);
    }

    // The signals are checked right after the call with no wait, so a refusal must be reported
    // before performScan returns.
    void refusesEmptyImages()
    {
        BarcodeService service;
        QSignalSpy events(&service, &BarcodeService::analyticsEvent);
        QSignalSpy failed(&service, &BarcodeService::scanFailed);
        QSignalSpy started(&service, &BarcodeService::scanStarted);
        QSignalSpy busy(&service, &BarcodeService::busyChanged);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("Scan called with empty or undersized image")));
        // The source carries extra fields after a colon. The analytics event gets "scan_overlay"
        // alone, while scanFailed hands back the full "scan_overlay:5:2" so that the caller can
        // recognise its request.
        service.performScan(QImage(1, 100, QImage::Format_RGB32), QStringLiteral("scan_overlay:5:2"));
        QCOMPARE(events.size(), 1);
        const QVariantMap props = events.first().at(1).toMap();
        QCOMPARE(props.value("outcome").toString(), QStringLiteral("failed"));
        QCOMPARE(props.value("reason").toString(), QStringLiteral("empty_image"));
        QCOMPARE(props.value("source").toString(), QStringLiteral("scan_overlay"));
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().at(0).toString(), QStringLiteral("Nothing to scan — the image is empty."));
        QCOMPARE(failed.first().at(1).toString(), QStringLiteral("scan_overlay:5:2"));
        // A refused scan neither starts nor turns busy, so listeners have no state to undo.
        QVERIFY(started.isEmpty());
        QVERIFY(busy.isEmpty());
    }

    void concurrentRequestsAndEvents()
    {
        // A decoder of our own that holds the first request until released.
        std::atomic<bool> release{false};
        // The image's width tells the requests apart: 10 blocks until released, any other width
        // returns an empty list at once. The decoder has to run off the main thread, or the first
        // performScan would not return; that is also why the flag is atomic. It is declared before
        // the service and so outlives it.
        BarcodeService service([&release](const QImage& image) {
            QList<BarcodeResult> out;
            if (image.width() == 10) {
                while (!release.load())
                    QThread::msleep(5);
                out << result("https://example.org", {0, 0, 10, 10}) << result("plain", {20, 0, 10, 10}, "EAN-13");
            }
            return out;
        });
        QSignalSpy busy(&service, &BarcodeService::busyChanged);
        QSignalSpy completed(&service, &BarcodeService::scanCompleted);
        QSignalSpy events(&service, &BarcodeService::analyticsEvent);
        QImage a(10, 10, QImage::Format_RGB32), b(20, 20, QImage::Format_RGB32);
        service.performScan(a, QStringLiteral("first"));
        service.performScan(b, QStringLiteral("second"));
        // Two requests, one change: busy is signalled when the first begins, not once per request.
        QCOMPARE(busy.size(), 1);
        QVERIFY(service.isBusy());
        QVERIFY(completed.wait(10000));
        // The later request finishes first, so a held scan does not block the next one, and the
        // source tells the listener whose result this is.
        QCOMPARE(completed.last().at(1).toString(), QStringLiteral("second"));
        // Finding no code is a completed scan with an empty list, not a failure; the event gives
        // the reason.
        QVERIFY(completed.last().at(0).toList().isEmpty());
        QCOMPARE(events.last().at(1).toMap().value("reason").toString(), QStringLiteral("no_code"));
        // The first scan is still running, so the end of the second must not clear the busy state.
        QCOMPARE(busy.size(), 1);
        release = true;
        QVERIFY(completed.wait(10000));
        // The second change comes when the last open scan ends.
        QCOMPARE(busy.size(), 2);
        QVERIFY(!service.isBusy());
        const QVariantList list = completed.last().at(0).toList();
        QCOMPARE(list.size(), 2);
        // The injected decoder set no url, so the service has filled it in from the text.
        QVERIFY(list[0].value<BarcodeResult>().isUrl());
        const QVariantMap props = events.last().at(1).toMap();
        QCOMPARE(props.value("codes_found").toString(), QStringLiteral("2"));
        // Two formats were found, QR Code and EAN-13, and the event names that of the first
        // result.
        QCOMPARE(props.value("barcode_format").toString(), QStringLiteral("QR Code"));
        QCOMPARE(props.value("has_url").toString(), QStringLiteral("true"));
        QCOMPARE(props.value("source").toString(), QStringLiteral("first"));
    }

    void qmlReadsResultsByName()
    {
        BarcodeService service; // registers the type
        // Four different numbers in the box, so the 3 expected below can only be its width.
        BarcodeResult r = result(QStringLiteral("https://example.org"), {1, 2, 3, 4});
        // Set by hand because this result does not pass through the service.
        r.url = QUrl(QStringLiteral("https://example.org"));
        QQmlEngine engine;
        engine.rootContext()->setContextProperty(QStringLiteral("code"), QVariant::fromValue(r));
        QQmlExpression expression(
            engine.rootContext(), nullptr,
            QStringLiteral("code.text + '|' + code.format + '|' + code.boundingRect.width + '|' + code.isUrl"));
        // A property that QML could not read would show up as "undefined" in the joined string, so
        // one comparison covers all four names.
        QCOMPARE(expression.evaluate().toString(), QStringLiteral("https://example.org|QR Code|3|true"));
    }

    void copiesToClipboard()
    {
        BarcodeService service;
        service.copyToClipboard(QStringLiteral("payload"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("payload"));
    }

private:
    // Holds the encoders' images for the whole run and is deleted together with the test object.
    QTemporaryDir m_dir;
};

// Creates the GUI application that the clipboard and the event loop need before the slots run.
QTEST_MAIN(TestBarcodeService)
#include "barcode_test.moc"
