/*
 * Builds .riv bytes for the tests, loads them through the runtime and renders or plays the result.
 * A fixture starts as a JSON description, is composed to bytes, and load turns those into a File;
 * the version and table-of-contents variants cut the same bytes at offsets found by one layout
 * scan. Scripts run against one artboard and one state machine kept alive for the whole run, so a
 * step sees what earlier steps left behind. Sounds go to a recording engine instead of a device,
 * and frames go to PNG files.
 */
#include "RivTestSupport.h"

#include "rive/runtime/ArtboardInstance.h"
#include "rive/runtime/BinaryReader.h"
#include "rive/runtime/LinearAnimationInstance.h"
#include "rive/runtime/RivComposer.h"
#include "rive/runtime/RivWriter.h"
#include "rive/runtime/StateMachineInstance.h"
#include "rive/runtime/ViewModelInstance.h"

#include <QtEndian>
#include <cmath>
#include <mutex>

#include <QBuffer>
#include <QFile>
#include <QJsonDocument>
#include <QPainter>

namespace rivtest {

// A missing file and an empty file both come back as empty bytes, so callers test for emptiness
// instead of an error.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

namespace {
const QString kFixtures = QStringLiteral(QUILLORA_SOURCE_DIR "/rive/tests/fixtures");
}

QByteArray composeFixture(const QString& name)
{
    return composeFixture(name, kFixtures);
}

// The description is read from the fixtures folder whichever baseDir is given; baseDir is handed
// to the composer alone. An unreadable description parses to an empty object, and empty output is
// logged with the composer's error and returned for the caller to check.
QByteArray composeFixture(const QString& name, const QString& baseDir)
{
    const QJsonDocument doc = QJsonDocument::fromJson(readFile(kFixtures + "/" + name + ".json"));
    QString error;
    const QByteArray bytes = rive::RivComposer::compose(doc.object(), baseDir, &error);
    if (bytes.isEmpty())
        qWarning("fixture %s: %s", qPrintable(name), qPrintable(error));
    return bytes;
}

// Every missing link in the chain (file, JSON object, "oracle" key) gives an empty object, which
// runScript plays as a script with no steps.
QJsonObject fixtureScript(const QString& name)
{
    return QJsonDocument::fromJson(readFile(kFixtures + "/" + name + ".json")).object().value(u"oracle").toObject();
}

std::unique_ptr<rive::File> load(const QByteArray& bytes, rive::ImportResult* result)
{
    // Starts as malformed so that result has a defined value even if the import leaves it
    // untouched.
    rive::ImportResult r = rive::ImportResult::malformed;
    auto file =
        rive::File::import(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), nullptr, &r);
    if (result)
        *result = r;
    return file;
}

namespace {
struct Layout
{
    size_t tocStart, tocEnd, bodyStart;
    size_t keyCount;
};

// Finds the cut points by reading the header as the format lays it out: four magic bytes, three
// varints, then the property keys up to a zero. The reader starts after the magic, hence the 4
// added to each position.
Layout layoutOf(const QByteArray& riv)
{
    rive::BinaryReader r(reinterpret_cast<const uint8_t*>(riv.constData()) + 4, size_t(riv.size()) - 4);
    r.readVarUint(), r.readVarUint(), r.readVarUint();
    Layout l{};
    l.tocStart = 4 + r.position();
    // The failed() test stops the scan on truncated bytes, where no terminating zero would turn
    // up.
    while (r.readVarUint() != 0 && !r.failed())
        ++l.keyCount;
    l.tocEnd = 4 + r.position();
    // The keys' type codes follow in 32-bit words of four codes each, rounded up to whole words: 5
    // keys take (5 + 3) / 4 = 2 words, so the body starts 8 bytes after tocEnd.
    l.bodyStart = l.tocEnd + 4 * ((l.keyCount + 3) / 4);
    return l;
}

// Writes the magic and the three varints that layoutOf skips; the third is set to 0 whatever the
// source file had there.
QByteArray header(unsigned major, unsigned minor)
{
    std::vector<uint8_t> out = {'R', 'I', 'V', 'E'};
    rive::RivWriter::putVarUint(out, major);
    rive::RivWriter::putVarUint(out, minor);
    rive::RivWriter::putVarUint(out, 0);
    return QByteArray(reinterpret_cast<const char*>(out.data()), qsizetype(out.size()));
}
} // namespace

QByteArray withVersion(const QByteArray& riv, unsigned major, unsigned minor)
{
    const Layout l = layoutOf(riv);
    // Everything from the table of contents on is kept byte for byte, so the variant differs from
    // its source in the header alone.
    return header(major, minor) + riv.mid(qsizetype(l.tocStart));
}

QByteArray withoutTableOfContents(const QByteArray& riv)
{
    const Layout l = layoutOf(riv);
    // The single zero byte ends a key list with no keys. No keys means no code words, so the body
    // has to follow at once.
    return header(7, 0) + QByteArray(1, '\0') + riv.mid(qsizetype(l.bodyStart));
}

QImage drawAnimationFrame(const rive::File& file, size_t index, float seconds)
{
    auto artboard = file.artboardAt(0);
    QImage image(int(artboard->width()), int(artboard->height()), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // An index without an animation is skipped, which leaves the artboard as authored; the oracle
    // test draws stills this way with index 0.
    if (auto animation = artboard->animationAt(index)) {
        animation->advance(seconds);
        animation->apply(1.0f);
    }
    // Advancing by zero lets the artboard take in the animated values without moving time on, and
    // has to come before the draw.
    artboard->advance(0);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    rive::QPainterRenderer renderer(&painter);
    artboard->draw(&renderer);
    return image;
}

// Draws the artboard in its present state without advancing it, so a change made since the last
// advance may still need one to show.
QImage drawArtboard(rive::ArtboardInstance& artboard)
{
    QImage image(int(artboard.width()), int(artboard.height()), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    rive::QPainterRenderer renderer(&painter);
    artboard.draw(&renderer);
    return image;
}

namespace {

// Keeps the plays, and measures the peak of their mix from their start as the host's output
// would pull it.
class RecordingEngine final : public rive::AudioEngine
{
public:
    void play(std::shared_ptr<const rive::AudioSource> sound, float volume) override
    {
        // The lock guards m_plays against a measurement running at the same time on another
        // thread; pullPeak holds it for its whole length.
        std::lock_guard<std::mutex> locker(m_lock);
        m_plays.emplace_back(std::move(sound), volume);
    }
    // Mixes the recorded plays as if they had all started at frame 0, takes the loudest absolute
    // sum, then forgets them, so the next call measures just what was played in between. With no
    // plays it returns 0.
    double pullPeak()
    {
        std::lock_guard<std::mutex> locker(m_lock);
        double peak = 0;
        size_t longest = 0;
        for (const auto& [sound, volume] : m_plays)
            longest = std::max(longest, sound->frameCount());
        for (size_t f = 0; f < longest; ++f) {
            double sum = 0;
            // A shorter sound drops out of the sum once its frames run out. The index picks the
            // first channel of each interleaved frame; for stereo, frame 3 reads sample 6.
            for (const auto& [sound, volume] : m_plays)
                if (f < sound->frameCount())
                    sum += sound->samples[f * size_t(sound->channels)] * volume;
            peak = std::max(peak, std::fabs(sum));
        }
        m_plays.clear();
        // The mix is clipped at full scale and rounded to three decimals: two plays peaking
        // together at 0.7 sum to 1.4 and report 1.
        return std::round(std::min(peak, 1.0) * 1000) / 1000;
    }

private:
    std::mutex m_lock;
    std::vector<std::pair<std::shared_ptr<const rive::AudioSource>, float>> m_plays;
};

} // namespace

QJsonArray runScript(const rive::File& file, const QJsonObject& script, const QString& outDir, rive::Factory* factory)
{
    // The artboard may be left out (the first one), given as a number (its index) or given as a
    // string (its name).
    const QJsonValue which = script.value(u"artboard");
    std::unique_ptr<rive::ArtboardInstance> artboard = which.isUndefined() ? file.artboardAt(0)
                                                       : which.isDouble()
                                                           ? file.artboardAt(size_t(which.toInt()))
                                                           : file.artboardNamed(which.toString().toStdString());
    RecordingEngine engine;
    artboard->setAudioEngine(&engine);
    // Without a "machine" entry the state machine at index 0 is played.
    auto machine = artboard->stateMachineAt(size_t(script.value(u"machine").toInt(0)));
    rive::rcp<rive::ViewModelInstance> vmi;
    // Unless the script asks for binding, vmi stays null and the property helper below finds
    // nothing, so the view-model steps leave a record holding just their op.
    if (script.value(u"bind").toBool()) {
        vmi = file.createDefaultViewModelInstance(artboard.get());
        machine->bindViewModelInstance(vmi);
    }
    // Reads the events the machine reports at that moment, so it is called straight after each
    // advance or pointer call, before a later step can replace them.
    auto events = [&] {
        QJsonArray names;
        for (size_t i = 0; i < machine->reportedEventCount(); ++i)
            names.append(QString::fromStdString(machine->reportedEventAt(i)));
        return names;
    };
    // Returns the instance that really holds the property, which for a path like "child/size" is a
    // nested one; index counts within that holder, not within vmi.
    auto property = [&](const QJsonObject& step, size_t* index) {
        return vmi ? vmi->resolvePath(step.value(u"path").toString().toStdString(), index) : nullptr;
    };
    QJsonArray records;
    for (const QJsonValue& value : script.value(u"steps").toArray()) {
        const QJsonObject step = value.toObject();
        const QString op = step.value(u"op").toString();
        // Steps without coordinates get (0, 0), which their branches do not use.
        const QPointF at(step.value(u"x").toDouble(), step.value(u"y").toDouble());
        QJsonObject r{{"op", op}};
        size_t index = 0;
        if (op == u"advance") {
            machine->advanceAndApply(float(step.value(u"seconds").toDouble()));
            r["events"] = events();
        } else if (op == u"pointerDown") {
            machine->pointerDown(at, 1);
            r["events"] = events();
        } else if (op == u"pointerMove") {
            machine->pointerMove(at, 0.0f, 1);
            r["events"] = events();
        } else if (op == u"pointerUp") {
            machine->pointerUp(at, 1);
            r["events"] = events();
        } else if (op == u"focusNext") {
            r["result"] = machine->focusNext();
        } else if (op == u"focusPrevious") {
            r["result"] = machine->focusPrevious();
        } else if (op == u"focusLeft") {
            r["result"] = machine->focusLeft();
        } else if (op == u"focusRight") {
            r["result"] = machine->focusRight();
        } else if (op == u"focusUp") {
            r["result"] = machine->focusUp();
        } else if (op == u"focusDown") {
            r["result"] = machine->focusDown();
        } else if (op == u"clearFocus") {
            machine->clearFocus();
        } else if (op == u"focusState") {
            const rive::FocusManager::State state = machine->focusState();
            r["hasFocus"] = state.hasFocus;
            r["expectsKeyboardInput"] = state.expectsKeyboardInput;
        } else if (op == u"key") {
            r["result"] = machine->keyInput(step.value(u"key").toInt(), step.value(u"modifiers").toInt(),
                                            step.value(u"pressed").toBool(true), step.value(u"repeat").toBool(false));
        } else if (op == u"text") {
            r["result"] = machine->textInput(step.value(u"text").toString().toStdString());
        } else if (op == u"inputs") {
            QJsonObject values;
            // Triggers hold no lasting value, so they are left out of the record.
            for (size_t k = 0; k < machine->inputCount(); ++k) {
                const rive::SMIInput* input = machine->input(k);
                if (input->type() == rive::InputType::boolean)
                    values[QString::fromStdString(input->name())] = input->boolean();
                else if (input->type() == rive::InputType::number)
                    values[QString::fromStdString(input->name())] = double(input->number());
            }
            r["values"] = values;
        } else if (op == u"textRun" || op == u"setTextRun") {
            // The run may belong to another artboard instance than the one asked, and slot is
            // valid only on the returned holder. An unknown name leaves the record without "text".
            size_t slot = 0;
            if (rive::ArtboardInstance* holder =
                    artboard->textRun(step.value(u"name").toString().toStdString(), {}, &slot)) {
                if (op == u"setTextRun")
                    holder->setTextRunText(slot, step.value(u"text").toString().toStdString());
                else
                    r["text"] = QString::fromStdString(holder->textRunText(slot));
            }
        } else if (op == u"volume") {
            artboard->volume(float(step.value(u"value").toDouble()));
        } else if (op == u"sound") {
            r["peak"] = engine.pullPeak();
        } else if (op == u"vmNumber") {
            if (rive::ViewModelInstance* holder = property(step, &index)) {
                // The value is copied and only its number replaced, so the other fields go back
                // unchanged.
                rive::Value v = holder->value(index);
                v.f = float(step.value(u"value").toDouble());
                holder->setValue(index, v);
            }
        } else if (op == u"vmString") {
            if (rive::ViewModelInstance* holder = property(step, &index))
                r["value"] = QString::fromStdString(holder->value(index).s);
        } else if (op == u"vmImage") {
            if (rive::ViewModelInstance* holder = property(step, &index)) {
                // A null "file" becomes zero bytes, and so does a file that can't be read.
                const QByteArray bytes =
                    step.value(u"file").isNull() ? QByteArray() : readFile(step.value(u"file").toString());
                rive::Factory fallback;
                holder->setHostImage(index, (factory ? factory : &fallback)
                                                ->decodeImage(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                                              size_t(bytes.size())));
            }
        } else if (op == u"vmArtboard") {
            if (rive::ViewModelInstance* holder = property(step, &index))
                holder->setArtboard(index,
                                    step.value(u"name").isNull()
                                        ? nullptr
                                        : file.bindableArtboardNamed(step.value(u"name").toString().toStdString()));
        } else if (op == u"vmListRemoveAt") {
            // Two indices meet here: the local one names the list property, the step's own "index"
            // names the item in it.
            if (rive::ViewModelInstance* holder = property(step, &index))
                holder->removeItemAt(index, size_t(step.value(u"index").toInt()));
        } else if (op == u"vmListSize") {
            if (rive::ViewModelInstance* holder = property(step, &index))
                r["size"] = int(holder->items(index).size());
        } else if (op == u"draw") {
            // The "ours-" prefix lets these frames share a folder with the oracle's, which carry
            // the bare name.
            drawArtboard(*artboard).save(outDir + "/ours-" + step.value(u"name").toString() + ".png");
        } else {
            qWarning("unknown step %s", qPrintable(op));
        }
        // Unknown ops are recorded too, so record i belongs to step i and the lists can be
        // compared by position.
        records.append(r);
    }
    return records;
}

QByteArray pngBytes(QColor colour, QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Builds the whole WAV in memory. At 8000 Hz for 0.25 s that is 2000 frames, or 4000 bytes of
// samples after a 44-byte header.
QByteArray sineWav(int sampleRate, double seconds, double frequency)
{
    const int frames = int(sampleRate * seconds);
    QByteArray pcm;
    for (int i = 0; i < frames; ++i) {
        const qint16 v = qint16(std::lround(12000.0 * std::sin(2 * M_PI * frequency * i / sampleRate)));
        // WAV samples are little-endian, so the low byte goes first.
        pcm.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
    }
    auto le32 = [](quint32 v) {
        QByteArray b(4, '\0');
        qToLittleEndian(v, b.data());
        return b;
    };
    auto le16 = [](quint16 v) {
        QByteArray b(2, '\0');
        qToLittleEndian(v, b.data());
        return b;
    };
    // The RIFF size counts what follows its own field: 36 header bytes plus the samples, 4036 for
    // 4000 bytes. The format fields say PCM, one channel, two bytes per frame and 16 bits per
    // sample.
    return "RIFF" + le32(quint32(36 + pcm.size())) + "WAVEfmt " + le32(16) + le16(1) + le16(1)
           + le32(quint32(sampleRate)) + le32(quint32(sampleRate * 2)) + le16(2) + le16(16) + "data"
           + le32(quint32(pcm.size())) + pcm;
}

} // namespace rivtest
