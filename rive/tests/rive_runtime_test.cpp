// The player's runtime on its own: reading (and refusing) files, skipping what it does not
// play, state machines driven by inputs and pointers, view-model binding, and the deferred
// renderer's replay.

#include "RivTestSupport.h"

#include "rive/runtime/ArtboardInstance.h"
#include "rive/runtime/LinearAnimationInstance.h"
#include "rive/runtime/RivWriter.h"
#include "rive/runtime/StateMachineInstance.h"
#include "rive/runtime/ViewModelInstance.h"

#include <QPainter>
#include <QTest>

using namespace rive;
using namespace rivtest;

namespace {

// The bytes are copied into the QByteArray because the vector is a local that dies on return, so
// the result owns its data.
QByteArray bytesOf(const RivWriter& writer)
{
    const std::vector<uint8_t> out = writer.finish();
    return QByteArray(reinterpret_cast<const char*>(out.data()), qsizetype(out.size()));
}

// Backboard, a 100x100 artboard and a square shape at slot 1 (rect 2, fill 3, colour 4).
void writeSquare(RivWriter& w)
{
    // Commas chain the calls so that each source line writes one object, in the order begin,
    // properties, end. Slot numbers come from the order of writing, with the artboard at slot 0,
    // so the next component a test adds after this helper gets slot 5. Inserting an object here
    // would shift every hard-coded slot in the tests that use it.
    w.beginObject(type::Backboard), w.endObject();
    w.beginObject(type::Artboard), w.floatProperty(key::Width, 100), w.floatProperty(key::Height, 100), w.endObject();
    w.beginObject(type::Shape), w.stringProperty(key::Name, "Square"), w.floatProperty(key::X, 50),
        w.floatProperty(key::Y, 50), w.endObject();
    w.beginObject(type::Rectangle), w.uintProperty(key::ParentId, 1), w.floatProperty(key::PathWidth, 20),
        w.floatProperty(key::PathHeight, 20), w.endObject();
    w.beginObject(type::Fill), w.uintProperty(key::ParentId, 1), w.endObject();
    w.beginObject(type::SolidColor), w.uintProperty(key::ParentId, 3),
        w.colorProperty(key::SolidColorValue, 0xFF00FF00), w.endObject();
}

QRgb pixel(const QImage& image, int x, int y)
{
    return image.pixel(x, y);
}

} // namespace

// Qt Test runs each private slot as a test and uses a slot ending in _data to fill the table for
// the test of the same name. No fields are kept: each test loads its own file, so tests can be
// added or reordered freely.
class RiveRuntimeTest : public QObject
{
    Q_OBJECT

private slots:
    void readsTheMinimalFile()
    {
        auto file = load(composeFixture("moving_square"));
        QVERIFY(file);
        QCOMPARE(file->artboardCount(), size_t(1));
        auto artboard = file->artboardDefault();
        QCOMPARE(artboard->name(), std::string("Artboard"));
        QCOMPARE(artboard->animationCount(), size_t(1));
        QCOMPARE(artboard->animationNameAt(0), std::string("Move"));
        auto animation = artboard->animationAt(0);
        QCOMPARE(animation->animation()->durationSeconds(), 1.0f);
        QCOMPARE(artboard->stateMachineNameAt(0), std::string("State Machine 1"));

        // The red square's span on row 50 follows the keyed x.
        QImage start = drawAnimationFrame(*file, 0, 0.0f);
        // Each frame is probed twice, once where the square must be and once where it must not, so
        // a square that is too wide or fails to move is caught. At 0 s it covers x=5 but not x=45;
        // at 0.5 s it has left x=25 and covers x=60.
        QCOMPARE(qRed(pixel(start, 5, 50)), 255);
        QCOMPARE(qAlpha(pixel(start, 45, 50)), 0);
        QImage half = drawAnimationFrame(*file, 0, 0.5f);
        QCOMPARE(qAlpha(pixel(half, 25, 50)), 0);
        QCOMPARE(qRed(pixel(half, 60, 50)), 255);
    }

    void refusesDamagedFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("expected");
        const QByteArray good = composeFixture("moving_square");
        // The results are stored as plain ints, and the test casts the loader's result the same
        // way before comparing.
        const int malformed = int(ImportResult::malformed), unsupported = int(ImportResult::unsupportedVersion);
        QTest::newRow("empty") << QByteArray() << malformed;
        QTest::newRow("not a riv") << QByteArray("PNG\x0d\x0a\x1a\x0a") << malformed;
        // Only the version is altered in an otherwise good file, on both sides of the major
        // version 7 used by the handwritten headers below. This must give a different result from
        // damaged bytes.
        QTest::newRow("major 6") << withVersion(good, 6, 0) << unsupported;
        QTest::newRow("major 8") << withVersion(good, 8, 0) << unsupported;
        QTest::newRow("header cut") << good.left(6) << malformed;
        QTest::newRow("table of contents cut") << good.left(20) << malformed;
        // The explicit length 8 is needed because the literal contains zero bytes, which would
        // otherwise end it early. Every 0xff byte has its continuation bit set, so a
        // variable-length integer read from here never finishes before the data does.
        QTest::newRow("endless varuint") << QByteArray("RIVE\x07\x00\x00\x00", 8) + QByteArray(20, '\xff') << malformed;
        // The length byte 0x7f announces 127 characters but only two follow. The literal is split
        // before "ab" because a and b are hex digits and would be absorbed into the \x7f escape.
        QTest::newRow("string longer than the file") << QByteArray("RIVE\x07\x00\x00\x00\x17\x00\x01\x04\x7f"
                                                                   "ab",
                                                                   15)
                                                     << malformed;

        // Without the table entry the reader cannot know the wire type of key 9001, and so cannot
        // tell how many bytes to skip. With the table in place such keys are skipped, as a later
        // test checks.
        RivWriter unknownKey;
        writeSquare(unknownKey);
        unknownKey.beginObject(type::Node), unknownKey.typedProperty(9001, WireType::Float, Value{}),
            unknownKey.endObject();
        QTest::newRow("unknown key missing from the table of contents")
            << withoutTableOfContents(bytesOf(unknownKey)) << malformed;

        // The keyed object aims at slot 1, the shape, and keys its x, so that part is valid. The
        // one wrong reference is interpolator id 3, which is the fill's slot.
        RivWriter badInterpolator;
        writeSquare(badInterpolator);
        badInterpolator.beginObject(type::LinearAnimation), badInterpolator.endObject();
        badInterpolator.beginObject(type::KeyedObject), badInterpolator.uintProperty(key::ObjectId, 1),
            badInterpolator.endObject();
        // Nothing written here names the owning keyed object or animation: a keyed property and
        // its key frames belong to what was written just before them, so the order must be kept.
        badInterpolator.beginObject(type::KeyedProperty), badInterpolator.uintProperty(key::PropertyKey, key::X),
            badInterpolator.endObject();
        badInterpolator.beginObject(type::KeyFrameDouble), badInterpolator.uintProperty(key::InterpolationType, 2),
            badInterpolator.uintProperty(key::InterpolatorId, 3), badInterpolator.endObject();
        QTest::newRow("interpolator that is a fill") << bytesOf(badInterpolator) << malformed;

        // States are numbered in the order written: entry 0, any 1, exit 2, animation 3. Without
        // the exit state the animation state becomes 2, which is why that row passes 2: its
        // transition stays valid and only the missing exit is wrong. The other bad rows likewise
        // break one thing each, state 9 of four or animation 5 of one, and the last row shows that
        // the same builder can produce a loadable file.
        auto machineWith = [](bool exit, uint32_t stateTo, uint32_t animationId) {
            RivWriter w;
            writeSquare(w);
            w.beginObject(type::LinearAnimation), w.endObject();
            w.beginObject(type::StateMachine), w.endObject();
            w.beginObject(type::StateMachineLayer), w.endObject();
            w.beginObject(type::EntryState), w.endObject();
            // The transition carries no source id; it belongs to the entry state written just
            // before it.
            w.beginObject(type::StateTransition), w.uintProperty(key::StateToId, stateTo), w.endObject();
            w.beginObject(type::AnyState), w.endObject();
            if (exit)
                w.beginObject(type::ExitState), w.endObject();
            w.beginObject(type::AnimationState), w.uintProperty(key::AnimationId, animationId), w.endObject();
            return bytesOf(w);
        };
        QTest::newRow("layer without exit state") << machineWith(false, 2, 0) << malformed;
        QTest::newRow("transition to a state the layer lacks") << machineWith(true, 9, 0) << malformed;
        QTest::newRow("state playing an animation the artboard lacks") << machineWith(true, 3, 5) << malformed;
        QTest::newRow("well-formed machine") << machineWith(true, 3, 0) << int(ImportResult::success);

        // A part of an editable field belongs to one; elsewhere the whole file is refused.
        auto fieldPart = [](uint32_t parent) {
            RivWriter w;
            writeSquare(w);
            // The text input takes slot 5, right after the square's slots 0 to 4, so parent 5 is
            // the field and parent 1 is the shape.
            w.beginObject(type::TextInput), w.stringProperty(key::InputText, "ab"), w.endObject();
            w.beginObject(type::TextInputCursor), w.uintProperty(key::ParentId, parent), w.endObject();
            return bytesOf(w);
        };
        QTest::newRow("cursor outside a field") << fieldPart(1) << malformed;
        QTest::newRow("cursor in its field") << fieldPart(5) << int(ImportResult::success);

        // The draw rules take slot 5, so the target's parent is correct. Only the drawable id is
        // wrong, since slot 3 holds a fill.
        RivWriter drawTarget;
        writeSquare(drawTarget);
        drawTarget.beginObject(type::DrawRules), drawTarget.endObject();
        drawTarget.beginObject(type::DrawTarget), drawTarget.uintProperty(key::ParentId, 5),
            drawTarget.uintProperty(key::DrawableId, 3), drawTarget.endObject();
        QTest::newRow("draw target on a fill") << bytesOf(drawTarget) << malformed;
    }

    void refusesDamagedFiles()
    {
        // One row is expected to log this message while loading, so the allowance is a named local
        // set up before the load and kept until the test ends.
        const QuilloraTest::AllowedWarnings refusals{"missing from the table of contents"};
        QFETCH(QByteArray, bytes);
        QFETCH(int, expected);
        // Starting from success means a load that refuses the bytes without reporting a result
        // fails the comparison.
        ImportResult result = ImportResult::success;
        auto file = load(bytes, &result);
        QCOMPARE(int(result), expected);
        // The pointer and the result code must agree: a file comes back exactly when the result is
        // success.
        QCOMPARE(bool(file), expected == int(ImportResult::success));
    }

    void survivesEveryTruncationAndBadReference()
    {
        // Every prefix either loads or is refused; none crashes or reads past the end.
        const QByteArray good = composeFixture("features");
        // An empty fixture would make the loop below run zero times and pass without testing
        // anything.
        QVERIFY(!good.isEmpty());
        for (qsizetype n = 0; n < good.size(); ++n) {
            auto file = load(good.left(n));
            // A prefix may load and still hold no artboard, so the count is checked before
            // artboard 0 is requested.
            if (file && file->artboardCount()) {
                auto artboard = file->artboardAt(0);
                // The pixels are never examined; the check is that drawing a partly read artboard
                // returns at all.
                QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
                QPainter painter(&image);
                QPainterRenderer renderer(&painter);
                artboard->draw(&renderer);
            }
        }
    }

    void danglingReferencesDropOnlyTheirObject()
    {
        RivWriter w;
        writeSquare(w);
        // A shape whose parent slot does not exist, and a keyed object aimed past the last slot.
        w.beginObject(type::Shape), w.uintProperty(key::ParentId, 999), w.endObject();
        w.beginObject(type::LinearAnimation), w.stringProperty(key::AnimationName, "Lost"), w.endObject();
        w.beginObject(type::KeyedObject), w.uintProperty(key::ObjectId, 12345), w.endObject();
        w.beginObject(type::KeyedProperty), w.uintProperty(key::PropertyKey, key::X), w.endObject();
        w.beginObject(type::KeyFrameDouble), w.floatProperty(key::KeyDoubleValue, 3), w.endObject();
        auto file = load(bytesOf(w));
        QVERIFY(file);
        auto artboard = file->artboardAt(0);
        // The new shape was slot 5. The slot stays in place but empty, so the numbers of later
        // components would not shift.
        QVERIFY(artboard->isNull(5));
        // The animation itself survives with no keyed objects: the property and key frame written
        // under the lost object go with it.
        QVERIFY(file->artboard(0)->animations[0]->objects.empty());
    }

    void skipsUnknownObjectsAndPropertiesThroughTheTableOfContents()
    {
        RivWriter w;
        w.beginObject(type::Backboard), w.endObject();
        w.beginObject(type::Artboard), w.floatProperty(key::Width, 100), w.floatProperty(key::Height, 100),
            w.endObject();
        // An unknown object among the components takes slot 1, so the shape is slot 2.
        w.beginObject(4000);
        Value text;
        text.s = "unknown";
        // The wire type is passed explicitly for these made-up keys. Four wire types are covered,
        // and the string is not empty, so its length has to be honoured; a skip of the wrong size
        // would misread everything after it.
        w.typedProperty(9001, WireType::Float, Value{}), w.typedProperty(9002, WireType::String, text);
        w.typedProperty(9003, WireType::Color, Value{}), w.typedProperty(9004, WireType::Uint, Value{});
        w.endObject();
        // An unknown property on a known type must cost only that property: the shape and its x
        // and y have to survive.
        w.beginObject(type::Shape), w.floatProperty(key::X, 50), w.floatProperty(key::Y, 50),
            w.typedProperty(9005, WireType::Uint, Value{}), w.endObject();
        // Parent ids count the skipped object: shape 2, rectangle 3, fill 4, colour 5.
        w.beginObject(type::Rectangle), w.uintProperty(key::ParentId, 2), w.floatProperty(key::PathWidth, 20),
            w.floatProperty(key::PathHeight, 20), w.endObject();
        w.beginObject(type::Fill), w.uintProperty(key::ParentId, 2), w.endObject();
        w.beginObject(type::SolidColor), w.uintProperty(key::ParentId, 4),
            w.colorProperty(key::SolidColorValue, 0xFF0000FF), w.endObject();
        auto file = load(bytesOf(w));
        QVERIFY(file);
        QCOMPARE(file->skippedTypes(), std::vector<uint32_t>{4000});
        auto artboard = file->artboardAt(0);
        QVERIFY(artboard->isNull(1));
        QCOMPARE(artboard->component(2).type, uint16_t(type::Shape));
        QImage image = drawAnimationFrame(*file, 0, 0);
        // A blue pixel at the shape's position shows that the objects after the skipped one were
        // read correctly and linked to the right parents.
        QCOMPARE(qBlue(image.pixel(50, 50)), 255);
    }

    void stateMachineFollowsListenersConditionsAndEvents()
    {
        auto file = load(composeFixture("features"));
        QVERIFY(file);
        auto artboard = file->artboardAt(0);
        auto machine = artboard->stateMachineNamed("Interaction");
        QVERIFY(machine);
        QCOMPARE(machine->inputCount(), size_t(3));
        // The first advance enters the initial state, and that entry counts as a state change.
        machine->advanceAndApply(0.016f);
        QCOMPARE(machine->stateChangedCount(), size_t(1));
        QCOMPARE(machine->stateName(machine->stateChangedByIndex(0)), std::string("Idle"));

        // Pressing the front square sets level to 7 and reports Tapped; level > 5 moves to Pulse.
        QCOMPARE(machine->pointerMove(QPointF(50, 150)), HitResult::hit);
        QCOMPARE(machine->inputNamed("hover")->boolean(), true);
        // Listener actions take effect during the pointer call, so level and the event can be read
        // at once. The state changes only on the next advance, when 7 > 5 is evaluated.
        machine->pointerDown(QPointF(50, 150));
        QCOMPARE(machine->inputNamed("level")->number(), 7.0f);
        QCOMPARE(machine->reportedEventCount(), size_t(1));
        QCOMPARE(machine->reportedEventAt(0), std::string("Tapped"));
        machine->advanceAndApply(0.016f);
        QCOMPARE(machine->stateName(machine->stateChangedByIndex(0)), std::string("Pulse"));
        // Index 0 now holds Looped instead of Tapped, so reported events must be read before the
        // next advance.
        QCOMPARE(machine->reportedEventAt(0), std::string("Looped"));
        QCOMPARE(machine->currentAnimationByIndex(0)->name(), std::string("Pulse"));

        // Back to Idle only once hover ends and the exit time (500 ms) has passed.
        machine->pointerExit(QPointF(-1, -1));
        // Level drops below the threshold so that the condition for Pulse, level > 5, no longer
        // holds once the machine is back in Idle.
        machine->inputNamed("level")->number(1);
        // About 0.2 s in Pulse is short of the 0.5 s exit time, so nothing changes; the next 0.4 s
        // brings it to about 0.6 s and the transition fires.
        machine->advanceAndApply(0.2f);
        QCOMPARE(machine->stateChangedCount(), size_t(0));
        machine->advanceAndApply(0.4f);
        std::vector<std::string> changes;
        for (size_t i = 0; i < machine->stateChangedCount(); ++i)
            changes.push_back(machine->stateName(machine->stateChangedByIndex(i)));
        // Comparing the whole list also catches extra changes within one advance, such as a bounce
        // back to Pulse.
        QCOMPARE(changes, std::vector<std::string>{"Idle"});
    }

    void viewModelValuesDriveBoundProperties()
    {
        auto file = load(composeFixture("features"));
        QVERIFY(file);
        QCOMPARE(file->viewModelCount(), size_t(1));
        QCOMPARE(file->viewModel(0)->instances.size(), size_t(2));
        auto artboard = file->artboardAt(0);
        auto instance = file->createDefaultViewModelInstance(artboard.get());
        QVERIFY(instance);
        artboard->bindViewModelInstance(instance);
        // Bound values reach the components during an advance, even one of zero seconds, so the
        // checks follow it. The same holds after the setters below.
        artboard->advance(0);
        // The bar's rectangle is slot 5, its colour slot 7.
        QCOMPARE(artboard->component(5).f(key::PathWidth), 90.0f);
        QCOMPARE(artboard->component(7).color(key::SolidColorValue, 0), 0xFF2080F0u);
        QVERIFY(instance->setColor("accent", 0xFF10E010));
        QVERIFY(instance->setNumber("barWidth", 40));
        // Setting a number on a colour property returns false and leaves the colour alone, as the
        // final accent check confirms.
        QVERIFY(!instance->setNumber("accent", 1));
        artboard->advance(0);
        QCOMPARE(artboard->component(5).f(key::PathWidth), 40.0f);
        QCOMPARE(artboard->component(7).color(key::SolidColorValue, 0), 0xFF10E010u);
        auto night = file->createViewModelInstance("Theme", "Night");
        QVERIFY(night);
        // An unknown instance name yields null, not a fallback to the default instance.
        QVERIFY(!file->createViewModelInstance("Theme", "Nowhere"));
    }

    void deferredRendererReplaysWhatItRecorded()
    {
        auto file = load(composeFixture("features"));
        auto artboard = file->artboardAt(0);
        auto animation = artboard->animationAt(0);
        // Advancing moves the animation's time, apply writes the keyed values to the artboard, and
        // the artboard's own advance then updates what depends on them. Both draws below use this
        // one pose, so a difference between the images can only come from recording and replaying.
        animation->advance(0.7f);
        animation->apply();
        artboard->advance(0);
        QImage direct(200, 200, QImage::Format_ARGB32_Premultiplied), replayed = direct;
        // A new QImage has undefined pixels, so both must be cleared before they can be compared.
        // The two share data after the copy above, and fill detaches them.
        direct.fill(Qt::transparent), replayed.fill(Qt::transparent);
        {
            // The inner block ends the painter before the image is used again.
            QPainter painter(&direct);
            QPainterRenderer renderer(&painter);
            artboard->draw(&renderer);
        }
        DeferredRenderer recorder;
        artboard->draw(&recorder);
        QVERIFY(!recorder.isEmpty());
        {
            QPainter painter(&replayed);
            QPainterRenderer renderer(&painter);
            recorder.replay(renderer);
        }
        QCOMPARE(replayed, direct);
    }

    void fitAndAlignmentPlaceTheArtboard()
    {
        const QRectF frame(0, 0, 400, 200), content(0, 0, 100, 100);
        // The scale is the smaller of 400/100 and 200/100, so 2, and the content becomes 200x200.
        // That leaves 200 spare units across, and alignment 0 puts half of them, 100, on the left.
        QCOMPARE(computeAlignment(Fit::contain, {0, 0}, frame, content).map(QPointF(0, 0)), QPointF(100, 0));
        // Alignment -1 puts the content against the left and top edges, so the far corner lands at
        // 100 x 2 on both axes.
        QCOMPARE(computeAlignment(Fit::contain, {-1, -1}, frame, content).map(QPointF(100, 100)), QPointF(200, 200));
        // Fill scales each axis by itself, 4 across and 2 down.
        QCOMPARE(computeAlignment(Fit::fill, {0, 0}, frame, content).map(QPointF(100, 100)), QPointF(400, 200));
        // With no scaling the spare space is 300 by 100, and alignment 1 puts all of it before the
        // content.
        QCOMPARE(computeAlignment(Fit::none, {1, 1}, frame, content).map(QPointF(0, 0)), QPointF(300, 100));
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(RiveRuntimeTest)
#include "rive_runtime_test.moc"
