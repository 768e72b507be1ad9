// The animation player's Qt side against real files on a real X server: reading sources,
// parsing and the per-thread cache, the artboard, state-machine and view-model wrappers, and
// the RiveView item loading, seeking, playing, reporting failures and drawing frames that
// match our runtime's own drawing of the same moment (which rive_oracle_test holds against
// the real runtime).

#include "rive/qt/RiveArtboard.h"
#include "rive/qt/RiveFile.h"
#include "rive/qt/RiveKeyMap.h"
#include "rive/qt/RiveQtAssetLoader.h"
#include "rive/qt/RiveQtFactory.h"
#include "rive/qt/RiveStateMachine.h"
#include "rive/qt/RiveView.h"
#include "rive/qt/RiveViewModelInstance.h"
#include "rive/runtime/RivComposer.h"
#include "rive/tests/RivTestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtQml/qqmlextensionplugin.h>

#include <atomic>
#include <cmath>
#include <cstring>

// The QML module is linked in statically, so its plugin class has to be named here for the linker
// to keep it and Qt to register it. Without this the import in make() finds no RiveView type.
Q_IMPORT_QML_PLUGIN(Bramblecove_RivePlugin)

using namespace rivtest;

namespace {

// The build defines the directory, and adjacent string literals join into one path. Both
// animations must have been built into it before the tests run.
const QString kOnboarding = QStringLiteral(QUILLORA_BINARY_DIR "/assets/onboarding.riv");
const QString kMonitor = QStringLiteral(QUILLORA_BINARY_DIR "/assets/monitor_texture.riv");

// A file whose only image is referenced by name ("logo" unless given) rather than carried.
QByteArray referencedImageFile(const QByteArray& name = "logo")
{
    // The name is pasted into the JSON as it stands, so it must hold no quote or backslash. The
    // image refers to asset 0, the one asset in the description.
    const QByteArray description = R"({"objects": [
    {"type": "Backboard"},
    {"type": "ImageAsset", "name": ")"
                                   + name + R"(", "width": 8, "height": 8},
    {"type": "Artboard", "name": "Main", "width": 40, "height": 40, "children": [
      {"type": "Image", "assetId": 0, "x": 20, "y": 20}
    ]}
  ]})";
    QString error;
    const QByteArray bytes =
        rive::RivComposer::compose(QJsonDocument::fromJson(description).object(), QString(), &error);
    // A composing failure is logged here and returned as empty bytes, which the callers check
    // before they use the file.
    if (bytes.isEmpty())
        qWarning("referenced image fixture: %s", qPrintable(error));
    return bytes;
}

// A grey artboard with one text whose font is referenced by name, not carried.
QByteArray textWithFontFile(const QByteArray& fontName, const QString& dir, QString* error)
{
    // The grey fill shows that the artboard has been drawn at all, and the black run on top of it
    // shows whether a font was found. The caller gets the composer's error text, as this helper
    // logs nothing.
    const QByteArray description = R"({"objects": [
    {"type": "Backboard"},
    {"type": "FontAsset", "name": ")"
                                   + fontName + R"("},
    {"type": "Artboard", "name": "Main", "width": 200, "height": 60, "children": [
      {"type": "Fill", "children": [{"type": "SolidColor", "colorValue": "#FFE0E0E0"}]},
      {"type": "Text", "x": 10, "y": 10, "children": [
        {"type": "TextStylePaint", "id": "style", "fontSize": 30, "fontAssetId": 0, "children": [
          {"type": "Fill", "children": [{"type": "SolidColor", "colorValue": "#FF000000"}]}]},
        {"type": "TextValueRun", "name": "run", "styleId": "style", "text": "Fonts"}]}]}]})";
    return rive::RivComposer::compose(QJsonDocument::fromJson(description).object(), dir, error);
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write counts as failure. Empty data succeeds with 0 == 0 and leaves an empty file,
    // which the "empty file" row of the load failures needs. The file is flushed and closed when
    // it goes out of scope.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Mean absolute difference over all channels of two same-sized images.
double meanDifference(const QImage& a, const QImage& b)
{
    // Both images are brought to one 32-bit format so that their rows can be read as QRgb,
    // whatever format a grab or the runtime's drawing came in.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    // Images of different size count as wholly different: 255 is the largest mean the sum below
    // can reach.
    if (x.size() != y.size())
        return 255.0;
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            sum += std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col]))
                   + std::abs(qBlue(p[col]) - qBlue(q[col]));
    }
    // Alpha is left out, hence three channels. One pixel of a 10 x 10 image that is off by 255 in
    // red gives 255 / 300 = 0.85. Two empty images give 0 / 0, which is not a number and so fails
    // a "less than" test instead of passing as equal.
    return sum / (3.0 * x.width() * x.height());
}

QString screenshotPath(const QString& name)
{
    const QString dir = QStringLiteral(QUILLORA_BINARY_DIR "/screenshots");
    // Creates the folder with its parents and succeeds when it is there already, so tests can save
    // in any order.
    QDir().mkpath(dir);
    return dir + "/rive-view-" + name;
}

int distinctColours(const QImage& image)
{
    QSet<QRgb> colours;
    // Looks at one pixel in sixteen, which is 120 x 120 samples for a 480 x 480 frame. A blank
    // frame gives 1, so the count tells a picture from an empty window, but small details can fall
    // between the samples.
    for (int row = 0; row < image.height(); row += 4)
        for (int col = 0; col < image.width(); col += 4)
            colours.insert(image.pixel(col, row));
    return int(colours.size());
}

QImage overWhite(const QImage& frame)
{
    // The runtime's own drawing can have transparent parts, while a grabbed window shows them over
    // the white that make() sets. Laying the frame over white first makes the two comparable.
    QImage out(frame.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.drawImage(0, 0, frame);
    return out;
}

// A loopback HTTP server answering every GET with one status and body.
class HttpServer : public QObject
{
public:
    HttpServer(int status, QByteArray body)
        : m_status(status)
        , m_body(std::move(body))
    {
        // With no port given the system picks a free one, which url() reads back. Servers in the
        // same test therefore don't collide.
        m_server.listen(QHostAddress::LocalHost);
        // Connections are answered from the event loop of the thread that made the server. A
        // synchronous fetch on that same thread gets its answer only if it runs an event loop
        // while it waits.
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* socket = m_server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                const QByteArray request = socket->readAll();
                if (!request.contains("\r\n\r\n"))
                    return;
                // The request line is split at its spaces: "GET /c.riv HTTP/1.1" gives "/c.riv" as
                // item 1.
                m_paths << QString::fromLatin1(request.split(' ').value(1));
                const QByteArray reason = m_status == 200 ? "OK" : "Not Found";
                // The length lets the client tell a whole body from one cut short, and the close
                // header announces the disconnect that follows. A status other than 200 is sent
                // with the reason "Not Found".
                socket->write("HTTP/1.1 " + QByteArray::number(m_status) + " " + reason + "\r\nContent-Length: "
                              + QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body);
                // Closes after the bytes still waiting in the socket have been written. The
                // disconnected signal then deletes the socket.
                socket->disconnectFromHost();
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        });
    }
    QUrl url(const QString& path) const
    {
        // The path has to begin with a slash, as it follows the port number directly.
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    // The paths asked for, in order.
    const QStringList& paths() const { return m_paths; }

private:
    QTcpServer m_server;
    QStringList m_paths;
    int m_status;
    QByteArray m_body;
};

} // namespace

// Runs the player against composed and built files, with real windows where drawing or input
// matters. Qt Test calls the private slots in order, and a slot ending in _data supplies the rows
// for the test of the same name. Tests that need a window go through make(), which builds the item
// without loading anything, and present(), which shows it and so starts the load. The tests share
// one QML engine and one temporary folder, so the names of the files they write must not clash by
// accident.
class RivePlayerTest : public QObject
{
    Q_OBJECT

    // A window showing one RiveView built from QML properties.
    struct Player
    {
        // The window owns the item, so view is a borrowed pointer that is valid while the window
        // lives. It stays null when the QML did not compile, which show() checks before
        // presenting.
        std::unique_ptr<QQuickView> window;
        RiveView* view = nullptr;
    };

    // Shared by the windows of the tests. Players are locals of a test, so their windows are gone
    // before the engine is.
    QQmlEngine m_engine;
    // Removed with its contents when the test object goes. Tests share it, so a name used twice
    // overwrites the earlier file.
    QTemporaryDir m_dir;
    // A sound server of our own with one null output, whose monitor the sound test records.

    Player show(const QString& properties, QSize size = QSize(480, 480))
    {
        Player player = make(properties, size);
        if (player.view)
            present(player);
        return player;
    }

    // Built and sized, not yet shown: nothing is loaded before the first paint.
    Player make(const QString& properties, QSize size)
    {
        // The properties are pasted into the body of a RiveView element, so they may be separated
        // by semicolons or line breaks and may also declare new properties.
        Player player;
        player.window = std::make_unique<QQuickView>(&m_engine, nullptr);
        // White is the backdrop overWhite() assumes when a grab is compared with the runtime's
        // drawing.
        player.window->setColor(Qt::white);
        // The item follows the window's size, so a test's pixel positions in the window are also
        // positions in the item.
        player.window->setResizeMode(QQuickView::SizeRootObjectToView);
        player.window->resize(size);
        QQmlComponent component(&m_engine);
        component.setData(("import QtQuick\nimport Bramblecove.Rive\nRiveView {\n" + properties + "\n}").toUtf8(),
                          QUrl());
        auto* item = qobject_cast<QQuickItem*>(component.create());
        // A QML error ends here with a window and no view. The component's errors are logged,
        // since the caller sees no more than the null view.
        if (!item) {
            qWarning() << component.errors();
            return player;
        }
        player.window->setContent(QUrl(), &component, item);
        player.view = qobject_cast<RiveView*>(item);
        return player;
    }

    void present(Player& player)
    {
        // Showing the window starts the paint passes in which the item loads. A window that is not
        // exposed in time is only warned about, and the test's own waits then fail.
        player.window->show();
        if (!QTest::qWaitForWindowExposed(player.window.get()))
            qWarning("window not exposed");
    }

    QString write(const QString& name, const QByteArray& bytes)
    {
        // Returns the full path, or an empty string when writing failed, so it can be placed
        // straight into a QML source.
        const QString path = m_dir.filePath(name);
        return writeFile(path, bytes) ? path : QString();
    }

private slots:
    // A failure in initTestCase stops the whole run, so the later tests need not check the folder
    // again.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void readBytesFollowsTheUrlsScheme_data()
    {
        // A path starting with ":/" is read as a resource although it has no scheme, while a plain
        // relative name is refused. The scheme in that refusal is empty, so the expected message
        // ends after the colon and space.
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("error");
        QTest::newRow("qrc resource") << QUrl("qrc:/qt/qml/Bramblecove/Rive/qmldir") << true << QString();
        QTest::newRow("scheme-less resource") << QUrl(":/qt/qml/Bramblecove/Rive/qmldir") << true << QString();
        QTest::newRow("local file") << QUrl::fromLocalFile(kOnboarding) << true << QString();
        QTest::newRow("ftp") << QUrl("ftp://example.org/a.riv") << false << QString("Unsupported URL scheme: ftp");
        QTest::newRow("bare relative name") << QUrl("y.riv") << false << QString("Unsupported URL scheme: ");
        QTest::newRow("missing file") << QUrl::fromLocalFile("/nonexistent/a.riv") << false
                                      << QString("Failed to open /nonexistent/a.riv: No such file or directory");
    }
    void readBytesFollowsTheUrlsScheme()
    {
        QFETCH(QUrl, url);
        QFETCH(bool, read);
        QFETCH(QString, error);
        QString reason;
        const QByteArray bytes = RiveFile::readBytes(url, &reason);
        // Success is judged by having bytes at all. The reason is compared in both cases, so a
        // successful read must leave it empty.
        QCOMPARE(!bytes.isEmpty(), read);
        QCOMPARE(reason, error);
    }

    void qmldirNamesThePlugin()
    {
        QString error;
        // Read from the plugin's own resources, so this also shows that they are linked in. The
        // lines are searched for as substrings, so their order and extra lines don't matter.
        const QByteArray qmldir = RiveFile::readBytes(QUrl("qrc:/qt/qml/Bramblecove/Rive/qmldir"), &error);
        for (const char* line : {"module Bramblecove.Rive", "linktarget rive_qtplugin", "optional plugin rive_qtplugin",
                                 "classname Bramblecove_RivePlugin", "typeinfo rive_qt.qmltypes",
                                 "prefer :/qt/qml/Bramblecove/Rive/", "depends QtQuick"})
            QVERIFY2(qmldir.contains(line), line);
    }

    void fromBytesReportsEachFailure_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<bool>("factory");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        // Valid bytes, so that a row fails for the fault it names. The first row has two faults,
        // no URL and no factory, and expects the URL's message, which fixes the order of those
        // checks.
        const QByteArray good = readFile(kOnboarding);
        QTest::newRow("empty url and no factory") << QUrl() << false << good << "RiveFile::fromBytes: empty URL";
        QTest::newRow("no factory") << QUrl("qrc:/a.riv") << false << good << "RiveFile::fromBytes: null factory";
        QTest::newRow("no bytes") << QUrl("qrc:/a.riv") << true << QByteArray()
                                  << "RiveFile::fromBytes: empty .riv data";
        QTest::newRow("not a riv") << QUrl("qrc:/b.riv") << true << QByteArray("hello world") << "Malformed .riv file";
        QTest::newRow("cut short") << QUrl("qrc:/c.riv") << true << good.left(good.size() / 2) << "Malformed .riv file";
        QTest::newRow("major 8") << QUrl("qrc:/d.riv") << true << withVersion(good, 8, 0) << "Unsupported .riv version";
    }
    void fromBytesReportsEachFailure()
    {
        QFETCH(QUrl, url);
        QFETCH(bool, factory);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        RiveQtFactory qtFactory;
        QString reason;
        QVERIFY(!RiveFile::fromBytes(url, bytes, factory ? &qtFactory : nullptr, &reason));
        QCOMPARE(reason, error);
        // A failure leaves nothing cached: good bytes for the same key parse.
        if (factory && !url.isEmpty())
            QVERIFY(RiveFile::fromBytes(url, readFile(kOnboarding), &qtFactory, &reason));
    }

    void parsedFilesAreSharedPerFactoryWhileAlive()
    {
        RiveQtFactory a, b;
        const QUrl url("qrc:/anim/intro.riv");
        const QByteArray bytes = readFile(kOnboarding);
        auto first = RiveFile::fromBytes(url, bytes, &a, nullptr);
        QVERIFY(first);
        // The bytes are not an animation, yet the call succeeds: a file still alive for this URL
        // and factory is returned without parsing what is passed.
        QCOMPARE(RiveFile::fromBytes(url, QByteArray("other bytes"), &a, nullptr), first);
        // The factory is part of the key, so the same URL and bytes give a second file of their
        // own.
        auto other = RiveFile::fromBytes(url, bytes, &b, nullptr);
        QVERIFY(other && other != first);
        // Drops the last owner of the first file. The next call uses the same URL and factory with
        // the monitor's bytes and gets the monitor, which shows that the cache keeps no file alive
        // by itself.
        first.reset();
        auto third = RiveFile::fromBytes(url, readFile(kMonitor), &a, nullptr);
        QVERIFY(third);
        QCOMPARE(third->artboardNames(), QStringList{"Monitor"});
    }

    // The desk monitor's picture is drawn at the screen's 16:9 (the onboarding grabs it at
    // 1536 x 864), so the square item's Fill squashes it by what the wide screen stretches back.
    void monitorArtboardHasTheScreensAspect()
    {
        RiveQtFactory factory;
        auto file = RiveFile::fromBytes(QUrl("qrc:/monitor.riv"), readFile(kMonitor), &factory, nullptr);
        QVERIFY(file);
        std::unique_ptr<RiveArtboard> artboard = file->createArtboard(QString());
        QVERIFY(artboard);
        // Cross-multiplied to test width / height = 1536 / 864 without dividing. A 1536 x 864
        // artboard passes, and so does another size of the same shape.
        QCOMPARE(artboard->width() * 864, artboard->height() * 1536);
    }

    void assetBaseUrlFollowsTheSource_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QUrl>("base");
        // The file name is cut off and the slash before it kept. The https row shows that a query
        // survives the cut, and the last row that an address without a scheme has no base.
        QTest::newRow("qrc") << QUrl("qrc:/anim/intro.riv") << QUrl("qrc:/anim/");
        QTest::newRow("https") << QUrl("https://example.org/a/b.riv?x=1") << QUrl("https://example.org/a/?x=1");
        QTest::newRow("local") << QUrl::fromLocalFile("/a/b/c.riv") << QUrl::fromLocalFile("/a/b/");
        QTest::newRow("scheme-less resource") << QUrl(":/anim/intro.riv") << QUrl();
    }
    void assetBaseUrlFollowsTheSource()
    {
        QFETCH(QUrl, url);
        QFETCH(QUrl, base);
        QCOMPARE(RiveFile::assetBaseUrl(url), base);
    }

    // An image with a hosting id is fetched from its base address and id, before a file of its
    // name beside the animation file.
    void hostedImageIsFetchedFromItsAddress()
    {
        // The server sends a red picture and the file beside the animation is blue, so the colour
        // found at the end tells which source was used.
        HttpServer server(200, pngBytes(Qt::red, QSize(8, 8)));
        QString uuid;
        // Sixteen characters with the codes 1 to 16 stand for the identifier's bytes. With no two
        // alike, the path asked for shows where each byte ended up.
        for (int b = 1; b <= 16; ++b)
            uuid += QChar(b);
        const QJsonObject description = QJsonDocument::fromJson(R"({"objects": [
      {"type": "Backboard"},
      {"type": "ImageAsset", "name": "logo", "width": 8, "height": 8},
      {"type": "Artboard", "name": "Main", "width": 40, "height": 40, "children": [
        {"type": "Image", "assetId": 0, "x": 20, "y": 20}]}]})")
                                            .object();
        QJsonArray objects = description.value("objects").toArray();
        // Qt's JSON values are copies, so the changed asset has to be put back into the array and
        // the array into a new object before composing.
        QJsonObject asset = objects[1].toObject();
        asset["cdnUuid"] = uuid;
        asset["cdnBaseUrl"] = server.url("/cdn").toString();
        objects[1] = asset;
        QString error;
        const QByteArray riv = rive::RivComposer::compose(QJsonObject{{"objects", objects}}, QString(), &error);
        QVERIFY2(!riv.isEmpty(), qPrintable(error));
        const QString dir = m_dir.filePath("hosted");
        QVERIFY(QDir().mkpath(dir));
        QVERIFY(writeFile(dir + "/logo.png", pngBytes(Qt::blue, QSize(8, 8))));
        RiveQtFactory factory;
        auto file = RiveFile::fromBytes(QUrl::fromLocalFile(dir + "/main.riv"), riv, &factory, nullptr);
        QVERIFY(file);
        // The bytes of each group are in reverse order: 1, 2, 3, 4 become 04030201 and 11 to 16
        // become 100f0e0d0c0b. Comparing the whole list also shows that there was exactly one
        // request.
        QCOMPARE(server.paths(), QStringList{"/cdn/04030201-0605-0807-0a09-100f0e0d0c0b"});
        const QImage image = file->raw()->assets().at(0).image;
        QCOMPARE(image.size(), QSize(8, 8));
        QCOMPARE(image.pixelColor(3, 3), QColor(Qt::red));
    }

    void referencedImageIsReadBesideTheFile()
    {
        const QString dir = m_dir.filePath("referenced");
        QVERIFY(QDir().mkpath(dir));
        const QByteArray riv = referencedImageFile();
        QVERIFY(!riv.isEmpty());
        QVERIFY(writeFile(dir + "/main.riv", riv));
        RiveQtFactory factory;
        const QUrl url = QUrl::fromLocalFile(dir + "/main.riv");
        {
            // The scope matters: this file must be gone before the second call. While it lives,
            // the same URL and factory would return it again, still without its picture.
            auto missing = RiveFile::fromBytes(url, riv, &factory, nullptr);
            QVERIFY(missing);
            // A picture that cannot be found leaves the asset's image null but does not fail the
            // file.
            QVERIFY(missing->raw()->assets().at(0).image.isNull());
        }
        QVERIFY(writeFile(dir + "/logo.png", pngBytes(Qt::blue, QSize(8, 8))));
        auto found = RiveFile::fromBytes(url, riv, &factory, nullptr);
        QVERIFY(found);
        const QImage image = found->raw()->assets().at(0).image;
        QCOMPARE(image.size(), QSize(8, 8));
        QCOMPARE(image.format(), QImage::Format_RGBA8888_Premultiplied);
        QCOMPARE(image.pixelColor(3, 3), QColor(Qt::blue));
    }

    // A font the file refers to is read beside it; one found nowhere comes from the fallback
    // font file, and with the fallback turned off the text has no font and draws nothing.
    void referencedAndFallbackFontsShapeTheText_data()
    {
        QTest::addColumn<QString>("assetName");
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<bool>("drawn");
        // The rows rely on this font being installed at this path, both as the fallback and as the
        // source of the copy made beside the file.
        const QString dejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        QTest::newRow("beside the file") << "Beside" << QString() << true;
        QTest::newRow("fallback font") << "Nowhere" << dejaVu << true;
        QTest::newRow("fallback off") << "Nowhere" << QString() << false;
    }
    void referencedAndFallbackFontsShapeTheText()
    {
        QFETCH(QString, assetName);
        QFETCH(QString, fallback);
        QFETCH(bool, drawn);
        // A folder per row, named after the row with spaces turned to dashes. QFile::copy does not
        // overwrite, so a shared folder would fail on the second row.
        const QString dir = m_dir.filePath("fonts-" + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));
        QVERIFY(QDir().mkpath(dir));
        // The copy takes the asset's name plus an extension, so the row with the asset "Beside"
        // finds it and the "Nowhere" rows do not.
        QVERIFY(QFile::copy("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", dir + "/Beside.ttf"));
        QString error;
        const QByteArray riv = textWithFontFile(assetName.toUtf8(), dir, &error);
        QVERIFY2(!riv.isEmpty(), qPrintable(error));
        QVERIFY(writeFile(dir + "/text.riv", riv));
        // Set before the window is shown, because fonts are looked up while the file loads. The
        // setting is process-wide, so it is cleared again at the end for the tests that follow.
        RiveQtAssetLoader::setFallbackFontPath(fallback);
        Player player = show(QString("source: \"file://%1\"").arg(dir + "/text.riv"), QSize(200, 60));
        QTRY_VERIFY(player.view->stateMachine());
        // Once the artboard's grey is shown, its text is drawn in the same frame or not at all.
        QTRY_COMPARE(player.window->grabWindow().pixelColor(2, 2), QColor(0xE0, 0xE0, 0xE0));
        // More than 100 near-black pixels count as text. The artboard has no other black, so
        // without a font the count stays below that.
        QCOMPARE(countNear(player.window->grabWindow(), Qt::black) > 100, drawn);
        RiveQtAssetLoader::setFallbackFontPath(QString());
    }

    // A name from the file that leads out of its folder is not followed.
    void referencedNameLeadingOutsideIsNotRead()
    {
        const QString dir = m_dir.filePath("contained/inner");
        QVERIFY(QDir().mkpath(dir));
        // The picture really exists one folder up, so a null image means that the name was refused
        // and not that the file was absent.
        QVERIFY(writeFile(m_dir.filePath("contained/secret.png"), pngBytes(Qt::red, QSize(8, 8))));
        const QByteArray riv = referencedImageFile("../secret");
        QVERIFY(!riv.isEmpty());
        // Has to be registered before the load that logs it. Qt Test also fails the test if the
        // expected warning does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("leads outside the file's folder"));
        RiveQtFactory factory;
        auto file = RiveFile::fromBytes(QUrl::fromLocalFile(dir + "/main.riv"), riv, &factory, nullptr);
        QVERIFY(file);
        QVERIFY(file->raw()->assets().at(0).image.isNull());
    }

    void factoryDecodesOnlyPictures()
    {
        RiveQtFactory factory;
        const QByteArray png = pngBytes(QColor(255, 0, 0, 128), QSize(30, 20));
        const QImage image = factory.decodeImage(reinterpret_cast<const uint8_t*>(png.constData()), size_t(png.size()));
        QCOMPARE(image.size(), QSize(30, 20));
        // Rows are packed without padding, four bytes to a pixel: 30 pixels make 120 bytes.
        QCOMPARE(image.bytesPerLine(), 30 * 4);
        QCOMPARE(qAlpha(image.pixel(1, 1)), 128);
        const QByteArray junk("not a picture");
        QVERIFY(factory.decodeImage(reinterpret_cast<const uint8_t*>(junk.constData()), size_t(junk.size())).isNull());
    }

    void fallbackFontOverrideIsProcessWide()
    {
        // Starts from a cleared setting, as an earlier test that failed halfway may have left one
        // behind.
        RiveQtAssetLoader::setFallbackFontPath(QString());
        QCOMPARE(RiveQtAssetLoader::fallbackFontPath(), QString());
        // Set before the view is made and then read through the view, which shows that the path
        // does not belong to one item.
        RiveQtAssetLoader::setFallbackFontPath("qrc:/fonts/x.ttf");
        RiveView view;
        QCOMPARE(view.fallbackFontPath(), QString("qrc:/fonts/x.ttf"));
    }

    void keyMapFollowsTheRuntimesTable_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("code");
        // Enter and Return share a code. The value -1 marks a key without a mapping. Qt's key for
        // the letter A is 65 whatever the shift state, so the character code of a lower-case a is
        // no key and has no mapping.
        QTest::newRow("enter") << int(Qt::Key_Enter) << 257;
        QTest::newRow("return") << int(Qt::Key_Return) << 257;
        QTest::newRow("F12") << int(Qt::Key_F12) << 301;
        QTest::newRow("meta") << int(Qt::Key_Meta) << 343;
        QTest::newRow("A") << int(Qt::Key_A) << 65;
        QTest::newRow("backslash") << int(Qt::Key_Backslash) << 92;
        QTest::newRow("menu") << int(Qt::Key_Menu) << 348;
        QTest::newRow("backtab") << int(Qt::Key_Backtab) << -1;
        QTest::newRow("lower-case a") << int('a') << -1;
        QTest::newRow("volume up") << int(Qt::Key_VolumeUp) << -1;
    }
    void keyMapFollowsTheRuntimesTable()
    {
        QFETCH(int, key);
        QFETCH(int, code);
        // The mapping returns an optional, and value_or(-1) folds the unmapped case into the
        // table's integers.
        QCOMPARE(rive_key_map::fromQtKey(key).value_or(-1), code);
    }

    void keyModifiersDropKeypadBits()
    {
        // The keypad flag adds nothing, so Shift alone gives 1. Control, Alt and Meta together
        // give 14, the sum of the three bits 2, 4 and 8.
        QCOMPARE(rive_key_map::fromQtModifiers(int(Qt::ShiftModifier | Qt::KeypadModifier)), 1);
        QCOMPARE(rive_key_map::fromQtModifiers(int(Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)), 14);
    }

    void artboardAnswersAboutItsTimelines()
    {
        RiveQtFactory factory;
        auto file = RiveFile::fromBytes(QUrl("qrc:/features.riv"), composeFixture("features"), &factory, nullptr);
        QVERIFY(file);
        // An unknown artboard name gives null, while the empty name in the next call picks the
        // default artboard.
        QVERIFY(!file->createArtboard("Nope"));
        std::unique_ptr<RiveArtboard> artboard = file->createArtboard(QString());
        QVERIFY(artboard);
        QCOMPARE(artboard->name(), QString("Features"));
        QCOMPARE(artboard->animationNames(), (QStringList{"Idle", "Pulse"}));
        QVERIFY(artboard->animationLoops("Idle"));
        QVERIFY(artboard->animationLoops("Pulse"));
        // An empty name is treated like an unknown one and gives 0. It does not stand for a
        // default animation as it does for artboards.
        QCOMPARE(artboard->animationDuration(""), 0.0);
        QCOMPARE(artboard->animationDuration("Nope"), 0.0);
        QVERIFY(artboard->animationDuration("Idle") > 0.0);
        const double width = artboard->width();
        // A size with one negative side is ignored as a whole: the width stays as it was although
        // 300 by itself is usable.
        artboard->setSize(QSizeF(300, -1));
        QCOMPARE(artboard->width(), width);
        artboard->setSize(QSizeF(300, 200));
        QCOMPARE(artboard->height(), 200.0);
        artboard->resetSize();
        QCOMPARE(artboard->width(), width);
        // Backtab has no code in the key map, so the artboard reports the key as not handled.
        QVERIFY(!artboard->keyInput(Qt::Key_Backtab, 0, true, false));
    }

    void stateMachineGraphDescribesTheFirstLayer()
    {
        RiveQtFactory factory;
        auto file = RiveFile::fromBytes(QUrl("qrc:/features-graph.riv"), composeFixture("features"), &factory, nullptr);
        std::unique_ptr<RiveArtboard> artboard = file->createArtboard(QString());
        // An unknown machine gives an empty map, while an empty name picks a machine to describe.
        QCOMPARE(artboard->stateMachineGraph("Nope"), QVariantMap());
        const QVariantMap graph = artboard->stateMachineGraph(QString());
        QCOMPARE(graph.keys(), (QStringList{"entry", "states", "transitions"}));
        // Three of the five states have no name and are listed as empty strings, so a position in
        // this list stays a state's position in the layer.
        QCOMPARE(graph.value("states").toStringList(), (QStringList{"", "", "", "Idle", "Pulse"}));
        QCOMPARE(graph.value("entry").toString(), QString("Idle"));
        // Edges are written as "from>to". A nameless source leaves nothing before the arrow, so
        // ">Idle" starts at a state without a name.
        QStringList edges;
        for (const QVariant& edge : graph.value("transitions").toList())
            edges << edge.toMap().value("from").toString() + ">" + edge.toMap().value("to").toString();
        // Entry and any first, then every state of the layer (entry and any once more).
        QCOMPARE(edges, (QStringList{">Idle", ">Pulse", ">Idle", ">Pulse", "Idle>Pulse", "Pulse>Idle"}));
    }

    void viewModelInstancesFollowTheNamesGiven()
    {
        RiveQtFactory factory;
        auto file = RiveFile::fromBytes(QUrl("qrc:/features-vm.riv"), composeFixture("features"), &factory, nullptr);
        std::unique_ptr<RiveArtboard> artboard = file->createArtboard(QString());
        // With neither an artboard nor a view model name there is nothing to make an instance of.
        // One of the two is enough, as the next two calls show.
        QVERIFY(!file->createViewModelInstance(nullptr, QString(), "Night"));
        QVERIFY(file->createViewModelInstance(artboard->raw(), QString(), "Night"));
        QVERIFY(file->createViewModelInstance(nullptr, "Theme", "Night"));
        // An empty instance name is accepted, but an unknown view model name in the next call is
        // not.
        QVERIFY(file->createViewModelInstance(nullptr, "Theme", QString()));
        QVERIFY(!file->createViewModelInstance(nullptr, "Nope", QString()));
        QCOMPARE(file->viewModelNames(), QStringList{"Theme"});
    }

    void viewModelWrappersReadWriteAndPoll()
    {
        RiveQtFactory factory;
        auto file = RiveFile::fromBytes(QUrl("qrc:/features-vm2.riv"), composeFixture("features"), &factory, nullptr);
        // The raw instance is kept beside the wrapper, so the test can change and read the
        // runtime's values without going through the wrapper.
        rive::rcp<rive::ViewModelInstance> raw = file->createViewModelInstance(nullptr, "Theme", "Night");
        RiveViewModelInstance instance(raw, &factory, file->raw(), nullptr);
        QCOMPARE(instance.propertyNames(), (QStringList{"accent", "barWidth", "title", "enabled"}));
        QCOMPARE(instance.props()->keys().size(), 4);
        QVERIFY(instance.number("barWidth"));
        // Two calls return the same object, so connections made to a wrapper also hold for later
        // callers. Asking for a property under the wrong type gives null instead of converting it.
        QCOMPARE(instance.number("barWidth"), instance.number("barWidth"));
        QVERIFY(!instance.number("title"));
        QVERIFY(!instance.property(""));
        QCOMPARE(instance.property("title"), instance.string("title"));

        QSignalSpy mutated(&instance, &RiveViewModelInstance::propertyMutated);
        RiveVMNumberProperty* width = instance.number("barWidth");
        QSignalSpy widthChanged(width, &RiveVMNumberProperty::valueChanged);
        width->setValue(0.1);
        // The runtime stores a float, so 0.1 reads back as the double nearest to 0.1f. Setting 0.1
        // again must still count as no change, or the mutation count below would reach 2.
        QCOMPARE(width->value(), double(0.1f));
        QCOMPARE(mutated.count(), 1);
        QCOMPARE(widthChanged.count(), 1);
        width->setValue(0.1);
        QCOMPARE(mutated.count(), 1);

        // A QML write into props goes to the runtime at once and is not written back.
        emit instance.props()->valueChanged("barWidth", 3);
        // The signal was raised by hand because insert() does not raise it. The int 3 goes through
        // onPropsWritten() and the wrapper's setter and is stored as the float 3.
        QCOMPARE(raw->value(size_t(raw->propertyIndex("barWidth"))).f, 3.0f);
        QCOMPARE(mutated.count(), 2);

        RiveVMColorProperty* accent = instance.color("accent");
        accent->setValue(QColor(10, 20, 30, 128));
        // The colour is packed as alpha, red, green, blue: 128, 10, 20, 30 give 80, 0A, 14, 1E in
        // hexadecimal.
        QCOMPARE(raw->value(size_t(raw->propertyIndex("accent"))).color, 0x800A141Eu);
        QCOMPARE(accent->value().alpha(), 128);

        // A change made on the runtime side shows after the next poll, not before.
        QSignalSpy titleChanged(instance.string("title"), &RiveVMStringProperty::valueChanged);
        raw->setString("title", "Evening");
        QCOMPARE(titleChanged.count(), 0);
        instance.advance();
        QCOMPARE(titleChanged.count(), 1);
        // The map followed as well: the poll raised the wrapper's signal, and the handler that
        // buildPropsMap() connected copied the new text.
        QCOMPARE(instance.props()->value("title").toString(), QString("Evening"));
    }

    void newViewHasItsDefaults()
    {
        // The view is in no window and is not painted, so nothing loads and the getters show their
        // starting values.
        RiveView view;
        QVERIFY(view.playing());
        QCOMPARE(view.speed(), 1.0);
        QCOMPARE(view.fit(), RiveView::Fit::Contain);
        QCOMPARE(view.alignment(), RiveView::Alignment::Center);
        QCOMPARE(view.playbackMode(), RiveView::PlaybackMode::Auto);
        QVERIFY(view.inputForwarding());
        QVERIFY(view.autoBindViewModel());
        QCOMPARE(view.layoutSize(), QSizeF(-1, -1));
        QCOMPARE(view.currentFrame() + view.frameCount() + view.fps(), 0);
        QVERIFY(view.artboardNames().isEmpty() && view.animationNames().isEmpty());
        QVERIFY(!view.viewModel() && !view.stateMachine());
        view.setSpeed(-2);
        // Negative speeds are held at 0, so playback cannot run backwards.
        QCOMPARE(view.speed(), 0.0);
        QSignalSpy sourceChanged(&view, &RiveView::sourceChanged);
        // Setting the source to the value it already has raises no signal.
        view.setSource(QUrl());
        QCOMPARE(sourceChanged.count(), 0);
        // No timeline: seeking changes nothing.
        view.setCurrentFrame(5);
        QCOMPARE(view.currentFrame(), 0);
    }

    void defaultStateMachineRunsWithItsViewModel()
    {
        Player player = show(QString("source: \"file://%1\"").arg(kMonitor));
        QVERIFY(player.view);
        // The load runs on the render thread and its results are announced later, so the test
        // waits for them instead of checking at once.
        QTRY_VERIFY(player.view->stateMachine());
        // With a state machine playing there is no timeline, so both figures stay 0.
        QCOMPARE(player.view->frameCount(), 0);
        QCOMPARE(player.view->fps(), 0);
        QCOMPARE(player.view->stateMachine()->name(), QString("shortcuts"));
        QTRY_VERIFY(player.view->viewModel());
        QVERIFY(player.view->viewModel()->color("accentColor"));
        // The state's timeline is not known as soon as the machine appears, hence another wait.
        QTRY_VERIFY(!player.view->stateMachine()->currentStateTimeline().isEmpty());
        // With an artboard the view lists the one view model the file assigns to it.
        const QStringList names = player.view->viewModelNames();
        QVERIFY2(names.size() == 1 && names.first() != QString(), qPrintable(names.join(u',')));
        // Switching the automatic binding off unbinds the view model, and on binds it again,
        // with every name left as it was.
        player.view->setAutoBindViewModel(false);
        QTRY_VERIFY(!player.view->viewModel());
        player.view->setAutoBindViewModel(true);
        QTRY_VERIFY(player.view->viewModel());
        QVERIFY(player.view->viewModel()->color("accentColor"));
    }

    // Each state machine of the monitor texture plays with the accent colour QML binds.
    void monitorMachinesPlayWithTheBoundAccent_data()
    {
        QTest::addColumn<QString>("machine");
        for (const char* name : {"shortcuts", "capture_history", "screenshots", "editor"})
            QTest::newRow(name) << QString(name);
    }
    void monitorMachinesPlayWithTheBoundAccent()
    {
        QFETCH(QString, machine);
        Player player = show(
            QString("source: \"file://%1\"; stateMachineName: \"%2\"; width: 512; height: 512").arg(kMonitor, machine),
            QSize(512, 512));
        QTRY_VERIFY(player.view->stateMachine() && player.view->viewModel());
        QCOMPARE(player.view->stateMachine()->name(), machine);
        // Pixels tinted towards the colour (accent shapes may be blended with what lies under them).
        auto countNear = [](const QImage& image, QColor colour) {
            // Hides the class's own countNear(). A pixel counts when red and blue both exceed
            // green by more than 40: (200, 100, 180) does, grey does not. For a colour other than
            // magenta the result is 0.
            int n = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    n += colour == QColor(255, 0, 255) && c.red() > c.green() + 40 && c.blue() > c.green() + 40;
                }
            return n;
        };
        const QColor magenta(255, 0, 255);
        // No pixel is tinted before the binding, so whatever is counted later comes from the bound
        // colour.
        QVERIFY(countNear(player.window->grabWindow(), magenta) == 0);
        // The editor's accent progress bar is as long as its step.
        player.view->viewModel()->number("editorStep")->setValue(4);
        // insert() stores the value without raising valueChanged. The emit on the next line stands
        // in for a write from QML and takes the colour to the runtime.
        player.view->viewModel()->props()->insert("accentColor", magenta);
        emit player.view->viewModel()->props()->valueChanged("accentColor", magenta);
        QTRY_VERIFY(countNear(player.window->grabWindow(), magenta) > 60);
        // Truncated to whole milliseconds, so the wait below needs the state's time to move on
        // noticeably, which shows that the machine still plays after the change.
        const int first = player.view->stateMachine()->currentStateTime() * 1000;
        QTRY_VERIFY(player.view->stateMachine()->currentStateTime() * 1000 > first);
        player.window->grabWindow().save(screenshotPath("monitor-texture-" + machine + ".png"));
    }

    // The keys the shortcuts section presses carry their legends (Super's four panes, Shift's
    // arrow, the "2" of the region shortcut), not blank caps: each cap's middle holds pixels of
    // its legend's ink, dark on the light caps and white on the accent one.
    void shortcutKeysShowTheirLegends()
    {
        // The window is half the artboard's 1536 x 864 and of the same shape, so artboard
        // positions are halved without an offset.
        Player player = show(
            QString("source: \"file://%1\"; stateMachineName: \"shortcuts\"; width: 768; height: 432").arg(kMonitor),
            QSize(768, 432));
        QTRY_VERIFY(player.view->stateMachine());
        // Every key has been pressed by 2.2 s into the section.
        QTRY_VERIFY_WITH_TIMEOUT(player.view->stateMachine()->currentStateTime() >= 2.5, 20000);
        const QImage shown = player.window->grabWindow();
        shown.save(screenshotPath("monitor-texture-shortcut-keys.png"));
        struct Key
        {
            const char* name;
            // In window pixels: the artboard's 568, 768 and 968 are halved to 284, 384 and 484.
            int centreX;
            bool whiteInk;
        };
        // The artboard's key centres (x 568, 768, 968; y 740, pressed by 10) at half size.
        for (const Key& key : {Key{"Super", 284, false}, Key{"Shift", 384, false}, Key{"2", 484, true}}) {
            // The box around a centre is 45 x 37 = 1665 pixels, of which more than 40 must hold
            // ink. The height 375 is half of 740 plus the 10 a pressed key sinks.
            int ink = 0;
            for (int y = 375 - 18; y <= 375 + 18; ++y)
                for (int x = key.centreX - 22; x <= key.centreX + 22; ++x) {
                    const QColor c = shown.pixelColor(x, y);
                    // White ink needs the three channels above 220 and dark ink a lightness below
                    // 110, so the cap's own colour is not taken for its legend.
                    ink += key.whiteInk ? (c.red() > 220 && c.green() > 220 && c.blue() > 220) : c.lightness() < 110;
                }
            QVERIFY2(ink > 40,
                     qPrintable(QString("the %1 key shows no legend (%2 ink pixels)").arg(key.name).arg(ink)));
        }
    }

    void seekedFrameMatchesTheRuntimesDrawing_data()
    {
        QTest::addColumn<QString>("animation");
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("frame");
        // At 60 frames a second, 10 s is frame 600, and the timeline's 1140 frames last 19 s.
        QTest::newRow("Recording at 10 s") << "Recording" << 1140 << 600;
        QTest::newRow("Accessibility at 3 s") << "Accessibility" << 840 << 180;
        QTest::newRow("Extension at 16 s") << "Extension" << 1020 << 960;
    }
    void seekedFrameMatchesTheRuntimesDrawing()
    {
        QFETCH(QString, animation);
        QFETCH(int, frames);
        QFETCH(int, frame);
        // Paused, so the frame sought stays in place while it is compared.
        Player player = show(QString("source: \"file://%1\"; playbackMode: RiveView.Animation; playing: false; "
                                     "animationName: \"%2\"")
                                 .arg(kOnboarding, animation));
        QVERIFY(player.view);
        // The frame count arrives with the load. The seek has to come after it, because without a
        // timeline a seek changes nothing.
        QTRY_COMPARE(player.view->frameCount(), frames);
        QCOMPARE(player.view->fps(), 60);
        QVERIFY(!player.view->stateMachine());
        player.view->setCurrentFrame(frame);
        QTRY_COMPARE(player.view->currentFrame(), frame);

        // A second copy of the file is parsed without the Qt item, so the expected picture does
        // not depend on the view's state.
        std::unique_ptr<rive::File> file = load(readFile(kOnboarding));
        size_t index = 0;
        auto artboard = file->artboardAt(0);
        while (index < artboard->animationCount() && artboard->animationNameAt(index) != animation.toStdString())
            ++index;
        // The runtime's drawing takes seconds: frame 600 becomes 600 / 60 = 10.
        const QImage expected = overWhite(drawAnimationFrame(*file, index, float(frame) / 60.0f));
        QImage shown;
        // The comma expression grabs a new picture on each try before comparing, as the sought
        // frame may not have reached the screen yet. A mean difference below 1 of 255 leaves room
        // for small differences in edges.
        QTRY_VERIFY_WITH_TIMEOUT((shown = player.window->grabWindow(), meanDifference(shown, expected) < 1.0), 5000);
        // Two blank pictures would match as well, so the grab must also hold more than eight
        // colours.
        QVERIFY(distinctColours(shown) > 8);
        shown.save(screenshotPath("onboarding-" + animation + ".png"));
    }

    void playingAdvancesAndPausingHolds()
    {
        Player player = show(QString("source: \"file://%1\"; playbackMode: RiveView.Animation; animationName: "
                                     "\"Recording\"")
                                 .arg(kOnboarding));
        QTRY_VERIFY(player.view->currentFrame() > 10);
        player.view->setPlaying(false);
        // Lets a paint pass that was already under way publish its frame, so that held is the
        // frame at which playback stopped.
        QTest::qWait(100);
        const int held = player.view->currentFrame();
        QTest::qWait(300);
        QCOMPARE(player.view->currentFrame(), held);
        // A seek while paused is shown and published; nothing else moves.
        player.view->setCurrentFrame(5000);
        // Clamped to the timeline's end at once on the GUI thread, so no wait is needed: 5000
        // becomes 1140. A negative frame becomes 0.
        QCOMPARE(player.view->currentFrame(), 1140);
        player.view->setCurrentFrame(-3);
        QTRY_COMPARE(player.view->currentFrame(), 0);
    }

    void loadFailuresReachQmlOnce_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("reason");
        // The files are written while the rows are set up, since their addresses are part of the
        // rows. An empty file needs a row of its own because its message names the address.
        const QString empty = write("empty.riv", QByteArray());
        const QString junk = write("junk.riv", "this is not an animation");
        QTest::newRow("empty file") << QUrl::fromLocalFile(empty).toString() << QString()
                                    << QString("Empty .riv: %1").arg(QUrl::fromLocalFile(empty).toString());
        QTest::newRow("not a riv") << QUrl::fromLocalFile(junk).toString() << QString()
                                   << QString("Malformed .riv file");
        QTest::newRow("missing artboard") << QUrl::fromLocalFile(kOnboarding).toString()
                                          << QString("artboard: \"Missing\"") << QString("Artboard not found: Missing");
        QTest::newRow("unsupported scheme")
            << QString("ftp://example.org/a.riv") << QString() << QString("Unsupported URL scheme: ftp");
    }
    void loadFailuresReachQmlOnce()
    {
        // Each failure is logged where it is met and once more where the view reports it.
        const QuilloraTest::AllowedWarnings failures{"Load failed: ", "Empty \\.riv: ", "Unsupported URL scheme: "};
        QFETCH(QString, source);
        QFETCH(QString, extra);
        QFETCH(QString, reason);
        // Built without being shown, so the spy is in place before the first paint starts the
        // load. With show() the signal could have come and gone.
        Player player = make(QString("source: \"%1\"; %2").arg(source, extra), QSize(200, 200));
        QVERIFY(player.view);
        QSignalSpy failed(player.view, &RiveView::loadFailed);
        present(player);
        QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), reason);
        QCOMPARE(player.view->frameCount(), 0);
        // Asks for another paint pass after the failure. The view must not load again or report
        // the same failure twice.
        player.view->update();
        QTest::qWait(100);
        QCOMPARE(failed.count(), 1);
    }

    void networkSourcesLoadOrReportTheReply()
    {
        // The missing file is reported where it is fetched and where the view reports it.
        const QuilloraTest::AllowedWarnings failures{"Network fetch .* failed: ", "Load failed: "};
        HttpServer ok(200, readFile(kOnboarding));
        QString error;
        // This direct read fetches and returns in one call, while the view further down fetches in
        // the background and is waited for.
        QCOMPARE(RiveFile::readBytes(ok.url("/a.riv"), &error), readFile(kOnboarding));
        HttpServer missing(404, "gone");
        // The 404 answer has a body, but none of it may be returned as file content.
        QVERIFY(RiveFile::readBytes(missing.url("/b.riv"), &error).isEmpty());
        QVERIFY2(error.startsWith(QString("Network fetch %1 failed: ").arg(missing.url("/b.riv").toString())),
                 qPrintable(error));

        Player player =
            show(QString("source: \"%1\"; playbackMode: RiveView.Animation").arg(ok.url("/c.riv").toString()));
        QTRY_VERIFY(player.view->frameCount() > 0);
        QSignalSpy failed(player.view, &RiveView::loadFailed);
        player.view->setSource(missing.url("/d.riv"));
        QTRY_COMPARE(failed.count(), 1);
        QVERIFY(failed.at(0).at(0).toString().startsWith("Network fetch"));
        // The old animation does not stay loaded behind a failed source: its timeline goes too.
        QTRY_COMPARE(player.view->frameCount(), 0);
    }

    void switchingPlaybackModeRebuildsOnlyWhatChanged()
    {
        Player player = show(QString("source: \"file://%1\"; stateMachineName: \"Interaction\"")
                                 .arg(write("features.riv", composeFixture("features"))));
        QTRY_VERIFY(player.view->stateMachine());
        // Attached after the first machine has arrived, so it counts only what the mode switches
        // cause.
        QSignalSpy machineChanged(player.view, &RiveView::stateMachineChanged);
        player.view->setPlaybackMode(RiveView::PlaybackMode::Animation);
        QTRY_VERIFY(player.view->frameCount() > 0);
        QVERIFY(!player.view->stateMachine());
        // Going from a machine to none is announced once. A second signal would mean that the
        // machine was torn down or reported twice.
        QCOMPARE(machineChanged.count(), 1);
        player.view->setPlaybackMode(RiveView::PlaybackMode::StateMachine);
        QTRY_VERIFY(player.view->stateMachine());
        QCOMPARE(player.view->frameCount(), 0);
        // No such machine in state-machine mode: neither a machine nor a timeline.
        player.view->setStateMachineName("Nope");
        QTRY_VERIFY(!player.view->stateMachine());
        QCOMPARE(player.view->frameCount(), 0);
        // The mode is still StateMachine and the machine's name still matches nothing. Naming an
        // existing animation gives a timeline even so.
        player.view->setAnimationName("Pulse");
        QTRY_VERIFY(player.view->frameCount() > 0);
    }

    // What the render thread changes reaches QML's bindings from the GUI thread, the item's own:
    // the timeline's figures, the names, the machine and the state it plays, the view model.
    void renderThreadChangesReachQmlFromTheGuiThread_data()
    {
        QTest::addColumn<QString>("properties");
        QTest::addColumn<QString>("reached");
        // The second text is a QML expression that becomes the item's reached property. It can
        // turn true only if the bindings it reads were told of their changes.
        QTest::newRow("animation")
            << QString("source: \"file://%1\"; playbackMode: RiveView.Animation; "
                       "animationName: \"Recording\"")
                   .arg(kOnboarding)
            << "shownFps === 60 && shownFrames === 1140 && shownFrame > 10 && shownAnimations > 0";
        QTest::newRow("state machine") << QString("source: \"file://%1\"; stateMachineName: \"editor\"").arg(kMonitor)
                                       << "shownTimeline !== \"\" && shownTime > 0 && shownModel && shownFrames === 0";
    }
    void renderThreadChangesReachQmlFromTheGuiThread()
    {
        QFETCH(QString, properties);
        QFETCH(QString, reached);
        // Outlives the player, whose item may still signal while it goes.
        std::atomic<int> offThread = 0;
        // The connection is direct, so the lambda runs on whichever thread emits. An automatic
        // connection would move it to the sender's thread and hide a signal raised elsewhere. The
        // counter is atomic because that may be the render thread.
        auto witness = [&offThread](auto* sender, auto signal) {
            connect(sender, signal, sender, [&offThread, sender] {
                offThread += QThread::currentThread() != sender->thread();
            }, Qt::DirectConnection);
        };
        // The added properties bind to the view's own, so their values change only when the
        // matching signal reaches the QML engine.
        Player player =
            make(properties
                     + "\nproperty int shownFps: fps\nproperty int shownFrames: frameCount"
                       "\nproperty int shownFrame: currentFrame"
                       "\nproperty int shownAnimations: animationNames.length"
                       "\nproperty bool shownModel: viewModel !== null"
                       "\nproperty string shownTimeline: stateMachine ? stateMachine.currentStateTimeline : \"\""
                       "\nproperty real shownTime: stateMachine ? stateMachine.currentStateTime : 0"
                       "\nproperty bool reached: "
                     + reached,
                 QSize(240, 240));
        QVERIFY(player.view);
        RiveView* view = player.view;
        for (auto signal :
             {&RiveView::fpsChanged, &RiveView::frameCountChanged, &RiveView::currentFrameChanged,
              &RiveView::artboardNamesChanged, &RiveView::animationNamesChanged, &RiveView::stateMachineNamesChanged,
              &RiveView::viewModelNamesChanged, &RiveView::stateMachineChanged, &RiveView::viewModelChanged})
            witness(view, signal);
        // The machine does not exist yet, so its signals are watched as soon as it is announced.
        // The null test covers an announcement that a machine has gone.
        connect(view, &RiveView::stateMachineChanged, view, [&witness, view] {
            if (RiveStateMachine* machine = view->stateMachine())
                for (auto signal :
                     {&RiveStateMachine::currentStateTimeChanged, &RiveStateMachine::currentStateTimelineChanged})
                    witness(machine, signal);
        }, Qt::DirectConnection);
        // Shown after the connections are made, so the signals of the first load are watched too.
        present(player);
        QTRY_VERIFY(view->property("reached").toBool());
        QCOMPARE(offThread.load(), 0);
    }

    // The machines' names change for QML with their signal. A check queued as each sync begins runs
    // on the GUI thread after the sync has loaded the file and before the signals it queued: the
    // names it reads are still those of the last signal, which the bindings over them have seen.
    void stateMachineNamesChangeWithTheirSignal()
    {
        // Outlive the player, whose render thread may still begin a sync while it goes.
        QStringList announced;
        int checks = 0;
        QStringList mismatched;
        Player player =
            make(QString("source: \"file://%1\"; stateMachineName: \"editor\"").arg(kMonitor), QSize(240, 240));
        QVERIFY(player.view);
        RiveView* view = player.view;
        // Takes a copy of the names at the moment of their signal, which is what a QML binding
        // would have read.
        connect(view, &RiveView::stateMachineNamesChanged, view,
                [&announced, view] { announced = view->stateMachineNames(); });
        // The window raises this on the render thread. The direct connection runs there before the
        // item's paint step, so the check it queues stands ahead of the signals queued during that
        // sync.
        connect(player.window.get(), &QQuickWindow::beforeSynchronizing, view,
                [view, &announced, &checks, &mismatched] {
            QMetaObject::invokeMethod(view, [view, &announced, &checks, &mismatched] {
                ++checks;
                if (view->stateMachineNames() != announced)
                    mismatched = view->stateMachineNames();
            }, Qt::QueuedConnection);
        }, Qt::DirectConnection);
        present(player);
        QTRY_VERIFY(!announced.isEmpty());
        // The first check may run before there is anything to compare. Waiting for a second makes
        // sure that the names were also read after a sync.
        QTRY_VERIFY(checks > 1);
        QCOMPARE(mismatched, QStringList());
    }

    // The fixtures the oracle test checks, composed here with the sound and picture they carry.
    QString fixtureFile(const QString& name)
    {
        // Takes an argument and returns a value, so Qt Test does not run it as a test although it
        // stands among the private slots.
        const QString assets = m_dir.filePath("assets");
        QDir().mkpath(assets);
        // The sound and picture must exist before composing, because the fixture is composed with
        // this folder. Writing them again on each call overwrites them with the same content.
        writeFile(assets + "/beep.wav", sineWav(8000, 0.25, 440));
        writeFile(assets + "/red.png", pngBytes(QColor(220, 30, 30), QSize(20, 20)));
        return write(name + ".riv", composeFixture(name, assets));
    }

    static int countNear(const QImage& image, QColor colour)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                // The three channel differences are added and must stay below 40. Against (32, 80,
                // 208), the pixel (40, 90, 220) differs by 8 + 10 + 12 = 30 and counts.
                const QColor c = image.pixelColor(x, y);
                n += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
                         + std::abs(c.blue() - colour.blue())
                     < 40;
            }
        return n;
    }

    // A click places the caret in the field, typed keys insert their text, Backspace deletes,
    // and the field's text reaches the view model it is bound to.
    void realKeysAndTextEditTheField()
    {
        Player player = show(QString("source: \"file://%1\"").arg(fixtureFile("field")), QSize(200, 80));
        QTRY_VERIFY(player.view->stateMachine() && player.view->viewModel());
        RiveVMStringProperty* typed = player.view->viewModel()->string("typed");
        QVERIFY(typed);
        // The click gives the item the keyboard focus and sets the caret. The field starts with
        // "ab", and the caret lands after it, as the typed letters give "abcd".
        QTest::mouseClick(player.window.get(), Qt::LeftButton, {}, QPoint(46, 25));
        QVERIFY(player.view->hasActiveFocus());
        QTest::keyClick(player.window.get(), 'c');
        QTest::keyClick(player.window.get(), 'd');
        QTRY_COMPARE(typed->value(), QString("abcd"));
        // The keys are handled in order: Backspace leaves "abc", Left puts the caret before the c,
        // and X goes in there to give "abXc".
        QTest::keyClick(player.window.get(), Qt::Key_Backspace);
        QTest::keyClick(player.window.get(), Qt::Key_Left);
        QTest::keyClick(player.window.get(), 'X');
        QTRY_COMPARE(typed->value(), QString("abXc"));
        player.window->grabWindow().save(screenshotPath("field.png"));
    }

    // Tab walks the artboard's focusable elements: the second Tab rings the second element.
    void tabWalksTheFocusableElements()
    {
        Player player = show(QString("source: \"file://%1\"").arg(fixtureFile("focus")), QSize(200, 100));
        QTRY_VERIFY(player.view->stateMachine());
        player.view->forceActiveFocus();
        const QColor ring(0xF0, 0xA0, 0x20);
        // Grabs the window afresh and counts ring pixels in a 40 x 40 box centred on x and on
        // height 50, so it can be retried while the frame catches up.
        auto ringAt = [&](int x) { return countNear(player.window->grabWindow().copy(x - 20, 30, 40, 40), ring); };
        QCOMPARE(ringAt(100), 0);
        QTest::keyClick(player.window.get(), Qt::Key_Tab);
        QTRY_VERIFY(ringAt(40) > 100);
        QTest::keyClick(player.window.get(), Qt::Key_Tab);
        QTRY_VERIFY(ringAt(100) > 100);
        // The ring must also leave the first element. Checking the second alone would accept two
        // rings at once.
        QTRY_COMPARE(ringAt(40), 0);
        // Shift+Tab goes back; past the last element focus leaves the artboard for Qt's chain.
        QTest::keyClick(player.window.get(), Qt::Key_Tab, Qt::ShiftModifier);
        QTRY_VERIFY(ringAt(40) > 100);
        player.window->grabWindow().save(screenshotPath("focus.png"));
    }

    // Keys with modifiers reach the keyboard listeners that filter for them.
    void keysWithModifiersReachTheirListeners()
    {
        Player player = show(QString("source: \"file://%1\"").arg(fixtureFile("keyboard")), QSize(200, 100));
        QTRY_VERIFY(player.view->stateMachine());
        rive::StateMachineInstance* machine = player.view->stateMachine()->raw();
        player.view->forceActiveFocus();
        QTest::keyClick(player.window.get(), Qt::Key_Tab);
        // Waits until Tab has given an element the focus, before the letter keys that the
        // listeners are to receive.
        QTRY_VERIFY(machine->focusState().hasFocus);
        QTest::keyClick(player.window.get(), Qt::Key_A, Qt::ShiftModifier);
        QTRY_VERIFY(machine->inputNamed("shiftA")->boolean());
        // Shift+A must not set off the listener for a plain A, so this is checked before the plain
        // key is sent.
        QVERIFY(!machine->inputNamed("a")->boolean());
        QTest::keyClick(player.window.get(), Qt::Key_A);
        QTRY_VERIFY(machine->inputNamed("a")->boolean());
        // keyClick sends a press and a release, and the release is what sets this number to 7.
        QTRY_COMPARE(machine->inputNamed("released")->number(), 7.0f);
    }

    // A press on the knob and a move past the drag distance start a drag: the knob goes right.
    // A real drag across the field's text selects it, typing replaces the selection.
    void aRealDragSelectsInTheField()
    {
        Player player = show(QString("source: \"file://%1\"").arg(fixtureFile("selection")), QSize(260, 70));
        QTRY_VERIFY(player.view->stateMachine());
        const QColor selection(0x90, 0xB0, 0xF0);
        // No pixel has the selection's colour at first, so what is counted after the drag belongs
        // to the selection.
        QCOMPARE(countNear(player.window->grabWindow(), selection), 0);
        QTest::mousePress(player.window.get(), Qt::LeftButton, {}, QPoint(14, 28));
        // The pointer moves in two steps between press and release, as a hand would, so the drag
        // is under way before it reaches its end.
        QTest::mouseMove(player.window.get(), QPoint(60, 28));
        QTest::mouseMove(player.window.get(), QPoint(95, 28));
        QTest::mouseRelease(player.window.get(), Qt::LeftButton, {}, QPoint(95, 28));
        // "hello " selected: a rounded box over the first 80 pixels of the line.
        QTRY_VERIFY(countNear(player.window->grabWindow().copy(10, 12, 80, 32), selection) > 1500);
        // Typing removes the highlight together with the selected text, so its colour has to
        // vanish from the window.
        QTest::keyClick(player.window.get(), 'J');
        QTRY_COMPARE(countNear(player.window->grabWindow(), selection), 0);
        player.window->grabWindow().save(screenshotPath("selection.png"));
    }

    void aRealDragMovesTheKnob()
    {
        Player player = show(QString("source: \"file://%1\"").arg(fixtureFile("drag")), QSize(200, 100));
        QTRY_VERIFY(player.view->stateMachine());
        const QColor knob(0x20, 0x50, 0xD0);
        // The box holds 40 x 40 = 1600 pixels, and more than 1000 of them must have the knob's
        // colour for it to count as being there.
        auto knobAt = [&](int x) { return countNear(player.window->grabWindow().copy(x - 20, 30, 40, 40), knob); };
        QTRY_VERIFY(knobAt(50) > 1000);
        QTest::mousePress(player.window.get(), Qt::LeftButton, {}, QPoint(50, 50));
        // The pointer stops at 90, yet the knob is expected at 150 and goes back to 50 after the
        // release. It moves because a drag started and does not follow the pointer's position.
        QTest::mouseMove(player.window.get(), QPoint(60, 55));
        QTest::mouseMove(player.window.get(), QPoint(90, 60));
        QTRY_VERIFY(knobAt(150) > 1000);
        QTest::mouseRelease(player.window.get(), Qt::LeftButton, {}, QPoint(150, 50));
        QTRY_VERIFY(knobAt(50) > 1000);
        player.window->grabWindow().save(screenshotPath("drag.png"));
    }

    // The list's items, the bound picture and the bound artboard draw; QML swaps the artboard.
    void listImageAndArtboardPropertiesDrawAndSwap()
    {
        Player player = show(QString("source: \"file://%1\"").arg(fixtureFile("lists")), QSize(200, 120));
        QTRY_VERIFY(player.view->viewModel());
        RiveViewModelInstance* vm = player.view->viewModel();
        RiveVMListProperty* items = vm->list("items");
        QVERIFY(items);
        QCOMPARE(items->count(), 3);
        QVERIFY(items->itemAt(1));
        QCOMPARE(items->itemAt(1)->number("size")->value(), 90.0);
        // Asking twice for an item gives the same object, and positions outside the list give
        // null.
        QCOMPARE(items->itemAt(1), items->itemAt(1));
        QVERIFY(!items->itemAt(3) && !items->itemAt(-1));
        const QColor bar(0x20, 0x30, 0x80), green(0x20, 0xC0, 0x40), yellow(0xF0, 0xD0, 0x20);
        // The box is 100 x 20 = 2000 pixels, and more than 1700 are filled with three items. After
        // one is removed below, fewer than 1300 may be left.
        QTRY_VERIFY(countNear(player.window->grabWindow().copy(10, 10, 100, 20), bar) > 1700);
        QTRY_VERIFY(countNear(player.window->grabWindow(), green) > 300);
        RiveVMArtboardProperty* board = vm->artboard("board");
        QCOMPARE(board->value(), QString("Green"));
        QSignalSpy boardChanged(board, &RiveVMArtboardProperty::valueChanged);
        // A name the file has no artboard for leaves the property as it was and raises no signal.
        board->setValue("Missing");
        QCOMPARE(boardChanged.count(), 0);
        board->setValue("Yellow");
        QCOMPARE(boardChanged.count(), 1);
        QTRY_VERIFY(countNear(player.window->grabWindow(), yellow) > 300);
        items->removeAt(1);
        QCOMPARE(items->count(), 2);
        QTRY_VERIFY(countNear(player.window->grabWindow().copy(10, 10, 100, 20), bar) < 1300);
        RiveVMImageProperty* pic = vm->image("pic");
        QVERIFY(pic);
        // A picture on the network is refused and reported by the return value. The local file
        // written next is taken.
        QVERIFY(!pic->setSource(QUrl("https://example.org/a.png")));
        const QString blue = write("blue.png", pngBytes(QColor(30, 60, 220), QSize(20, 20)));
        QVERIFY(pic->setSource(QUrl::fromLocalFile(blue)));
        QTRY_VERIFY(countNear(player.window->grabWindow(), QColor(30, 60, 220)) > 300);
        player.window->grabWindow().save(screenshotPath("lists.png"));
    }

    void pointsMapThroughTheDrawnPlacement()
    {
        Player player = show(QString("source: \"file://%1\"").arg(write("square.riv", composeFixture("moving_square"))),
                             QSize(200, 100));
        QTRY_VERIFY(player.view->stateMachine());
        // The window is 200 x 100 and the square artboard is drawn 100 high at scale 1. It starts
        // at (200 - 100) / 2 = 50, so item point (100, 50) is artboard point (50, 50).
        QCOMPARE(player.view->mapToArtboard(QPointF(100, 50)), QPointF(50, 50));
        QCOMPARE(player.view->mapToArtboard(QPointF(50, 0)), QPointF(0, 0));
        // No alignment has the value 12, as they run from 0 to 8. The placement is then the
        // centred one, so the point maps as before.
        player.view->setAlignment(RiveView::Alignment(12));
        QCOMPARE(player.view->mapToArtboard(QPointF(100, 50)), QPointF(50, 50));
    }

    void inputForwardingDecidesWhoTakesTheClick()
    {
        Player player = show(QString("source: \"file://%1\"; inputForwarding: false")
                                 .arg(write("square2.riv", composeFixture("moving_square"))),
                             QSize(200, 100));
        QTRY_VERIFY(player.view->stateMachine());
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        // Sent straight to the item, not through the window, so the test can read from the event
        // whether the item took it. A new event starts out accepted, so the refusal below was made
        // by the item.
        QCoreApplication::sendEvent(player.view, &press);
        QVERIFY(!press.isAccepted());
        player.view->setInputForwarding(true);
        QMouseEvent again(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(player.view, &again);
        QVERIFY(again.isAccepted());
        // An accepted press also takes the keyboard focus, so that typing after a click reaches
        // the artboard.
        QVERIFY(player.view->hasActiveFocus());
    }
};

// Supplies main() with an application object for the windows. The class is declared in a source
// file, so its generated meta-object code is included below it, where the class is complete.
QTEST_MAIN(RivePlayerTest)
#include "rive_player_test.moc"
