/*
 * Checks what text boxes and sticky notes do on their own, in a document with undo, and across a
 * save. The first tests build annotations directly or through the factory, change a property or
 * the bounds, and compare the result with sizes measured here from the same font. The undo tests
 * go through the document's command stack and compare whole stored states before and after undo
 * and redo. A slot ending in _data fills a table, and Qt Test runs the slot of the same name once
 * for each row. The expected widths come from the font at run time, so they hold whichever font
 * the machine supplies.
 */
#include "AnnotationRoundTrip.h"

#include "document/CompositionModel.h"
#include "document/annotations/AnnotationFactory.h"
#include "document/annotations/StickyNoteAnnotation.h"
#include "document/annotations/TextAnnotation.h"

#include <QCborArray>
#include <QFontMetricsF>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include <cmath>
#include <memory>

namespace {

// The raw pointer from the factory is owned by the caller, so it is wrapped at once. The factory
// has to be initialized first, which initTestCase does.
std::unique_ptr<Annotation> create(const QString& type)
{
    return std::unique_ptr<Annotation>(AnnotationFactory::instance()->createAnnotation(type));
}

// Nothing is checked here: indices may be out of range, repeated or empty, and the options may be
// missing. The alignment tests rely on that to hand the annotation odd values.
ToggleOption toggle(const QVariantList& indices, const QList<OptionItem>& options)
{
    ToggleOption option;
    option.indices = indices;
    option.options = options;
    return option;
}

// Signed difference of the two corners, so a box whose end lies before its start would give a
// negative size.
QSizeF boxSize(const TextAnnotation& text)
{
    return QSizeF(text.endPoint().x() - text.startPoint().x(), text.endPoint().y() - text.startPoint().y());
}

// Rebuilds the annotation's font from its public state, as a yardstick that does not depend on its
// own measuring. The result is a snapshot: call it after the font size is set. Italic is left out,
// so it suits upright text only.
QFontMetricsF metricsOf(const TextAnnotation& text)
{
    QFont font(text.fontName());
    // The pixel size is a whole number, so a fractional font size is cut down, 24.9 to 24.
    font.setPixelSize(int(text.fontSize()));
    font.setVariableAxis(QFont::Tag("wght"), float(text.variableAxes().weight));
    font.setVariableAxis(QFont::Tag("opsz"), float(text.variableAxes().opticalSize));
    return QFontMetricsF(font);
}

// Each word has five characters and there is no trailing space, so words(n) is 6n - 1 characters
// long: words(12) ends in "word9 word0 word1" and has 71. A count of 0 gives an empty string.
QString words(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("word%1").arg(i % 10);
    return list.join(QLatin1Char(' '));
}

// Keeps the document alive together with the id of the annotation in it. The annotation is looked
// up by id on each call instead of being held as a pointer, and it belongs to the document.
struct AddedAnnotation
{
    std::unique_ptr<Document> document;
    QString id;
    Annotation* annotation() const { return document->getAnnotation(id); }
    DocumentCommandStack* stack() const { return document->commandStack(); }
};

// Adds an annotation as an undoable command and learns its id from the first argument of the
// signal that ends the addition. No event loop is run, so the signal has to arrive during the
// call. Without it the id stays empty.
AddedAnnotation addThroughStack(const QString& type, const QVariantMap& properties)
{
    AddedAnnotation added{ArchiveFixture::newDocument(), {}};
    // The spy must be connected before the add, or the signal carrying the id would be missed.
    QSignalSpy ended(added.stack(), &DocumentCommandStack::addAnnotationEnded);
    added.stack()->addAnnotation(type, properties, {});
    if (!ended.isEmpty())
        added.id = ended.first().first().toString();
    return added;
}

} // namespace

// Text boxes and sticky notes: defaults, measuring, handles, hit tests, undoable edits and
// stored state.
class TextAnnotationsTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the other slots, so the types are registered by the time
    // create() asks for them.
    void initTestCase() { AnnotationFactory::initialize(); }

    void factoryDefaults_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QStringList>("panel");
        // The panel names are in alphabetical order because they are compared with the keys of a
        // QVariantMap, which come out sorted. A new property has to be inserted at its sorted
        // place.
        QTest::newRow("text") << "text" << "text" << int(Qt::IBeamCursor) << QColor("#A2EAEB") << 0
                              << QStringList{"color",         "fontSize",      "fontStyle",
                                             "shadowEnabled", "textAlignment", "textFormatting"};
        QTest::newRow("sticky note") << "sticky_note" << "stickynote" << int(Qt::CrossCursor) << QColor("#FCE19C") << 1
                                     << QStringList{"color", "shadowEnabled", "textAlignment", "textFormatting"};
    }
    // Checks one new annotation of each type from three sides: its spec, its property values, and
    // the factory's description of what can be configured.
    void factoryDefaults()
    {
        QFETCH(QString, type);
        QFETCH(QString, group);
        QFETCH(int, cursor);
        QFETCH(QColor, color);
        QFETCH(int, alignment);
        QFETCH(QStringList, panel);
        auto annotation = create(type);
        QVERIFY(annotation);
        QCOMPARE(annotation->type(), type);
        const AnnotationSpec spec = annotation->spec();
        QCOMPARE(spec.defaultsGroup, group);
        QCOMPARE(spec.cursor, cursor);
        QCOMPARE(spec.requiredPoints, 1);
        QVERIFY(spec.editable && spec.needsKeyboardFocus && spec.showBoundingBox);
        QCOMPARE(spec.controlPointVisibility, 0);
        QCOMPARE(annotation->property("color").value<QColor>(), color);
        QVERIFY(annotation->property("shadowEnabled").toBool());
        // The stored alignment is an index into the three options. Text starts at 0 and a note at
        // 1, the same values alignmentKeepsOneIndex expects as fallbacks.
        const auto alignmentOption = annotation->property("textAlignment").value<ToggleOption>();
        QCOMPARE(alignmentOption.indices, QVariantList{alignment});
        QCOMPARE(alignmentOption.options.size(), 3);
        // Formatting is stored as positions in this list, so its order matters: elsewhere 0 turns
        // on bold, 1 is italic, and 3 is checked here.
        QCOMPARE(annotation->property("textFormatting").value<ToggleOption>().options.at(3).label,
                 QStringLiteral("Strikethrough"));
        const QList<ControlPoint> points = annotation->getControlPoints();
        QCOMPARE(points.size(), 2);
        QCOMPARE(points.at(0).id, QStringLiteral("start"));
        QCOMPARE(points.at(1).id, QStringLiteral("end"));
        // An id other than the two listed handles is refused with false.
        QVERIFY(!annotation->updateControlPoint(QStringLiteral("middle"), QPointF()));

        const QVariantMap configurable =
            AnnotationFactory::instance()->getProperties(type).value("configurableProperties").toMap();
        // The lists must be equal, so a property that is added fails the test just as a missing
        // one does.
        QCOMPARE(configurable.keys(), panel);
        QCOMPARE(configurable.value("textAlignment").toMap().value("type").toString(), QStringLiteral("toggleGroup"));
    }

    // With no text to measure, the width is five average characters and the height is one line of
    // the default font.
    void newTextBoxIsFiveCharactersOneLine()
    {
        TextAnnotation text;
        const QFontMetricsF metrics = metricsOf(text);
        QCOMPARE(text.startPoint(), QPointF(0, 0));
        QCOMPARE(boxSize(text), QSizeF(5 * metrics.averageCharWidth(), metrics.height()));
        // Moving the end point of an empty uncommitted box does not change its size.
        text.setEndPoint(QPointF(300, 300));
        QCOMPARE(boxSize(text), QSizeF(5 * metrics.averageCharWidth(), metrics.height()));
    }

    // The margin added to the text's width is a tenth of the font size but at least 4: 24 px would
    // give 2.4 and so gets 4, while 100 px gives 10.
    void uncommittedBoxFollowsTheText_data()
    {
        QTest::addColumn<double>("fontSize");
        QTest::addColumn<double>("margin");
        QTest::newRow("24 px: at least 4") << 24.0 << 4.0;
        QTest::newRow("100 px: a tenth") << 100.0 << 10.0;
    }
    // While no width is committed, the box is as wide as the unwrapped line plus the margin. The
    // height is only bounded from below, and a single line must not be reported as clamped.
    void uncommittedBoxFollowsTheText()
    {
        QFETCH(double, fontSize);
        QFETCH(double, margin);
        TextAnnotation text;
        text.setFontSize(fontSize);
        text.setText(QStringLiteral("Hello there"));
        const QFontMetricsF metrics = metricsOf(text);
        QCOMPARE(boxSize(text).width(), metrics.horizontalAdvance(QStringLiteral("Hello there")) + margin);
        QVERIFY(boxSize(text).height() >= metrics.height());
        QVERIFY(!text.isHeightClamped());
    }

    // The box is as wide as the widest line and its margin, up to 2000, whichever line that is and
    // however near its words alone come to 2000.
    void uncommittedBoxTakesItsWidestLine_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("atTheLimit");
        QTest::newRow("two short lines") << QStringLiteral("first line\nthe second line") << false;
        QTest::newRow("a long second line") << QStringLiteral("short\n") + words(400) << true;
        QTest::newRow("a long line between short ones")
            << QStringLiteral("a\n") + words(400) + QStringLiteral("\nb") << true;
        // Words narrower than 2000 together, their spaces taking the line past it (made below,
        // in the annotation's font).
        QTest::newRow("spaces past the limit") << QString() << true;
    }
    void uncommittedBoxTakesItsWidestLine()
    {
        QFETCH(QString, content);
        QFETCH(bool, atTheLimit);
        TextAnnotation text;
        // Empty content marks the row whose text depends on the font and can only be built here.
        if (content.isEmpty()) {
            const QFontMetricsF metrics = metricsOf(text);
            // Rounding down keeps the words together at 1990 or less. If "ii" were 10 wide, there
            // would be 199 of them making 1990, and the 198 spaces between them would carry the
            // line past 2000. The two checks below confirm this for the font in use.
            const int count = int(1990 / metrics.horizontalAdvance(QStringLiteral("ii")));
            content = QStringList(count, QStringLiteral("ii")).join(QLatin1Char(' '));
            QVERIFY(count * metrics.horizontalAdvance(QStringLiteral("ii")) < 2000);
            QVERIFY(metrics.horizontalAdvance(content) > 2000);
        }
        text.setText(content);
        const QFontMetricsF metrics = metricsOf(text);
        double widest = 0;
        for (const QString& line : content.split(QLatin1Char('\n')))
            widest = qMax(widest, metrics.horizontalAdvance(line));
        // The limit applies after the margin of 4 that the default 24 px font gets. A line of 1990
        // gives a box of 1994, while one of 1998 would need 2002 and is held at 2000.
        const double width = qMin(widest + 4.0, 2000.0);
        // Confirms that the row really is on the side of the limit it claims in this font, so the
        // comparison below tests what its name says.
        QCOMPARE(width == 2000.0, atTheLimit);
        QCOMPARE(boxSize(text).width(), width);
        // The height is measured for wrapping at the final width, margin included, and has a limit
        // of its own at 2048.
        QCOMPARE(boxSize(text).height(), qMin(text.measureText(width).height(), 2048.0));
    }

    // 2000 words need more than the box may hold in both directions, so the width stops at 2000,
    // the text wraps there and the height is cut at 2048 with the clamped flag set.
    void longTextWrapsAt2000AndClampsAt2048()
    {
        TextAnnotation text;
        // Counts changes of the flag. It goes up once for the long text and once more when the
        // short text clears it, so the expected totals are 1 and 2.
        QSignalSpy clamped(&text, &TextAnnotation::isHeightClampedChanged);
        text.setText(words(2000));
        QCOMPARE(boxSize(text).width(), 2000.0);
        QCOMPARE(boxSize(text).height(), 2048.0);
        QVERIFY(text.isHeightClamped());
        QCOMPARE(clamped.count(), 1);
        text.setText(QStringLiteral("short"));
        QVERIFY(!text.isHeightClamped());
        QCOMPARE(clamped.count(), 2);
        QVERIFY(boxSize(text).height() < 100);
    }

    // Resizing from the east side commits the width. From then on a new text changes only the
    // height, while the width stays at 150.
    void committedWidthWrapsTheText()
    {
        TextAnnotation text;
        text.setText(QStringLiteral("one"));
        QVERIFY(text.updateFromBounds(QRectF(0, 0, 150, 10), EditorTypes::ResizeSource::East));
        QVERIFY(text.widthCommitted());
        // Read while the text is still one short word, after the width is committed, as the
        // baseline for both wrapped heights below.
        const double oneLine = boxSize(text).height();
        text.setText(words(30));
        QCOMPARE(boxSize(text).width(), 150.0);
        QVERIFY(boxSize(text).height() > 2 * oneLine);
        // A word wider than the box: measured wrapping anywhere, so it still fits the width.
        text.setText(QString(60, QLatin1Char('W')));
        // Sixty letters without a space form a single word, so wrapping at spaces alone could not
        // bring it inside 150.
        QVERIFY(text.largestWordWidth() > 150);
        QCOMPARE(boxSize(text).width(), 150.0);
        QVERIFY(text.measureText(150).width() <= 150.0);
        QVERIFY(boxSize(text).height() > 2 * oneLine);
    }

    // The widest word is kept between reads: whatever changes the text or the font, it is the one
    // a fresh measurement finds.
    void widestWordFollowsTheTextAndTheFont()
    {
        // Measures from scratch with the italic setting included, which metricsOf leaves out.
        // Words are split at spaces only, so it fits the texts used here, which have no line
        // breaks. Without words it returns 0, as expected for the empty text at the end.
        const auto fresh = [](const TextAnnotation& text) {
            QFont font(text.fontName());
            font.setPixelSize(int(text.fontSize()));
            font.setVariableAxis(QFont::Tag("wght"), float(text.variableAxes().weight));
            font.setVariableAxis(QFont::Tag("opsz"), float(text.variableAxes().opticalSize));
            font.setItalic(TextAnnotation::hasOption(text.textFormatting(), 1));
            const QFontMetricsF metrics(font);
            double widest = 0;
            for (const QString& word : text.text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
                widest = qMax(widest, metrics.horizontalAdvance(word));
            return widest;
        };
        TextAnnotation text;
        text.setText(QStringLiteral("a wide WWWWWW word"));
        const double wide = text.largestWordWidth();
        QCOMPARE(wide, fresh(text));
        // Changes a word that is not the widest, so the kept width must come out the same.
        text.setText(QStringLiteral("a wide WWWWWW words"));
        QCOMPARE(text.largestWordWidth(), wide);
        // The widest word typed away.
        text.setText(QStringLiteral("a wide words"));
        QCOMPARE(text.largestWordWidth(), fresh(text));
        QVERIFY(text.largestWordWidth() < wide);
        text.setText(QStringLiteral("a wide WWWWWW word"));
        QCOMPARE(text.largestWordWidth(), wide);

        // Going from 24 to 48 px should about double the width. The bound is 1.5 because glyph
        // widths need not grow in exact proportion, especially with an optical size axis.
        text.setFontSize(2 * text.fontSize());
        QCOMPARE(text.largestWordWidth(), fresh(text));
        QVERIFY(text.largestWordWidth() > 1.5 * wide);
        // This step and the next two change one input of the font each: weight, then slant, then
        // family. A kept width that overlooked one of them would no longer match the fresh one.
        text.setTextFormatting(toggle({0}, TextAnnotation::formattingOptions()));
        QCOMPARE(text.largestWordWidth(), fresh(text));
        text.setTextFormatting(toggle({0, 1}, TextAnnotation::formattingOptions()));
        QCOMPARE(text.largestWordWidth(), fresh(text));
        text.setFontName(QStringLiteral("DejaVu Sans Mono"));
        QCOMPARE(text.largestWordWidth(), fresh(text));
        text.setText(QString());
        QCOMPARE(text.largestWordWidth(), 0.0);
    }

    // Sizes are held between 8 and 300, and one within the range is kept as it is.
    void fontSizeHasOneRange_data()
    {
        QTest::addColumn<double>("requested");
        QTest::addColumn<double>("stored");
        QTest::newRow("above") << 500.0 << 300.0;
        QTest::newRow("below") << 2.0 << 8.0;
        QTest::newRow("inside") << 250.0 << 250.0;
    }
    // Reaches the same size in three ways: set directly, by a resize, and by dragging the end
    // handle. Each must stop at the same limits, so a new way of scaling the font needs the same
    // clamp.
    void fontSizeHasOneRange()
    {
        QFETCH(double, requested);
        QFETCH(double, stored);
        TextAnnotation set;
        set.setFontSize(requested);
        QCOMPARE(set.fontSize(), stored);

        // A corner resize and an end-handle drag scale the font within the same range.
        TextAnnotation resized;
        resized.setText(QStringLiteral("Scale me"));
        const double height = boxSize(resized).height();
        // This resize scales the font by height. Starting at 24 px, a height of 250/24 times the
        // old one asks for 250, while 500/24 times asks for 500 and is held at 300. The width of
        // 10 does not affect the font size.
        resized.updateFromBounds(QRectF(0, 0, 10, height * requested / 24.0), EditorTypes::ResizeSource::South);
        QCOMPARE(resized.fontSize(), stored);

        TextAnnotation dragged;
        dragged.setText(QStringLiteral("Scale me"));
        const QSizeF natural = dragged.measureText(0);
        const double scale = requested / 24.0;
        // Both axes are scaled by the same factor, so width and height ask for the same font size.
        // For 250 the factor is about 10.4, and 24 times that is 250 again.
        dragged.updateControlPoint(QStringLiteral("end"), QPointF(natural.width() * scale, natural.height() * scale));
        QCOMPARE(dragged.fontSize(), stored);
    }

    // At the top of the range the size cannot change, and the box must still get its text's
    // height rather than stay as flat as the placeholder the resize leaves.
    void resizeAtTheSizeLimitKeepsTheBox()
    {
        TextAnnotation text;
        text.setText(QStringLiteral("Big"));
        text.setFontSize(300);
        const QSizeF before = boxSize(text);
        // Twice the height would ask for 600 px. The font stays at 300, so the box moves to the
        // new corner but keeps its old size.
        QVERIFY(text.updateFromBounds(QRectF(20, 30, before.width(), before.height() * 2),
                                      EditorTypes::ResizeSource::SouthWest));
        QCOMPARE(text.fontSize(), 300.0);
        QCOMPARE(text.startPoint(), QPointF(20, 30));
        QCOMPARE(boxSize(text), before);
    }

    // The side or corner that is dragged decides what a resize means: east and west commit the
    // width, north west scales the font, and none and south east do neither.
    void boundsSources_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<bool>("commits");
        QTest::addColumn<bool>("scalesFont");
        using S = EditorTypes::ResizeSource;
        QTest::newRow("none") << int(S::None) << false << false;
        QTest::newRow("east") << int(S::East) << true << false;
        QTest::newRow("west") << int(S::West) << true << false;
        QTest::newRow("south east") << int(S::SouthEast) << false << false;
        QTest::newRow("north west") << int(S::NorthWest) << false << true;
    }
    // Each row gets the same rectangle at twice the old height, so differences come from the
    // source alone.
    void boundsSources()
    {
        QFETCH(int, source);
        QFETCH(bool, commits);
        QFETCH(bool, scalesFont);
        TextAnnotation text;
        text.setText(QStringLiteral("Resize"));
        const QSizeF before = boxSize(text);
        QVERIFY(text.updateFromBounds(QRectF(5, 6, 200, before.height() * 2), EditorTypes::ResizeSource(source)));
        QCOMPARE(text.widthCommitted(), commits);
        QCOMPARE(text.fontSize() > 24.0, scalesFont);
        // Without a source the rectangle is stored as given and not fitted to the text, so this is
        // the row with an exact size to expect.
        if (source == int(EditorTypes::ResizeSource::None))
            QCOMPARE(boxSize(text), QSizeF(200, before.height() * 2));
    }

    // An index outside the three options, or no index at all, falls back to the type's default: 0
    // for text, 1 for a note. Of several indices the first is kept, so {2, 0} gives 2.
    void alignmentKeepsOneIndex_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariantList>("indices");
        QTest::addColumn<bool>("withOptions");
        QTest::addColumn<int>("stored");
        QTest::newRow("text out of range") << "text" << QVariantList{5} << true << 0;
        QTest::newRow("text first of two") << "text" << QVariantList{2, 0} << true << 2;
        QTest::newRow("text no options") << "text" << QVariantList{1} << false << 1;
        QTest::newRow("text none") << "text" << QVariantList{} << true << 0;
        QTest::newRow("note out of range") << "sticky_note" << QVariantList{7} << true << 1;
        QTest::newRow("note left") << "sticky_note" << QVariantList{0} << true << 0;
    }
    // Sets the property by name, as generic code would, and reads back the normalized value.
    void alignmentKeepsOneIndex()
    {
        QFETCH(QString, type);
        QFETCH(QVariantList, indices);
        QFETCH(bool, withOptions);
        QFETCH(int, stored);
        auto annotation = create(type);
        const ToggleOption given =
            toggle(indices, withOptions ? TextAnnotation::alignmentOptions() : QList<OptionItem>{});
        annotation->setProperty("textAlignment", QVariant::fromValue(given));
        const auto result = annotation->property("textAlignment").value<ToggleOption>();
        QCOMPARE(result.indices, QVariantList{stored});
        // The full list of options comes back even when none was given, which is why index 1 is
        // still valid in that row.
        QCOMPARE(result.options, TextAnnotation::alignmentOptions());
    }

    // Formatting index 0 drives the weight axis: 700 with it, 400 without.
    void boldSetsTheWeightAxis()
    {
        TextAnnotation text;
        text.setText(QStringLiteral("Weight"));
        QStringList order;
        connect(&text, &TextAnnotation::variableAxesChanged, [&] { order << "axes"; });
        connect(&text, &TextAnnotation::textFormattingChanged, [&] { order << "formatting"; });
        text.setTextFormatting(toggle({0}, TextAnnotation::formattingOptions()));
        QCOMPARE(text.variableAxes().weight, 700.0);
        // The axes are announced first, so a listener reacting to the formatting change already
        // finds the new weight.
        QCOMPARE(order, (QStringList{"axes", "formatting"}));
        order.clear();
        // Adding italic leaves the weight at 700, so no change of the axes may be announced.
        text.setTextFormatting(toggle({0, 1}, TextAnnotation::formattingOptions()));
        QCOMPARE(order, QStringList{"formatting"});
        text.setTextFormatting(toggle({}, TextAnnotation::formattingOptions()));
        QCOMPARE(text.variableAxes().weight, 400.0);
    }

    // The margin is 5 times the multiplier and its edge counts as a hit. At x = 5 the point is
    // exactly 5 left of the box and hits, while 115.5 is 5.5 to the right and misses. With a
    // multiplier of 2, y = 80 is 10 below and hits, and 80.5 misses.
    void hitTests_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<double>("multiplier");
        QTest::addColumn<bool>("hit");
        // Both boxes span (10, 20) to (110, 70) here.
        for (const char* type : {"text", "sticky_note"}) {
            const QString name = QString::fromLatin1(type);
            QTest::addRow("%s inside", type) << name << QPointF(60, 40) << 1.0 << true;
            QTest::addRow("%s on the edge", type) << name << QPointF(110, 70) << 1.0 << true;
            QTest::addRow("%s in the margin", type) << name << QPointF(5, 45) << 1.0 << true;
            QTest::addRow("%s just beyond", type) << name << QPointF(115.5, 45) << 1.0 << false;
            QTest::addRow("%s doubled margin", type) << name << QPointF(60, 80) << 2.0 << true;
            QTest::addRow("%s beyond doubled", type) << name << QPointF(60, 80.5) << 2.0 << false;
        }
    }
    void hitTests()
    {
        QFETCH(QString, type);
        QFETCH(QPointF, point);
        QFETCH(double, multiplier);
        QFETCH(bool, hit);
        auto annotation = create(type);
        // The rectangle starts at the bottom right corner and has a negative size, as when it is
        // drawn backwards. It has to be put in order for the hit tests to find the box at (10, 20)
        // to (110, 70).
        annotation->updateFromBounds(QRectF(110, 70, -100, -50));
        QCOMPARE(annotation->containsPoint(point, multiplier), hit);
        // A marquee meets the box itself, without the margin.
        QVERIFY(annotation->intersectsRect(QRectF(100, 60, 40, 40)));
        // Starts 1 to the right of the box. A point there would hit through the margin, but a
        // marquee must not.
        QVERIFY(!annotation->intersectsRect(QRectF(111, 20, 40, 40)));
    }

    // Uses a size, bold and a further option that differ from the defaults, so each has to be
    // restored from the stored state.
    void restoringMeasuresOnce()
    {
        TextAnnotation source;
        source.setText(QStringLiteral("Restored text"));
        source.setFontSize(40);
        source.setTextFormatting(toggle({0, 2}, TextAnnotation::formattingOptions()));
        const QCborMap state = source.toCbor();
        TextAnnotation restored;
        // Connected before reading, so both changes of the geometry are counted.
        QSignalSpy geometry(&restored, &Annotation::geometryChanged);
        restored.fromCbor(state);
        // The stored end point arrives once and the box is measured once, not after each of the
        // six properties that measure it.
        QCOMPARE(geometry.count(), 2);
        QCOMPARE(restored.toCbor(), state);
        // Bold must bring its weight back with it, not just the formatting index.
        QCOMPARE(restored.variableAxes().weight, 700.0);
    }

    // Texts read as a document's come out as each read alone: every kind of box (following
    // its text, fixed, wrapping anywhere, clamped, empty).
    void textsReadAsADocumentsAreMeasuredAsAlone()
    {
        QList<QCborMap> states;
        for (int i = 0; i < 64; ++i) {
            TextAnnotation source;
            // Gives 12, 21, 30, 39 or 48 px. The sizes repeat every 5 entries and the kinds of
            // text every 6, so 64 entries cover all 30 pairings at least twice.
            source.setFontSize(12 + i % 5 * 9);
            switch (i % 6) {
            case 0: source.setText(words(3 + i)); break;
            case 1: source.setText(words(5000)); break;
            case 2: source.setText(QString(200 + i, QLatin1Char('W'))); break;
            case 3: source.setText(QStringLiteral("first\nsecond, longer line %1").arg(i)); break;
            case 4: break;
            case 5:
                source.setText(words(40 + i));
                source.updateFromBounds(QRectF(0, 0, 120 + i, 10), EditorTypes::ResizeSource::East);
                break;
            }
            QCborMap state = source.toCbor();
            // As a document holds it: a box of its own, which reading fits to the text.
            state.insert(QStringLiteral("endPoint"), QCborArray{400.0, 300.0});
            states.append(state);
        }
        // The types and the states are matched by position, so both lists need the same length.
        const QList<Annotation*> made =
            CompositionModel::annotationsFromStored(QStringList(states.size(), QStringLiteral("text")), states);
        // Takes ownership of the returned annotations before the first check, since a failing
        // check leaves the function at once.
        std::vector<std::unique_ptr<Annotation>> owned(made.begin(), made.end());
        QList<TextAnnotation*> texts;
        for (Annotation* annotation : made)
            texts.append(qobject_cast<TextAnnotation*>(annotation));
        for (qsizetype i = 0; i < states.size(); ++i) {
            // The same state read into a single annotation is the reference for the one read in
            // the batch.
            TextAnnotation alone;
            alone.fromCbor(states[i]);
            QCOMPARE(texts[i]->toCbor(), alone.toCbor());
            QCOMPARE(texts[i]->isHeightClamped(), alone.isHeightClamped());
        }
        // Entry 1 holds the 5000 words. This makes sure the batch really contains a clamped box
        // and the comparison above covered one.
        QVERIFY(texts[1]->isHeightClamped());
    }

    // Limits count UTF-16 code units but never end inside a character the user sees as one.
    void textLimitCutsBetweenGraphemes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("expected");
        // In code units the face takes 2, the joined pair 2 + 1 + 2 = 5, and the accented letter
        // 2, one for the letter and one for its mark.
        const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");                               // one surrogate pair
        const QString family = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9"); // joined
        const QString accent = QStringLiteral("e\u0301");
        QTest::newRow("plain") << QStringLiteral("abcdef") << 4 << QStringLiteral("abcd");
        QTest::newRow("short enough") << QStringLiteral("abc") << 4 << QStringLiteral("abc");
        // The face occupies units 4 and 5, so a limit of 4 would split it and it is dropped whole.
        // In the next row it occupies units 3 and 4 and just fits.
        QTest::newRow("inside a pair") << (QStringLiteral("abc") + face) << 4 << QStringLiteral("abc");
        QTest::newRow("after a pair") << (QStringLiteral("ab") + face + QStringLiteral("c")) << 4
                                      << (QStringLiteral("ab") + face);
        // Four units would end right after the joiner, leaving half of the joined emoji, so only
        // the letter before it stays.
        QTest::newRow("inside a joined emoji") << (QStringLiteral("a") + family) << 4 << QStringLiteral("a");
        // Four units would keep the bare letter and lose its accent, so the letter goes as well.
        QTest::newRow("before a combining accent") << (QStringLiteral("abc") + accent) << 4 << QStringLiteral("abc");
        QTest::newRow("no room") << QStringLiteral("abc") << 0 << QString();
    }
    void textLimitCutsBetweenGraphemes()
    {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(QString, expected);
        QCOMPARE(TextAnnotation::limitText(text, limit), expected);
    }

    // The rows reach both ends of the fitted size, 12 and 72. A width of 40 is less than the 48 of
    // padding that the other note tests subtract, so no room is left for text, and the result is
    // still 12.
    void newNoteFitsItsFont_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<double>("fitted");
        QTest::newRow("new note") << QSizeF(175, 200) << 24.0;
        QTest::newRow("60 x 60") << QSizeF(60, 60) << 12.0;
        QTest::newRow("40 wide") << QSizeF(40, 300) << 12.0;
        QTest::newRow("tall") << QSizeF(175, 700) << 72.0;
    }
    void newNoteFitsItsFont()
    {
        QFETCH(QSizeF, size);
        QFETCH(double, fitted);
        StickyNoteAnnotation note;
        note.updateFromBounds(QRectF(QPointF(0, 0), size));
        QCOMPARE(note.computeFittedFontSize(), fitted);
    }

    // The font is chosen so that the text fits inside the note, so more text means a smaller size,
    // down to 12.
    void fittedSizeShrinksAsTextGrows()
    {
        StickyNoteAnnotation note;
        note.setText(QStringLiteral("Hi"));
        const double shortText = note.computeFittedFontSize();
        note.setText(words(20));
        const double longer = note.computeFittedFontSize();
        QVERIFY(shortText > longer);
        QVERIFY(longer >= 12.0);
        // Takes the end point's y as the note's height, which holds for a note whose top is at 0.
        // Of that height, 48 is padding.
        QVERIFY(note.measureTextHeight(longer) <= note.endPoint().y() - 48);
    }

    // The base size is 175 x 200. Text can make the note grow to at most twice the base height,
    // 400, and removing the text brings it back to 200.
    void noteHeightFollowsItsText()
    {
        StickyNoteAnnotation note;
        note.finalizeCreation();
        QCOMPARE(note.endPoint(), QPointF(175, 200));
        QSignalSpy textChanged(&note, &StickyNoteAnnotation::textChanged);
        note.setText(words(30));
        const double grown = note.endPoint().y();
        QVERIFY(grown > 200 && grown <= 400);
        // The height that was applied must agree with the one computeTargetHeight gives for the
        // same text.
        QCOMPARE(grown, note.computeTargetHeight(note.text()));
        // A text that needs more than twice the base height even at 12 px is refused.
        const QString accepted = note.text();
        note.setText(words(400));
        QCOMPARE(note.text(), accepted);
        QCOMPARE(note.endPoint().y(), grown);
        // The accepted text is announced once and the refused one not at all. The check comes
        // before the text is cleared, which is a change of its own.
        QCOMPARE(textChanged.count(), 1);
        note.setText(QString());
        QCOMPARE(note.endPoint(), QPointF(175, 200));
    }

    // Each row asks for a width of 25, from x = 150 to 175, which is too narrow. An empty note
    // stops at 80 and one with text needs more.
    void noteResizeKeepsRoomForItsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("source");
        QTest::addColumn<bool>("bottomRightHeld");
        using S = EditorTypes::ResizeSource;
        QTest::newRow("empty, west") << QString() << int(S::West) << true;
        QTest::newRow("text, west") << words(12) << int(S::West) << true;
        QTest::newRow("text, east") << words(12) << int(S::East) << false;
    }
    void noteResizeKeepsRoomForItsText()
    {
        QFETCH(QString, text);
        QFETCH(int, source);
        QFETCH(bool, bottomRightHeld);
        StickyNoteAnnotation note;
        note.finalizeCreation();
        note.setText(text);
        // Read after the text is set, because the text may already have made the note taller than
        // 200.
        const QPointF bottomRight = note.endPoint();
        QVERIFY(note.updateFromBounds(QRectF(150, 0, 25, bottomRight.y()), EditorTypes::ResizeSource(source)));
        const double width = note.endPoint().x() - note.startPoint().x();
        if (text.isEmpty()) {
            QCOMPARE(width, 80.0);
        } else {
            QVERIFY(width > 80.0);
            // Lays the text out at 12 px, the smallest size, in the area left inside the padding
            // of 48. If it fits there, the minimum width was large enough.
            const QSizeF laidOut = note.measureNoteText(text, false, false, 12, width - 48);
            QVERIFY(laidOut.width() <= width - 48);
            QVERIFY(laidOut.height() <= note.endPoint().y() - note.startPoint().y() - 48);
            // Bold needs more room: the remembered minimum is not reused.
            const double plainMinimum = note.computeMinWidth(0.5);
            note.setTextFormatting(toggle({0}, TextAnnotation::formattingOptions()));
            QVERIFY(note.computeMinWidth(0.5) >= plainMinimum);
        }
        // The edge that is not dragged stays put. From the west the right side holds at 175, so an
        // empty note of 80 runs from 95 to 175. From the east the left side holds at 150 and the
        // right side moves out.
        if (bottomRightHeld)
            QCOMPARE(note.endPoint(), QPointF(175, bottomRight.y()));
        else
            QCOMPARE(note.startPoint(), QPointF(150, 0));
    }

    // A reloaded or recreated note keeps the size its text or the user gave it, although the
    // document finalizes it again.
    void noteKeepsItsStoredBox()
    {
        StickyNoteAnnotation note;
        note.finalizeCreation();
        note.updateFromBounds(QRectF(10, 10, 300, 500), EditorTypes::ResizeSource::SouthEast);
        note.setText(QStringLiteral("short"));
        const QCborMap state = note.toCbor();
        StickyNoteAnnotation restored;
        restored.fromCbor(state);
        // Finalizing gives a new note its 175 x 200. Here it must leave the restored 300 x 500 box
        // alone.
        restored.finalizeCreation();
        QCOMPARE(restored.startPoint(), note.startPoint());
        QCOMPARE(restored.endPoint(), note.endPoint());
        QCOMPARE(restored.toCbor(), state);
    }

    // A run of changes to the text property has to merge into one command for both types.
    void typingIsOneUndoStep_data()
    {
        QTest::addColumn<QString>("type");
        QTest::newRow("text") << "text";
        QTest::newRow("sticky note") << "sticky_note";
    }
    // Each update passes the whole text typed so far, as an editor would, not just the new word.
    void typingIsOneUndoStep()
    {
        QFETCH(QString, type);
        AddedAnnotation added = addThroughStack(type, {});
        QVERIFY(!added.id.isEmpty());
        const QPointF emptyEnd = added.annotation()->property("endPoint").toPointF();
        // Adding the annotation is already on the stack, so the typing is counted from here.
        const int base = added.stack()->undoStack()->count();
        QString typed;
        for (const QString& word : words(25).split(QLatin1Char(' '))) {
            typed += word + QLatin1Char(' ');
            added.stack()->updateAnnotationProperty(added.id, QStringLiteral("text"), typed);
        }
        QCOMPARE(added.stack()->undoStack()->count(), base + 1);
        const QPointF typedEnd = added.annotation()->property("endPoint").toPointF();
        QVERIFY(typedEnd != emptyEnd);
        // One undo goes back over all 25 updates. The box must return to its empty size too, since
        // the end point was changed by the text and not by a command of its own.
        added.stack()->undoStack()->undo();
        QCOMPARE(added.annotation()->property("text").toString(), QString());
        QCOMPARE(added.annotation()->property("endPoint").toPointF(), emptyEnd);
        added.stack()->undoStack()->redo();
        QCOMPARE(added.annotation()->property("text").toString(), typed);
        QCOMPARE(added.annotation()->property("endPoint").toPointF(), typedEnd);
    }

    // Only the text corner row scales the font. The east side changes the width, and a note's
    // corner does not raise its font size above 24.
    void resizeDragIsOneUndoStep_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("source");
        QTest::addColumn<bool>("scalesFont");
        using S = EditorTypes::ResizeSource;
        QTest::newRow("text east") << "text" << int(S::East) << false;
        QTest::newRow("text corner") << "text" << int(S::SouthWest) << true;
        QTest::newRow("note corner") << "sticky_note" << int(S::SouthEast) << false;
    }
    void resizeDragIsOneUndoStep()
    {
        QFETCH(QString, type);
        QFETCH(int, source);
        QFETCH(bool, scalesFont);
        AddedAnnotation added = addThroughStack(type, {{QStringLiteral("text"), QStringLiteral("Drag me")}});
        // The pointer is used across undo and redo. That works because only the resize is undone,
        // never the command that added the annotation.
        Annotation* annotation = added.annotation();
        const QCborMap before = annotation->toCbor();
        const QRectF start = added.document->getAnnotationBounds(added.id);
        const int base = added.stack()->undoStack()->count();
        for (int step = 1; step <= 4; ++step) {
            // Each step is computed from the bounds at the start, not from the last result, as a
            // mouse drag would report it. The last one asks for 120 more in width and 100 more in
            // height.
            added.stack()->updateAnnotationBounds(added.id,
                                                  QRectF(start.topLeft(), start.size() + QSizeF(30 * step, 25 * step)),
                                                  EditorTypes::ResizeSource(source));
        }
        // Closes the drag before the commands are counted, so the four updates have to end up as
        // one step.
        added.stack()->endDragSession();
        QCOMPARE(added.stack()->undoStack()->count(), base + 1);
        const QCborMap after = annotation->toCbor();
        QVERIFY(after != before);
        added.stack()->undoStack()->undo();
        // Compares the whole stored state, so a font size or a committed width that undo left
        // behind would show as well as a wrong box.
        QCOMPARE(annotation->toCbor(), before);
        added.stack()->undoStack()->redo();
        QCOMPARE(annotation->toCbor(), after);
        QCOMPARE(annotation->property("fontSize").toDouble() > 24.0, scalesFont);
    }

    // Moves the end handle to 1.5, 2 and then 2.5 times its first position. The factors apply to
    // the original point, so the last one alone decides the result.
    void handleDragIsOneUndoStep()
    {
        AddedAnnotation added =
            addThroughStack(QStringLiteral("text"), {{QStringLiteral("text"), QStringLiteral("Hi")}});
        Annotation* annotation = added.annotation();
        const QPointF end = annotation->property("endPoint").toPointF();
        const int base = added.stack()->undoStack()->count();
        const QCborMap before = annotation->toCbor();
        for (int step = 1; step <= 3; ++step)
            added.stack()->updateAnnotationControlPoint(added.id, QStringLiteral("end"), end * (1.0 + step * 0.5));
        // The updates have to merge as they come, as no end of the drag is signalled here.
        QCOMPARE(added.stack()->undoStack()->count(), base + 1);
        QCOMPARE(annotation->property("endPoint").toPointF(), end * 2.5);
        QVERIFY(annotation->property("fontSize").toDouble() > 24.0);
        const QCborMap dragged = annotation->toCbor();
        added.stack()->undoStack()->undo();
        // The font is given back exactly, not scaled again from the old end point.
        QCOMPARE(annotation->property("endPoint").toPointF(), end);
        QCOMPARE(annotation->property("fontSize").toDouble(), 24.0);
        QCOMPARE(annotation->toCbor(), before);
        added.stack()->undoStack()->redo();
        QCOMPARE(annotation->toCbor(), dragged);
    }

    // Both types get the same values, so each has to store the full set of properties.
    void savedAndReloadedUnchanged_data()
    {
        QTest::addColumn<QString>("type");
        QTest::newRow("text") << "text";
        QTest::newRow("sticky note") << "sticky_note";
    }
    void savedAndReloadedUnchanged()
    {
        QFETCH(QString, type);
        auto annotation = create(type);
        annotation->finalizeCreation();
        // Holds accented letters, markup characters, a character outside the basic plane and a
        // line break. The tags are plain text and must come back unchanged, neither interpreted
        // nor escaped twice.
        annotation->setProperty("text", QStringLiteral("Ünïcode <b>plain</b> & 😀\nsecond line"));
        annotation->setProperty("fontSize", 36.0);
        annotation->setProperty("fontStyle", 2);
        // The alpha of 180 checks that transparency is stored along with the color.
        annotation->setProperty("color", QColor(20, 30, 200, 180));
        annotation->setProperty("shadowEnabled", false);
        annotation->setProperty("textAlignment", QVariant::fromValue(toggle({2}, TextAnnotation::alignmentOptions())));
        annotation->setProperty("textFormatting",
                                QVariant::fromValue(toggle({1, 3}, TextAnnotation::formattingOptions())));
        // Resizing from the east commits a text box's width, so that flag has to survive the
        // archive too. The state is taken only after this last change.
        annotation->updateFromBounds(QRectF(12, 14, 260, 320), EditorTypes::ResizeSource::East);
        const QCborMap state = annotation->toCbor();
        QString error;
        QCOMPARE(AnnotationRoundTrip::throughArchive(state, &error), state);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
};

// Creates the application object before running the slots. Font measuring needs one, so the tests
// cannot run with a plain core application.
QTEST_MAIN(TextAnnotationsTest)
#include "text_annotations_test.moc"
