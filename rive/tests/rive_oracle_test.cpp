// Our player beside the format's published runtime (run under node): for the fixtures, the
// shipped animation files and the format's accepted and refused variants, both must accept or
// refuse alike, list the same artboards, animations, state machines, inputs and view models,
// and draw the same frames within a small tolerance.

#include "RivTestSupport.h"

#include "rive/runtime/ArtboardInstance.h"
#include "rive/runtime/RivWriter.h"
#include "rive/runtime/StateMachineInstance.h"
#include "rive/runtime/ViewModelInstance.h"

#include <QBuffer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace rive;
using namespace rivtest;

namespace {

// Handed to the oracle script as its first argument, ahead of the command's own.
const QString kModules = QStringLiteral(QUILLORA_NPM_DIR "/node_modules");
const QString kOracle = QStringLiteral(QUILLORA_SOURCE_DIR "/rive/tests/oracle.cjs");

// Searches from the last line backwards, so log lines printed around the answer do not matter.
// Lines that are not JSON objects are passed over, and output with no object gives an empty one,
// which callers treat as no answer.
QJsonObject lastJsonLine(const QByteArray& output)
{
    const QList<QByteArray> lines = output.trimmed().split('\n');
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        const QJsonDocument doc = QJsonDocument::fromJson(*it);
        if (doc.isObject())
            return doc.object();
    }
    return {};
}

// The strings are compared with the oracle's word for word. Property types without a case here,
// such as lists or images, are summed up as "unknown".
QString propertyTypeName(uint16_t t)
{
    switch (t) {
    case type::ViewModelPropertyNumber: return "number";
    case type::ViewModelPropertyString: return "string";
    case type::ViewModelPropertyBoolean: return "boolean";
    case type::ViewModelPropertyColor: return "color";
    case type::ViewModelPropertyEnumCustom: return "enumType";
    case type::ViewModelPropertyTrigger: return "trigger";
    default: return "unknown";
    }
}

QString inputTypeName(InputType t)
{
    switch (t) {
    case InputType::number: return "number";
    case InputType::boolean: return "boolean";
    case InputType::trigger: return "trigger";
    default: return "unknown";
    }
}

QJsonObject ourSummary(const File& file)
{
    QJsonArray artboards;
    for (size_t i = 0; i < file.artboardCount(); ++i) {
        auto artboard = file.artboardAt(i);
        QJsonArray animations, machines;
        // Animations are read from the definition, which needs no playing instance; state machines
        // are instantiated below because their inputs are listed from the instance.
        for (const auto& a : artboard->definition()->animations)
            animations.append(QJsonObject{{"name", QString::fromStdString(a->name)},
                                          {"duration", int(a->duration)},
                                          {"fps", int(a->fps)},
                                          {"loop", int(a->loop)}});
        for (size_t s = 0; s < artboard->stateMachineCount(); ++s) {
            auto machine = artboard->stateMachineAt(s);
            QJsonArray inputs;
            for (size_t k = 0; k < machine->inputCount(); ++k)
                inputs.append(QJsonObject{{"name", QString::fromStdString(machine->input(k)->name())},
                                          {"type", inputTypeName(machine->input(k)->type())}});
            machines.append(QJsonObject{{"name", QString::fromStdString(machine->name())}, {"inputs", inputs}});
        }
        artboards.append(QJsonObject{{"name", QString::fromStdString(artboard->name())},
                                     {"width", double(artboard->width())},
                                     {"height", double(artboard->height())},
                                     {"animations", animations},
                                     {"stateMachines", machines}});
    }
    QJsonArray viewModels;
    for (size_t v = 0; v < file.viewModelCount(); ++v) {
        const ViewModel* vm = file.viewModel(v);
        QJsonArray properties, instances;
        for (const auto& p : vm->properties)
            properties.append(
                QJsonObject{{"name", QString::fromStdString(p.name)}, {"type", propertyTypeName(p.type)}});
        for (const auto& instance : vm->instances) {
            QJsonObject values;
            // An instance's values run parallel to the view model's properties, so one index
            // serves both.
            for (size_t p = 0; p < vm->properties.size(); ++p) {
                const QString name = QString::fromStdString(vm->properties[p].name);
                const Value& value = instance.values[p];
                switch (vm->properties[p].type) {
                case type::ViewModelPropertyNumber: values[name] = double(value.f); break;
                case type::ViewModelPropertyColor: values[name] = double(value.color); break;
                case type::ViewModelPropertyString: values[name] = QString::fromStdString(value.s); break;
                // True is stored as exactly 1; other numbers read as false.
                case type::ViewModelPropertyBoolean: values[name] = value.u == 1; break;
                // Enums, triggers and the remaining types show up among the properties but get no
                // entry in an instance's values.
                default: break;
                }
            }
            instances.append(QJsonObject{{"name", QString::fromStdString(instance.name)}, {"values", values}});
        }
        viewModels.append(QJsonObject{
            {"name", QString::fromStdString(vm->name)}, {"properties", properties}, {"instances", instances}});
    }
    return QJsonObject{{"artboards", artboards}, {"viewModels", viewModels}};
}

// Share of pixels whose colour differs by more than a little, premultiplied channels.
double differingShare(const QImage& a, const QImage& b)
{
    // Premultiplying keeps nearly invisible pixels from counting by their hidden colour: pure red
    // at alpha 10 becomes a red of 10, close to fully transparent.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Frames of different sizes can't be compared pixel by pixel and count as wholly different,
    // which fails any of the tolerances used below.
    if (x.size() != y.size())
        return 1.0;
    qint64 differing = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const int d =
                std::max({std::abs(qRed(p[col]) - qRed(q[col])), std::abs(qGreen(p[col]) - qGreen(q[col])),
                          std::abs(qBlue(p[col]) - qBlue(q[col])), std::abs(qAlpha(p[col]) - qAlpha(q[col]))});
            // The largest channel difference decides, and 48 of 255 still passes. This lets edge
            // smoothing vary between the two renderers, while a shape of another colour or in
            // another place is counted.
            differing += d > 48 ? 1 : 0;
        }
    }
    return double(differing) / double(x.width() * x.height());
}

QByteArray bytesOf(const RivWriter& writer)
{
    const std::vector<uint8_t> out = writer.finish();
    return QByteArray(reinterpret_cast<const char*>(out.data()), qsizetype(out.size()));
}

// A square file carrying an unknown property (listed in the table of contents) on its shape.
QByteArray squareWithUnknownKey(bool packSixteenCodesPerWord)
{
    // Objects are numbered from the artboard at 0: shape 1, rectangle 2, fill 3. So the rectangle
    // and the fill hang on the shape by parent id 1, and the colour on the fill by 3. Adding an
    // object in between shifts these ids.
    RivWriter w;
    w.beginObject(type::Backboard), w.endObject();
    w.beginObject(type::Artboard), w.floatProperty(key::Width, 64), w.floatProperty(key::Height, 64), w.endObject();
    Value v;
    v.f = 2.5f;
    // Key 9001 stands for a property the reader does not know. The type code in the table of
    // contents tells it how many bytes to skip, so the same file with an emptied table becomes a
    // different test case.
    w.beginObject(type::Shape), w.floatProperty(key::X, 32), w.floatProperty(key::Y, 32),
        w.typedProperty(9001, WireType::Float, v), w.endObject();
    w.beginObject(type::Rectangle), w.uintProperty(key::ParentId, 1), w.floatProperty(key::PathWidth, 20),
        w.floatProperty(key::PathHeight, 20), w.endObject();
    w.beginObject(type::Fill), w.uintProperty(key::ParentId, 1), w.endObject();
    w.beginObject(type::SolidColor), w.uintProperty(key::ParentId, 3),
        w.colorProperty(key::SolidColorValue, 0xFF3366CC), w.endObject();
    QByteArray bytes = bytesOf(w);
    if (!packSixteenCodesPerWord)
        return bytes;
    // Rewrite the code words as if sixteen two-bit codes shared each word.
    const int keysStart = 7;
    // Keys start at byte 7: four magic bytes and three varints, as long as each of those fits in
    // one byte.
    int at = keysStart, keys = 0;
    std::vector<int> codes;
    // Counts the keys by stepping over whole varints: bytes with the high bit set continue, the
    // first without it ends the key. Since at stands at the start of a key, a zero byte there can
    // only be the terminator.
    while (bytes[at] != 0) {
        while (uchar(bytes[at]) & 0x80)
            ++at;
        ++at, ++keys;
    }
    const int wordsStart = at + 1;
    for (int i = 0; i < keys; ++i) {
        // In the usual packing a word holds four codes, all in its lowest byte. Key 5 is found in
        // the second word, at byte 4, shifted by 2 bits.
        const uchar word = uchar(bytes[wordsStart + 4 * (i / 4)]);
        codes.push_back((word >> (2 * (i % 4))) & 3);
    }
    QByteArray packed;
    for (int i = 0; i < keys; i += 16) {
        // Here sixteen codes fill all 32 bits of a word: key 5 moves to bits 10 and 11 of the
        // first word, key 16 starts the second.
        quint32 word = 0;
        for (int j = 0; j < 16 && i + j < keys; ++j)
            word |= quint32(codes[i + j]) << (2 * j);
        // The word is written low byte first by hand, so the result does not depend on the
        // machine's byte order.
        for (int b = 0; b < 4; ++b)
            packed.append(char(word >> (8 * b)));
    }
    // The body is taken from behind the old words, whose count is keys / 4 rounded up. With 9
    // keys, 12 bytes of words shrink to 4 and the body moves up by 8.
    return bytes.left(wordsStart) + packed + bytes.mid(wordsStart + 4 * ((keys + 3) / 4));
}

// A 100x100 artboard showing an embedded 32x32 picture (four coloured quarters) centred at
// (50, 50), and again at half opacity and rotated at (20, 80).
QByteArray embeddedImageFile()
{
    QImage picture(32, 32, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is cleared first. The lower right quarter is not
    // painted afterwards and stays transparent.
    picture.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished before the picture is saved.
        QPainter p(&picture);
        p.fillRect(0, 0, 16, 16, QColor(220, 40, 40));
        p.fillRect(16, 0, 16, 16, QColor(40, 160, 60));
        p.fillRect(0, 16, 16, 16, QColor(40, 80, 220));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    RivWriter w;
    w.beginObject(type::Backboard), w.endObject();
    // The asset comes first and its contents object, carrying the PNG bytes, directly after it.
    // Both images then name it by its place among the assets, 0.
    w.beginObject(type::ImageAsset), w.stringProperty(key::AssetName, "quarters"), w.floatProperty(key::AssetWidth, 32),
        w.floatProperty(key::AssetHeight, 32), w.endObject();
    w.beginObject(type::FileAssetContents), w.stringProperty(key::AssetBytes, png.toStdString()), w.endObject();
    w.beginObject(type::Artboard), w.stringProperty(key::Name, "Picture"), w.floatProperty(key::Width, 100),
        w.floatProperty(key::Height, 100), w.endObject();
    w.beginObject(type::Image), w.uintProperty(key::ImageAssetId, 0), w.floatProperty(key::X, 50),
        w.floatProperty(key::Y, 50), w.endObject();
    w.beginObject(type::Image), w.uintProperty(key::ImageAssetId, 0), w.floatProperty(key::X, 20),
        w.floatProperty(key::Y, 80), w.floatProperty(key::Rotation, 0.5f), w.floatProperty(key::Opacity, 0.5f),
        w.endObject();
    return bytesOf(w);
}

// The box of the pixels that differ from the frame's corner colour (its background).
QRect inkBox(const QImage& image)
{
    // Plain ARGB32 is used here, so pixel() values compare as unpremultiplied colours.
    const QImage x = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb background = x.pixel(0, 0);
    // Starts as a null rectangle, which joined with the first differing pixel becomes that pixel.
    // A frame of one colour keeps it null, so two blank frames have equal boxes.
    QRect box;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row);
            // The differences of red, green and blue are added up and alpha is not looked at. A
            // pixel off by 32 in each sums to 96 and still counts as background.
            if (std::abs(qRed(p) - qRed(background)) + std::abs(qGreen(p) - qGreen(background))
                    + std::abs(qBlue(p) - qBlue(background))
                > 96)
                box |= QRect(col, row, 1, 1);
        }
    return box;
}

// Records compared with numbers within a little (sound peaks are measured on both sides).
bool sameRecord(const QJsonValue& a, const QJsonValue& b)
{
    // The tolerance is absolute: peaks of 0.366 and 0.37 are equal, while list sizes of 2 and 3
    // are not.
    if (a.isDouble() && b.isDouble())
        return std::abs(a.toDouble() - b.toDouble()) <= 0.01;
    if (a.isObject() && b.isObject()) {
        // QJsonObject keeps its keys sorted, so the order of insertion does not matter, but a key
        // present on one side alone is a difference.
        const QJsonObject x = a.toObject(), y = b.toObject();
        if (x.keys() != y.keys())
            return false;
        for (const QString& k : x.keys())
            if (!sameRecord(x.value(k), y.value(k)))
                return false;
        return true;
    }
    // Order counts in arrays, so the same events reported in another order do not match.
    if (a.isArray() && b.isArray()) {
        const QJsonArray x = a.toArray(), y = b.toArray();
        if (x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i)
            if (!sameRecord(x[i], y[i]))
                return false;
        return true;
    }
    // Strings, booleans and nulls must be equal exactly, and values of different types are
    // unequal.
    return a == b;
}

} // namespace

// Each test writes its .riv into the temporary folder, has the oracle process answer for it and
// save its frames there, then loads the same bytes in our runtime and compares. The expected
// results are not stored anywhere: they come from the oracle on each run.
class RiveOracleTest : public QObject
{
    Q_OBJECT

    QString m_node;
    // Holds the files of all tests in this run and is deleted with the object, unless a mismatch
    // turned auto-removal off to keep the evidence.
    QTemporaryDir m_dir;

    // Runs one oracle command to its end and returns the last JSON object it printed. Callers that
    // need an answer check it for emptiness; the frame commands are judged by the image files they
    // leave.
    QJsonObject oracle(const QStringList& args)
    {
        QProcess process;
        process.start(m_node, QStringList{kOracle, kModules} + args);
        // False also when node could not be started, not just after two minutes. The empty object
        // then fails the caller's checks.
        if (!process.waitForFinished(120000))
            return {};
        // A failing exit is logged but the output is still parsed, so an answer printed before the
        // failure is kept.
        if (process.exitCode() != 0)
            qWarning("oracle: %s", process.readAllStandardError().constData());
        return lastJsonLine(process.readAllStandardOutput());
    }

private slots:
    // Qt Test runs this before the other test functions and skips them if it fails, so they can
    // rely on node, the packages, the folder and the assets being there.
    void initTestCase()
    {
        m_node = QStandardPaths::findExecutable("node");
        QVERIFY2(!m_node.isEmpty(), "node is needed to run the oracle");
        QVERIFY2(QFile::exists(kModules + "/@rive-app/canvas-advanced/package.json"),
                 "the oracle's npm packages are installed at configure time");
        QVERIFY(m_dir.isValid());
        // The sound and pictures the scripted fixtures carry, made here.
        auto put = [this](const QString& name, const QByteArray& bytes) {
            QFile file(m_dir.filePath(name));
            // A short write counts as a failure too, so no test goes on with a cut-off asset.
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        };
        QVERIFY(put("beep.wav", sineWav(8000, 0.25, 440)));
        QVERIFY(put("red.png", pngBytes(QColor(220, 30, 30), QSize(20, 20))));
        QVERIFY(put("blue.png", pngBytes(QColor(30, 60, 220), QSize(20, 20))));
    }

    // Files our writer authors for each feature, played by a script of host calls on both
    // runtimes: the same answers and values at every step, and the same frames.
    void scriptsMatchTheRealRuntime_data()
    {
        // The name picks the description and its script, and also names the .riv, the step file
        // and the frame folder, so each row needs a fixture of its own.
        QTest::addColumn<QString>("fixture");
        QTest::newRow("text in an embedded font") << "text";
        QTest::newRow("a field typed into") << "field";
        QTest::newRow("a field's text selected by a drag, replaced, undone and selected whole") << "selection";
        QTest::newRow("a Tab walk over three focusable elements") << "focus";
        QTest::newRow("keyboard listeners with modifiers") << "keyboard";
        QTest::newRow("a drag that moves a knob") << "drag";
        QTest::newRow("audio events") << "audio";
        QTest::newRow("audio events a state and a keyframe fire") << "soundcues";
        QTest::newRow("a list, an image and an artboard bound and swapped") << "lists";
        QTest::newRow("text cut with an ellipsis, fitted and fitted by font size") << "overflow";
        QTest::newRow("text trimmed to cap height, x-height, baseline and descent") << "trim";
        QTest::newRow("listeners of events and of view-model properties") << "listeners";
    }

    // Plays one script on both runtimes, then compares in two passes: first the records step by
    // step, then the frames of the draw steps.
    void scriptsMatchTheRealRuntime()
    {
        QFETCH(QString, fixture);
        // The temporary folder is the base directory, so the assets written in initTestCase are
        // the ones embedded.
        const QByteArray bytes = composeFixture(fixture, m_dir.path());
        QVERIFY(!bytes.isEmpty());
        const QString path = m_dir.filePath(fixture + ".riv");
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        // Closing flushes the buffered bytes; the oracle opens this path from another process and
        // must find the whole file.
        out.close();
        // Files the steps name live beside the fixture's assets.
        QJsonObject script = fixtureScript(fixture);
        QJsonArray steps = script.value("steps").toArray();
        // Relative names become full paths, so both processes open the same picture. A null "file"
        // is no string and stays null. toObject() returns a copy, which is why each step, and then
        // the whole array, is stored back.
        for (qsizetype i = 0; i < steps.size(); ++i) {
            QJsonObject step = steps[i].toObject();
            if (step.value("file").isString())
                step["file"] = m_dir.filePath(step.value("file").toString());
            steps[i] = step;
        }
        script["steps"] = steps;
        const QString scriptPath = m_dir.filePath(fixture + "-steps.json");
        QFile scriptFile(scriptPath);
        QVERIFY(scriptFile.open(QIODevice::WriteOnly));
        scriptFile.write(QJsonDocument(script).toJson());
        scriptFile.close();
        const QString frames = m_dir.filePath(fixture);
        // Both sides save into this folder, and QImage::save does not create missing directories.
        QDir().mkpath(frames);

        const QJsonArray theirs = oracle({path, "steps", frames, scriptPath}).value("records").toArray();
        QVERIFY2(!theirs.isEmpty(), "the oracle gave no answer");
        auto file = load(bytes);
        QVERIFY2(file, "our runtime refused the file");
        // With no factory given, runScript decodes pictures with a plain one of its own.
        const QJsonArray ours = runScript(*file, script, frames, nullptr);
        // Has to hold before the loop, which uses our index on their array.
        QCOMPARE(ours.size(), theirs.size());
        for (qsizetype i = 0; i < ours.size(); ++i) {
            // The details are logged before the check below, because a failing QVERIFY2 leaves the
            // function at once.
            if (!sameRecord(ours[i], theirs[i])) {
                m_dir.setAutoRemove(false);
                qWarning("step %lld (files kept in %s): ours %s, theirs %s", qlonglong(i), qPrintable(m_dir.path()),
                         QJsonDocument(ours[i].toObject()).toJson(QJsonDocument::Compact).constData(),
                         QJsonDocument(theirs[i].toObject()).toJson(QJsonDocument::Compact).constData());
            }
            QVERIFY2(sameRecord(ours[i], theirs[i]), qPrintable(QStringLiteral("step %1 answers differently").arg(i)));
        }
        // The absolute-path copy of the steps is reused to find the frames: the oracle saved
        // "name.png", runScript "ours-name.png".
        for (const QJsonValue& step : steps) {
            if (step.toObject().value("op").toString() != "draw")
                continue;
            const QString name = step.toObject().value("name").toString();
            const QImage reference(frames + "/" + name + ".png");
            const QImage mine(frames + "/ours-" + name + ".png");
            QVERIFY2(!reference.isNull() && !mine.isNull(), qPrintable("no frame " + name));
            const double share = differingShare(mine, reference);
            // The share alone can miss a small misplaced drawing: in a 200x200 frame 1% is 400
            // pixels, while a 10x10 mark in the wrong place changes at most 200. Comparing the
            // boxes of what was drawn catches it.
            const QRect a = inkBox(mine), b = inkBox(reference);
            // The largest shift of the four edges counts, so a box that grew on one side fails as
            // well as one that moved.
            const int offset = std::max({std::abs(a.left() - b.left()), std::abs(a.top() - b.top()),
                                         std::abs(a.right() - b.right()), std::abs(a.bottom() - b.bottom())});
            qInfo("%s/%s: %.2f%% of pixels differ, drawn box off by %d px", qPrintable(fixture), qPrintable(name),
                  share * 100, offset);
            if (share > 0.01 || offset > 2) {
                m_dir.setAutoRemove(false);
                qWarning("frame %s differs (kept in %s)", qPrintable(name), qPrintable(frames));
            }
            QVERIFY2(share <= 0.01, qPrintable("frame " + name + " differs from the real runtime's"));
            QVERIFY2(offset <= 2, qPrintable("frame " + name + " is drawn off the real runtime's place"));
        }
    }

    // The rows do not say whether a file should be read or refused; the oracle's answer decides
    // that, and ours has to agree.
    void matchesTheRealRuntime_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray square = composeFixture("moving_square");
        const QByteArray features = composeFixture("features");
        QTest::newRow("moving square") << square;
        QTest::newRow("features") << features;
        QTest::newRow("onboarding") << readFile(QStringLiteral(QUILLORA_BINARY_DIR "/assets/onboarding.riv"));
        QTest::newRow("monitor texture") << readFile(QStringLiteral(QUILLORA_BINARY_DIR "/assets/monitor_texture.riv"));
        QTest::newRow("embedded image") << embeddedImageFile();
        // These variants reuse the bytes of a valid file, so a different answer can come just from
        // the header or the table of contents.
        QTest::newRow("empty table of contents") << withoutTableOfContents(square);
        QTest::newRow("minor 4") << withVersion(features, 7, 4);
        QTest::newRow("minor 99") << withVersion(features, 7, 99);
        QTest::newRow("major 6") << withVersion(square, 6, 0);
        QTest::newRow("major 8") << withVersion(square, 8, 0);
        QTest::newRow("unknown key in the table of contents") << squareWithUnknownKey(false);
        // The unknown property is still in the body, but its type code is gone, so its length can
        // no longer be told from the file.
        QTest::newRow("unknown key without its table entry") << withoutTableOfContents(squareWithUnknownKey(false));
        QTest::newRow("table of contents packed sixteen to a word") << squareWithUnknownKey(true);
    }

    void matchesTheRealRuntime()
    {
        // The damaged cases say why they are refused.
        const QuilloraTest::AllowedWarnings refusals{"missing from the table of contents"};
        QFETCH(QByteArray, bytes);
        QVERIFY(!bytes.isEmpty());
        // The row's name becomes the file name with its spaces replaced, so rows do not overwrite
        // each other's files.
        const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_') + ".riv");
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();

        const QJsonObject theirs = oracle({path, "summary"});
        QVERIFY2(!theirs.isEmpty(), "the oracle gave no answer");
        auto file = load(bytes);
        // A refused file has no summary and no frames to compare, so the test ends once ours has
        // refused it too.
        if (theirs.value("refused").toBool()) {
            QVERIFY2(!file, "the real runtime refuses this file, ours read it");
            return;
        }
        QVERIFY2(file, "the real runtime reads this file, ours refused it");
        const QJsonObject ours = ourSummary(*file);
        // Both summaries are printed in full first, since a failing QCOMPARE returns from the
        // test.
        if (ours != theirs) {
            qWarning("ours:   %s", QJsonDocument(ours).toJson(QJsonDocument::Compact).constData());
            qWarning("theirs: %s", QJsonDocument(theirs).toJson(QJsonDocument::Compact).constData());
        }
        QCOMPARE(ours, theirs);

        // Frames of every animation at a few points of its length.
        auto artboard = file->artboardAt(0);
        // Each entry reads "animation:seconds". Animation 1 lasting 2 seconds gives 1:0, 1:0.6,
        // 1:1.1 and 1:1.6.
        QStringList specs;
        for (size_t a = 0; a < artboard->animationCount(); ++a) {
            const float duration = artboard->definition()->animations[a]->durationSeconds();
            for (float share : {0.0f, 0.3f, 0.55f, 0.8f})
                specs << QStringLiteral("%1:%2").arg(a).arg(double(duration * share));
        }
        if (specs.isEmpty())
            specs << QStringLiteral("0:0"); // a still: the artboard as authored
        const QString frames = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'));
        QDir().mkpath(frames);
        // The result is not looked at: a run that failed shows up below as a missing reference
        // frame.
        oracle(QStringList{path, "frames", frames} + specs);
        for (const QString& spec : specs) {
            // Our side parses the time back from the same text the oracle received, so both are
            // rounded alike. The text also names the oracle's file, with a dash in place of the
            // colon.
            const QStringList parts = spec.split(':');
            const QImage reference(frames + "/" + parts[0] + "-" + parts[1] + ".png");
            QVERIFY2(!reference.isNull(), qPrintable("no oracle frame for " + spec));
            // Each call makes a new artboard instance, so no frame depends on the ones drawn
            // before it.
            const QImage mine = drawAnimationFrame(*file, parts[0].toUInt(), parts[1].toFloat());
            const double share = differingShare(mine, reference);
            if (share > 0.01) {
                mine.save(frames + "/ours-" + parts[0] + "-" + parts[1] + ".png");
                qWarning("frame %s differs in %.2f%% of its pixels (kept in %s)", qPrintable(spec), share * 100,
                         qPrintable(frames));
                m_dir.setAutoRemove(false);
            }
            QVERIFY2(share <= 0.01, qPrintable("frame " + spec + " differs from the real runtime's"));
        }
    }

    // The accent column is a decimal colour number to bind, or "none" to play the machine without
    // a view model.
    void stateMachinesMatchTheRealRuntime_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("machine");
        QTest::addColumn<QString>("accent");
        const QByteArray monitor = readFile(QStringLiteral(QUILLORA_BINARY_DIR "/assets/monitor_texture.riv"));
        const char* names[] = {"shortcuts", "capture_history", "screenshots", "editor"};
        // The index chooses the state machine, while the names merely label the rows. The colour
        // travels as decimal text, 0xFF22AA44 being 4280461892, which fits an unsigned 32-bit
        // number but not a signed one, hence toUInt() later.
        for (int i = 0; i < 4; ++i)
            QTest::newRow(qPrintable(QStringLiteral("monitor texture %1, accent bound").arg(names[i])))
                << monitor << i << QString::number(0xFF22AA44u);
        QTest::newRow("monitor texture shortcuts, unbound") << monitor << 0 << QStringLiteral("none");
        QTest::newRow("onboarding how-to")
            << readFile(QStringLiteral(QUILLORA_BINARY_DIR "/assets/onboarding.riv")) << 0 << QStringLiteral("none");
        QTest::newRow("features") << composeFixture("features") << 0 << QStringLiteral("none");
    }

    // Plays one state machine in a single run and compares a frame at each of three times. The
    // oracle gets the same machine index, accent and times.
    void stateMachinesMatchTheRealRuntime()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, machine);
        QFETCH(QString, accent);
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_').remove(',');
        const QString path = m_dir.filePath(tag + ".riv");
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        const QString frames = m_dir.filePath(tag);
        QDir().mkpath(frames);
        // Kept as text because the same strings go to the oracle, into the frame file names and,
        // converted, into the loop below.
        const QStringList times{"0.5", "1.5", "3"};
        oracle(QStringList{path, "machine", frames, QString::number(machine), accent} + times);

        auto file = load(bytes);
        QVERIFY(file);
        auto artboard = file->artboardAt(0);
        auto instance = artboard->stateMachineAt(size_t(machine));
        QVERIFY(instance);
        if (accent != "none") {
            // The colour is set and the instance bound before the first advance, so the whole run
            // plays with the accent. setColor reporting failure would mean the property was not
            // set, and the comparison would be pointless.
            auto vmi = file->createDefaultViewModelInstance(artboard.get());
            QVERIFY(vmi);
            QVERIFY(vmi->setColor("accentColor", accent.toUInt()));
            instance->bindViewModelInstance(vmi);
        }
        // Counts on across the three times and is not reset, so later frames continue the same
        // run: 30 steps to 0.5 s, 90 to 1.5 s, 180 to 3 s.
        int step = 0;
        for (const QString& time : times) {
            // Time is derived from the step count instead of summed up, which keeps rounding
            // errors from growing. The small margin prevents an extra step when step / 60.0 lands
            // a hair below the target.
            while (step / 60.0 + 1e-6 < time.toDouble()) {
                instance->advanceAndApply(1.0f / 60);
                ++step;
            }
            QImage mine(int(artboard->width()), int(artboard->height()), QImage::Format_ARGB32_Premultiplied);
            mine.fill(Qt::transparent);
            {
                // The painter's block ends before the image is compared or saved, so the drawing
                // is complete by then.
                QPainter painter(&mine);
                painter.setRenderHint(QPainter::Antialiasing);
                QPainterRenderer renderer(&painter);
                artboard->draw(&renderer);
            }
            const QImage reference(QStringLiteral("%1/machine-%2-%3.png").arg(frames).arg(machine).arg(time));
            // Also catches an oracle run that failed or timed out, whose result was not checked
            // above.
            QVERIFY2(!reference.isNull(), qPrintable("no oracle frame at " + time));
            const double share = differingShare(mine, reference);
            if (share > 0.01) {
                mine.save(QStringLiteral("%1/ours-%2-%3.png").arg(frames).arg(machine).arg(time));
                qWarning("state machine frame at %s s differs in %.2f%% of its pixels (kept in %s)", qPrintable(time),
                         share * 100, qPrintable(frames));
                m_dir.setAutoRemove(false);
            }
            QVERIFY2(share <= 0.01,
                     qPrintable("state machine frame at " + time + " s differs from the real runtime's"));
        }
    }
};

// Supplies main() with the application object and runs the private slots. The .moc include after
// it is needed because the Q_OBJECT class is defined in a .cpp file; without it the meta-object
// code is missing at link time.
QTEST_MAIN(RiveOracleTest)
#include "rive_oracle_test.moc"
