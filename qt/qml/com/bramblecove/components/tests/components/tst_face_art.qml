import QtQuick
import QtQuick.Shapes
import QtTest
import com.bramblecove.components

TestCase {
    id: testCase
    name: "FaceArt"
    width: 1034
    height: 512
    visible: true
    when: windowShown

    Component {
        id: artComponent
        FaceArt {}
    }

    // The art's expression layers: its children that carry a name.
    function layers(art) {
        return art.children.filter(c => c.name !== undefined);
    }

    function shapesOf(item) {
        let found = [];
        for (const c of item.children) {
            if (c instanceof Shape)
                found.push(c);
            found = found.concat(shapesOf(c));
        }
        return found;
    }

    function pupilsOf(layer) {
        return shapesOf(layer).filter(s => Qt.colorEqual(s.fill, "black"));
    }

    // The pixels of a grab in the given box that show the lit colour (red on the white ground).
    function litPixels(image, x0, y0, x1, y1) {
        let n = 0;
        for (let y = y0; y < y1; y += 2)
            for (let x = x0; x < x1; x += 2)
                if (image.red(x, y) > 128 && image.green(x, y) < 100)
                    ++n;
        return n;
    }

    function test_selection_data() {
        return [
            {
                tag: "neutral",
                face: "neutral",
                shown: "neutral",
                shapes: 7,
                pupils: 2
            },
            {
                tag: "neutral happy",
                face: "neutral happy",
                shown: "neutral happy",
                shapes: 5,
                pupils: 2
            },
            {
                tag: "happy",
                face: "happy",
                shown: "happy",
                shapes: 4,
                pupils: 0
            },
            {
                tag: "delighted",
                face: "delighted",
                shown: "delighted",
                shapes: 5,
                pupils: 0
            },
            {
                tag: "surprised",
                face: "surprised",
                shown: "surprised",
                shapes: 7,
                pupils: 2
            },
            {
                tag: "star",
                face: "star",
                shown: "star",
                shapes: 3,
                pupils: 0
            },
            {
                tag: "other case",
                face: "Neutral",
                shown: "",
                shapes: 0,
                pupils: 0
            },
            {
                tag: "empty",
                face: "",
                shown: "",
                shapes: 0,
                pupils: 0
            },
            {
                tag: "unknown",
                face: "wink",
                shown: "",
                shapes: 0,
                pupils: 0
            },
        ];
    }
    function test_selection(data) {
        const art = createTemporaryObject(artComponent, testCase, {
            face: data.face
        });
        compare(art.faces, ["neutral", "neutral happy", "happy", "delighted", "surprised", "star"]);
        const all = layers(art);
        compare(all.map(l => l.name), art.faces);
        const visible = all.filter(l => l.visible);
        compare(visible.map(l => l.name), data.shown ? [data.shown] : []);
        if (!data.shown)
            return;
        compare(shapesOf(visible[0]).length, data.shapes);
        compare(pupilsOf(visible[0]).length, data.pupils);
    }

    // A blink squashes the eyes toward their middle and leaves mouth and brows alone.
    function test_blinkSquashesOnlyTheEyes() {
        const art = createTemporaryObject(artComponent, testCase, {
            face: "neutral",
            ledColor: "#ff2020"
        });
        waitForRendering(art);
        const open = grabImage(art);
        art.blink = 0.05;
        waitForRendering(art);
        const shut = grabImage(art);
        // the left eye (drawn at 70..320 x 130..420, shown scaled about the centre and raised)
        const eyes = [120, 110, 320, 330];
        const mouth = [420, 320, 620, 360];
        const eyesOpen = litPixels(open, ...eyes), eyesShut = litPixels(shut, ...eyes);
        verify(eyesOpen > 2000);
        verify(eyesShut < eyesOpen * 0.1, eyesShut + " of " + eyesOpen);
        compare(litPixels(shut, ...mouth), litPixels(open, ...mouth));
        verify(litPixels(open, ...mouth) > 100);
    }

    // The pupils take the gaze whole, the eye whites a share of it, the right pupil its extra.
    function test_gaze() {
        const art = createTemporaryObject(artComponent, testCase, {
            face: "neutral"
        });
        const layer = layers(art)[0];
        const [left, right] = pupilsOf(layer);
        const leftX = left.x, rightX = right.x;
        const whiteX = shapesOf(layer)[1].x;
        art.pupilShiftX = 10;
        fuzzyCompare(left.x - leftX, 10, 1e-6);
        fuzzyCompare(right.x - rightX, 10, 1e-6);
        fuzzyCompare(shapesOf(layer)[1].x - whiteX, 3, 1e-6);
        art.pupilShiftRX = 5;
        fuzzyCompare(right.x - rightX, 15, 1e-6);
        fuzzyCompare(left.x - leftX, 10, 1e-6);
        art.face = "happy";
        const before = shapesOf(layers(art)[2]).map(s => s.x);
        art.pupilShiftX = -20;
        compare(shapesOf(layers(art)[2]).map(s => s.x), before);
    }

    // The composition is shown at 0.8 about the canvas centre and raised by 5 % of its height.
    function test_composition() {
        const art = createTemporaryObject(artComponent, testCase);
        const layer = layers(art)[0];
        const centre = layer.mapToItem(art, 517, 256);
        fuzzyCompare(centre.x, 517, 1e-3);
        fuzzyCompare(centre.y, 256 - 25.6, 1e-3);
        fuzzyCompare(layer.mapToItem(art, 70, 256).x, 159.4, 1e-3);
    }
}
