// The drawn icons of the main road: each one, at two sizes and in both themes, paints inside
// its box, covers the extent its drawing should and leaves its holes open; every icon path that
// the interface names loads; and a contact sheet of the set is written for a look by eye.
#include "QmlTestSetup.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// The trailing slash matters, because names from the table, such as "permissions/checkmark", are
// appended to this directly and followed by ".qml". The engine takes this qrc: URL form. The tests
// that go through QFile and QDirIterator need the ":/" form of the same place, so a move of the
// folder also has to be made in the paths written out further down.
const QString IconBase = QStringLiteral("qrc:/qt/qml/com/bramblecove/components/icons/");

// One row of the icon table. Its position is its identity: render() lays the icons out in table
// order and the tests pair box i with row i again. The name is the path below the icons folder
// without ".qml", and it is also what the probes are matched by.
struct IconCase
{
    const char* name;
    // Used twice: its aspect ratio gives the width of the icon's box, and it is the divisor that
    // turns path units into pixels. A 1200 x 1200 icon in a 24-pixel box is drawn at 0.02 pixels
    // per unit.
    QSizeF grid;           // the path space
    // It may reach past the grid where the drawing does. The extent test then allows paint there
    // and, within its tolerance, also demands it.
    QRectF painted;        // what the drawing covers, in path units
    // For such a glyph the scale is taken as 1, whatever the size of its box. It stands last with
    // a default so that rows of scaled icons can leave it out.
    bool unscaled = false; // drawn at design size from the top-left corner, whatever its size
};

// Painted extents in path units; stroked glyphs include their half stroke and caps.
const std::vector<IconCase>& iconCases()
{
    // The list is built on the first call and keeps its order, so indexes and references into it
    // stay valid for the whole run. Mind the two rectangle forms: two QPointF are opposite
    // corners, while four numbers are x, y, width and height. The counter bullet's (5, 5, 20, 20)
    // therefore ends at (25, 25).
    static const std::vector<IconCase> cases = {
        {"capture_region", {1200, 1200}, QRectF(QPointF(31.6, 31.6), QPointF(1168.4, 1168.4))},
        {"capture_window", {1200, 1200}, QRectF(QPointF(0, 60), QPointF(1200, 1140))},
        {"capture_screen", {1200, 1200}, QRectF(QPointF(143.9, 213.5), QPointF(1056.1, 986.5))},
        {"capture_scrolling", {1200, 1200}, QRectF(QPointF(366.7, 58.7), QPointF(833.3, 1141.4))},
        {"capture_ocr", {1200, 1200}, QRectF(QPointF(120, 120), QPointF(1080, 1080))},
        {"capture_qr", {1200, 1200}, QRectF(QPointF(120, 120), QPointF(1080, 1080))},
        {"capture_delayed", {1200, 1200}, QRectF(QPointF(29.4, 32.1), QPointF(1169.8, 1167.6))},
        {"panel_folder", {1200, 1200}, QRectF(QPointF(120, 240), QPointF(1140, 960))},
        {"panel_settings", {1200, 1200}, QRectF(QPointF(66.6, 66.6), QPointF(1133.4, 1133.4))},
        {"check", {8, 9}, QRectF(QPointF(0.156, 0.846), QPointF(7.573, 8.082))},
        {"color", {12, 12}, QRectF(0, 0, 12, 12)},
        {"color_config", {15, 14}, QRectF(QPointF(0.664, 0.788), QPointF(14.664, 13.543))},
        {"eyedropper", {19, 18}, QRectF(0, 0, 19, 18)},
        {"counter_bullet", {30, 30}, QRectF(5, 5, 20, 20)},
        {"counter_size", {8, 8}, QRectF(0, 0, 8, 8)},
        {"crop", {30, 21}, QRectF(QPointF(0, 0.5), QPointF(30, 20.5))},
        {"ellipse", {24, 24}, QRectF(QPointF(4, 6), QPointF(20, 18))},
        {"line", {24, 24}, QRectF(QPointF(4.29, 4.29), QPointF(19.71, 19.71))},
        {"rectangle", {24, 24}, QRectF(QPointF(4, 5), QPointF(20, 19))},
        {"spotlight", {30, 21}, QRectF(0, 0, 30, 20)},
        {"text", {24, 24}, QRectF(QPointF(5.6, 4), QPointF(18.4, 20))},
        {"pen", {24, 24}, QRectF(QPointF(4.29, 4.29), QPointF(19.71, 19.71))},
        {"highlight", {24, 24}, QRectF(QPointF(3, 3), QPointF(21, 19))},
        {"redact", {30, 21}, QRectF(QPointF(0, 0.5), QPointF(30, 20.5))},
        {"share", {14, 17}, QRectF(0, 0, 14, 17)},
        {"copy", {17, 17}, QRectF(QPointF(0, 0), QPointF(16.6667, 16.6667))},
        {"drag", {11, 17}, QRectF(QPointF(0, 0), QPointF(10.3018, 16.2432))},
        {"pin", {20, 20}, QRectF(0, 0, 20, 20)},
        {"trash", {1200, 1200}, QRectF(QPointF(154.8, 31.2), QPointF(1044, 1168.8))},
        {"edit", {1200, 1200}, QRectF(QPointF(79.3, 79.28), QPointF(1120.67, 1120.7))},
        {"save", {1200, 1200}, QRectF(QPointF(86.4, 60), QPointF(1113.6, 1140))},
        {"align_left", {10, 7}, QRectF(0, 0, 10, 7), true},
        {"align_center", {10, 7}, QRectF(0, 0, 10, 7), true},
        {"align_right", {10, 7}, QRectF(0, 0, 10, 7), true},
        {"bold", {8, 10}, QRectF(QPointF(0.239, 0.192), QPointF(7.104, 9.192)), true},
        {"italic", {7, 10}, QRectF(QPointF(0.54, 0.192), QPointF(6.373, 9.192)), true},
        {"underline", {7, 10}, QRectF(QPointF(0.55, 0.192), QPointF(6.353, 9.192)), true},
        {"strikethrough", {11, 10}, QRectF(QPointF(0.808, 0.192), QPointF(10.285, 9.192)), true},
        {"stroke_width", {10, 9}, QRectF(QPointF(0, 0.515), QPointF(10, 8.515))},
        {"pressure", {17, 21}, QRectF(QPointF(0, 0.09), QPointF(16.49, 20.81))},
        {"shadow", {12, 12}, QRectF(0, 0, 12, 12)},
        {"font_size", {13, 10}, QRectF(QPointF(0.212, 0.015), QPointF(12.601, 9.015))},
        {"font_selection", {9, 12}, QRectF(QPointF(0.169, 0.015), QPointF(8.754, 11.015))},
        {"chrome_apple", {6, 8}, QRectF(QPointF(0, 0), QPointF(6.001, 7.999))},
        {"chrome_windows", {8, 8}, QRectF(0, 0, 8, 8)},
        {"warning", {16, 16}, QRectF(QPointF(0, 0), QPointF(15.764, 14.116))},
        {"external_link", {1200, 1200}, QRectF(QPointF(30, 30), QPointF(1170, 1172.4))},
        {"quillmark", {2048, 2048}, QRectF(QPointF(55.4, 55.4), QPointF(1992.6, 1992.6))},
        {"quillora_wordmark", {53, 11}, QRectF(QPointF(0, 0), QPointF(52.44, 10.44))},
        {"quillora_logo_wordmark", {69, 13}, QRectF(QPointF(0, 0), QPointF(68.93, 12.49))},
        {"bramblecove_wordmark", {97, 38}, QRectF(QPointF(0, 0), QPointF(96.62, 37.25))},
        {"info", {16, 16}, QRectF(QPointF(0.8, 0.8), QPointF(15.2, 15.2))},
        {"arrow", {24, 24}, QRectF(QPointF(4, 4), QPointF(20, 20))},
        {"down_caret", {8, 6}, QRectF(QPointF(0.25, 1.25), QPointF(7.75, 5.75))},
        {"lock", {12, 14}, QRectF(QPointF(1.25, 0.75), QPointF(10.75, 13.75))},
        // the raised shackle's apex lies on the top edge: its stroke reaches past it, unclipped
        {"unlock", {12, 14}, QRectF(QPointF(1.25, -0.75), QPointF(10.75, 13.75))},
        // the fillet tapers to nothing at its two tips
        {"panel_convex_corner", {7, 6}, QRectF(QPointF(0.35, 0), QPointF(7, 5.7))},
        {"scrub", {30, 20}, QRectF(0, 0, 30, 20)},
        {"sticky_note", {24, 24}, QRectF(4, 4, 16, 16)},
        // the 28 x 20 picture reaches 2 units past the box's sides, unclipped
        {"media", {24, 24}, QRectF(QPointF(-2, 2), QPointF(26, 22))},
        {"image_broken", {24, 24}, QRectF(QPointF(2.25, 2.25), QPointF(21.75, 21.75))},
        {"media_frames", {1200, 1200}, QRectF(0, 0, 1200, 1200)},
        // the shaft's round caps reach past the grid: the drawing is not clipped
        {"up_right_arrow", {9, 9}, QRectF(QPointF(0.3, 0.3), QPointF(9.7, 9.7))},
        {"arrow_size", {12, 12}, QRectF(0, 0, 12, 12)},
        {"fill_color", {12, 12}, QRectF(0, 0, 12, 12)},
        {"drop", {7, 10}, QRectF(0, 0, 7, 10)},
        {"rounded_corners", {11, 11}, QRectF(QPointF(0.5, 0.754), QPointF(10.5, 10.254))},
        {"dim_w", {10, 6}, QRectF(QPointF(0, 0), QPointF(9.44, 5.28))},
        {"dim_h", {6, 8}, QRectF(QPointF(0, 0), QPointF(5.48, 7.25))},
        {"constraint", {1200, 1200}, QRectF(QPointF(180, 180), QPointF(1020, 1020))},
        {"chrome_none", {10, 10}, QRectF(0, 0, 10, 10)},
        {"cursor", {24, 24}, QRectF(QPointF(6, 1), QPointF(20, 23))},
        {"blur", {30, 21}, QRectF(QPointF(0, 0.5), QPointF(30, 20.5))},
        {"bg_none", {10, 10}, QRectF(0, 0, 10, 10)},
        {"bg_solid", {10, 10}, QRectF(QPointF(0.5, 0.5), QPointF(9.5, 9.5))},
        {"bg_gradient", {10, 10}, QRectF(QPointF(0.5, 0.5), QPointF(9.5, 9.5))},
        {"bg_image", {10, 10}, QRectF(0, 0, 10, 10)},
        {"close", {10, 10}, QRectF(QPointF(1.25, 1.25), QPointF(8.75, 8.75))},
        {"plus", {10, 10}, QRectF(QPointF(1.25, 1.25), QPointF(8.75, 8.75))},
        {"minus", {10, 10}, QRectF(QPointF(1.25, 4.25), QPointF(8.75, 5.75))},
        {"history_arrow", {7, 7}, QRectF(0, 0, 6.5, 6.5)},
        {"success", {16, 16}, QRectF(QPointF(0.8, 0.8), QPointF(15.2, 15.2))},
        {"error", {16, 16}, QRectF(QPointF(0.8, 0.8), QPointF(15.2, 15.2))},
        {"warning_fill", {1200, 1200}, QRectF(QPointF(30.15, 100.5), QPointF(1170.01, 1099.22))},
        {"windows_key", {16, 16}, QRectF(1, 1, 14, 14)},
        {"store_apple", {13, 16}, QRectF(QPointF(0, 0), QPointF(12.69, 15.6))},
        {"store_windows", {13, 13}, QRectF(QPointF(0, 0), QPointF(12.05, 12.05))},
        {"play", {9, 10}, QRectF(QPointF(0, 0), QPointF(8.82, 9.9))},
        {"pause", {10, 11}, QRectF(QPointF(0, 0), QPointF(9.17, 11))},
        {"add_image", {28, 21}, QRectF(QPointF(0, 0.5), QPointF(28, 20.5))},
        {"bulleted_list", {11, 12}, QRectF(QPointF(0, 0.485), QPointF(10.7249, 11.4851))},
        {"permissions/checkmark", {1200, 1200}, QRectF(QPointF(175.92, 175.74), QPointF(1023.61, 1024.18))},
        {"permissions/recording", {1200, 1200}, QRectF(QPointF(32.16, 32.16), QPointF(1167.84, 1167.84))},
        {"permissions/accessibility", {1200, 1200}, QRectF(QPointF(39.47, 39.47), QPointF(1160.53, 1160.53))},
        {"permissions/quicklook", {1200, 1200}, QRectF(QPointF(37.8, 42.3), QPointF(1161.6, 1165.2))},
        {"social_x", {24, 24}, QRectF(QPointF(0.26, 0), QPointF(22.98, 24))},
        {"social_instagram", {24, 24}, QRectF(0, 0, 24, 24)},
        {"social_threads", {24, 24}, QRectF(QPointF(1.47, 0), QPointF(22.53, 24))},
        {"social_facebook", {24, 24}, QRectF(0, 0, 24, 24)},
        {"social_linkedin", {56.693, 56.693}, QRectF(QPointF(3.49, 4.67), QPointF(52.92, 54.41))},
    };
    return cases;
}

// One point to look at in one icon. Probes are tied to the table by name alone, and a name that
// equals no row's name is simply not looked at, so the spelling has to match exactly, with any
// subfolder in front.
struct Probe
{
    const char* icon;
    QPointF at; // path units
    bool painted;
};

// Points that must be painted or stay open: holes, gaps and the parts around them.
const std::vector<Probe>& probes()
{
    // These run in the 64-pixel renderings only. A point should lie well inside a shape or a gap,
    // since it is judged by a single pixel. Some points lie outside the drawing on purpose: the
    // spotlight's (15, 20.6) is below its extent, which ends at 20, but still inside its 21-unit
    // grid.
    static const std::vector<Probe> list = {
        {"capture_region", {600, 652.7}, true},
        {"capture_region", {600, 466.8}, false},
        {"capture_region", {250, 900}, true},
        {"capture_region", {100, 600}, false},
        {"capture_region", {60, 150}, true},
        {"capture_window", {260, 160}, false},
        {"capture_window", {600, 160}, true},
        {"capture_window", {600, 700}, false},
        {"capture_window", {20, 700}, true},
        {"capture_screen", {400, 500}, false},
        {"capture_screen", {160, 500}, true},
        {"capture_screen", {600, 760}, true},
        {"capture_screen", {600, 950}, true},
        {"capture_screen", {897, 606}, true},
        {"capture_scrolling", {600, 436}, true},
        {"capture_scrolling", {480, 700}, false},
        {"capture_scrolling", {600, 573}, true},
        {"capture_scrolling", {600, 165}, false},
        {"capture_scrolling", {600, 1035}, false},
        {"capture_scrolling", {389, 600}, true},
        {"capture_ocr", {600, 600}, true},
        {"capture_ocr", {600, 400}, false},
        {"capture_ocr", {144, 200}, true},
        {"capture_qr", {285, 285}, true},
        {"capture_qr", {140, 285}, true},
        {"capture_qr", {190, 285}, false},
        {"capture_qr", {573, 573}, true},
        {"capture_qr", {650, 650}, false},
        {"capture_delayed", {600, 450}, true},
        {"capture_delayed", {238, 238}, true},
        {"capture_delayed", {689, 1104}, true},
        {"capture_delayed", {600, 800}, false},
        {"panel_folder", {600, 630}, false},
        {"panel_folder", {160, 630}, true},
        {"panel_folder", {300, 270}, true},
        {"panel_folder", {530, 270}, false},
        {"panel_settings", {600, 600}, false},
        {"panel_settings", {600, 300}, true},
        {"panel_settings", {1100, 600}, true},
        {"panel_settings", {1050, 960}, false},
        {"check", {5.0, 4.4}, true},
        {"check", {2, 2}, false},
        {"color", {6, 6}, true},
        {"color_config", {7.5, 4.6}, false},
        {"color_config", {5.164, 12.043}, true},
        {"color_config", {12, 12.043}, true},
        {"color_config", {6.7, 1.5}, true},
        {"counter_bullet", {15.55, 15.5}, false},
        {"counter_bullet", {10, 15}, true},
        {"counter_bullet", {2, 2}, false},
        {"counter_size", {4, 4}, false},
        {"counter_size", {1, 4}, true},
        {"counter_size", {6.5, 6.5}, true},
        {"crop", {15, 10}, true},
        {"crop", {11.57, 10}, false},
        {"crop", {9.2, 6.5}, false},
        {"crop", {25, 10}, true},
        {"ellipse", {12, 12}, false},
        {"ellipse", {19, 12}, true},
        {"line", {12, 12}, true},
        {"line", {6, 6}, false},
        {"rectangle", {12, 12}, false},
        {"rectangle", {12, 6}, true},
        {"rectangle", {19.3, 18.3}, true},
        {"spotlight", {11, 12}, false},
        {"spotlight", {25, 10}, true},
        {"spotlight", {15, 20.6}, false},
        {"text", {12, 12}, true},
        {"text", {7, 12}, false},
        {"text", {7, 5}, true},
        {"pen", {12, 12}, true},
        {"pen", {6, 6}, false},
        {"highlight", {11, 11}, false},
        {"highlight", {9, 9}, true},
        {"share", {7, 2}, true},
        {"share", {7, 12.7}, false},
        {"share", {0.75, 12}, true},
        {"share", {7, 16.25}, true},
        {"copy", {10, 10}, false},
        {"copy", {4.2, 10}, true},
        {"copy", {0.8, 8}, true},
        {"copy", {2.5, 2.5}, false},
        {"drag", {2, 2}, true},
        {"drag", {5, 5}, false},
        {"pin", {12, 8}, true},
        {"pin", {2, 2}, false},
        {"pin", {18, 18}, false},
        {"trash", {600, 250}, true},
        {"trash", {600, 155}, false},
        {"trash", {600, 344}, false},
        {"trash", {600, 700}, false},
        {"trash", {520, 700}, true},
        {"trash", {600, 70}, true},
        {"edit", {600, 600}, true},
        {"edit", {887.7, 312.3}, false},
        {"edit", {986.6, 213.4}, true},
        {"edit", {300, 300}, false},
        {"save", {300, 800}, false},
        {"save", {150, 800}, true},
        {"save", {500, 300}, false},
        {"save", {720, 300}, true},
        {"save", {600, 85}, true},
        {"save", {1100, 80}, false},
        {"align_left", {5, 0.5}, true},
        {"align_left", {7, 3.5}, false},
        {"align_left", {5, 2}, false},
        {"align_left", {7.5, 6.5}, true},
        {"align_center", {1.5, 3.5}, false},
        {"align_center", {8.5, 3.5}, false},
        {"align_center", {0.5, 6.5}, false},
        {"align_center", {5, 6.5}, true},
        {"align_right", {3, 3.5}, false},
        {"align_right", {9.5, 3.5}, true},
        {"align_right", {1.5, 6.5}, false},
        {"bold", {1, 5}, true},
        {"bold", {3, 2.7}, false},
        {"bold", {3.5, 6.5}, false},
        {"bold", {6.5, 7}, true},
        {"italic", {3.3, 5}, true},
        {"italic", {1, 5}, false},
        {"underline", {1.2, 3}, true},
        {"underline", {3.4, 3}, false},
        {"underline", {3.4, 8.8}, true},
        {"underline", {3.4, 5}, false},
        {"strikethrough", {1.5, 4.7}, true},
        {"strikethrough", {9.5, 4.7}, true},
        {"strikethrough", {5.5, 2.5}, false},
        {"strikethrough", {5.4, 0.6}, true},
        {"stroke_width", {5, 1}, true},
        {"stroke_width", {5, 2}, false},
        {"stroke_width", {5, 7}, true},
        {"shadow", {4, 4}, true},
        {"shadow", {10.5, 10.5}, true},
        {"shadow", {10.5, 1}, false},
        {"shadow", {1, 10.5}, false},
        {"font_size", {12.2, 8}, true},
        {"font_size", {8.5, 8}, false},
        {"font_size", {0.5, 8.5}, true},
        {"font_selection", {7.6, 6}, true},
        {"font_selection", {4.9, 9}, false},
        {"font_selection", {0.7, 10}, true},
        {"font_selection", {0.7, 3}, false},
        {"chrome_apple", {2, 5}, true},
        {"chrome_apple", {5.6, 4.3}, false},
        {"chrome_apple", {3.8, 0.8}, true},
        {"chrome_apple", {1, 1}, false},
        {"chrome_windows", {2, 2}, true},
        {"chrome_windows", {4, 4}, false},
        {"chrome_windows", {6, 6}, true},
        {"warning", {7.9, 7}, true},
        {"warning", {6, 10}, false},
        {"warning", {7.9, 13.4}, true},
        {"warning", {7.9, 12.3}, false},
        {"external_link", {1108.8, 91.2}, true},
        {"external_link", {900, 91.2}, true},
        {"external_link", {91.8, 700}, true},
        {"external_link", {300, 700}, false},
        {"external_link", {900, 450}, false},
        {"quillmark", {1024, 140}, true},
        {"quillmark", {700, 400}, false},
        {"quillmark", {1024, 1200}, true},
        {"quillmark", {1024, 1000}, false},
        {"quillmark", {1024, 1600}, false},
        {"quillora_logo_wordmark", {6.23, 0.5}, true},
        {"quillora_logo_wordmark", {6.23, 1.8}, false},
        {"quillora_logo_wordmark", {6.23, 7.5}, true},
        {"quillora_logo_wordmark", {14.5, 6}, false},
        {"drop", {3.5, 7}, true},
        {"drop", {1, 1}, false},
        {"rounded_corners", {1, 3}, true},
        {"rounded_corners", {1, 5.5}, false},
        {"rounded_corners", {5.5, 5.5}, false},
        {"dim_w", {1, 2}, true},
        {"dim_w", {2.97, 1.5}, false},
        {"dim_h", {1, 4}, true},
        {"dim_h", {2.8, 5.5}, false},
        {"constraint", {600, 600}, false},
        {"constraint", {200, 600}, true},
        {"constraint", {840, 840}, true},
        {"constraint", {700, 700}, false},
        {"chrome_none", {5, 5}, true},
        {"chrome_none", {3, 5}, false},
        {"cursor", {13, 8.25}, true},
        {"cursor", {12, 12}, false},
        {"bg_none", {5, 5}, true},
        {"bg_none", {3, 5}, false},
        {"bg_solid", {5, 5}, true},
        {"bg_gradient", {5, 2}, true},
        {"bg_image", {3, 3}, true},
        {"bg_image", {5, 2}, false},
        {"bg_image", {7, 6}, true},
        {"close", {5, 5}, true},
        {"close", {5, 2}, false},
        {"plus", {5, 5}, true},
        {"plus", {2.5, 2.5}, false},
        {"minus", {5, 5}, true},
        {"minus", {5, 2.5}, false},
        {"history_arrow", {3.25, 3.25}, true},
        {"history_arrow", {3.25, 0.25}, true},
        {"history_arrow", {2, 3.25}, false},
        {"history_arrow", {0.43, 2.2}, false},
        {"history_arrow", {0.7, 1.2}, true},
        {"success", {10, 7}, true},
        {"success", {8, 4}, false},
        {"error", {8, 8}, true},
        {"error", {8, 4}, false},
        {"warning_fill", {600, 300}, true},
        {"warning_fill", {600, 600}, false},
        {"warning_fill", {600, 903}, false},
        {"warning_fill", {400, 900}, true},
        {"windows_key", {4, 4}, true},
        {"windows_key", {8, 8}, false},
        {"store_windows", {3, 3}, true},
        {"store_windows", {6.02, 3}, false},
        {"store_apple", {5, 9}, true},
        {"store_apple", {11.6, 8.3}, false},
        {"store_apple", {7.9, 1.8}, true},
        {"store_apple", {6.5, 3.95}, false},
        {"play", {4, 5}, true},
        {"pause", {4.6, 5.5}, false},
        {"pause", {1.8, 5.5}, true},
        {"add_image", {22, 6.5}, false},
        {"add_image", {14, 14}, true},
        {"add_image", {12.6, 5.4}, false},
        {"bulleted_list", {1.6, 2}, true},
        {"bulleted_list", {3.7, 2}, false},
        {"bulleted_list", {7, 6}, true},
        {"bulleted_list", {7, 4}, false},
        {"permissions/checkmark", {600, 300}, true},
        {"permissions/checkmark", {452, 692}, false},
        {"permissions/recording", {600, 600}, true},
        {"permissions/recording", {600, 230}, false},
        {"permissions/recording", {600, 90}, true},
        {"permissions/accessibility", {600, 234}, true},
        {"permissions/accessibility", {600, 100}, true},
        {"permissions/accessibility", {400, 600}, false},
        {"permissions/accessibility", {400, 381}, true},
        {"permissions/quicklook", {755, 449}, false},
        {"permissions/quicklook", {755, 100}, true},
        {"permissions/quicklook", {200, 1000}, true},
        {"permissions/quicklook", {200, 300}, false},
        {"social_linkedin", {28, 10}, true},
        {"social_linkedin", {14.1, 16.1}, false},
        {"social_linkedin", {26, 35}, false},
        {"info", {8, 8}, true},
        {"info", {8, 6.3}, false},
        {"down_caret", {4, 4.5}, true},
        {"down_caret", {4, 2}, false},
        // stroked bodies: their insides stay open
        {"unlock", {6, 10}, false},
        {"unlock", {2, 10}, true},
        {"unlock", {6, 0.2}, true},
        {"unlock", {4, 4.6}, false},
        {"lock", {6, 10}, false},
        {"lock", {10, 10}, true},
        {"lock", {6, 1.6}, true},
        {"lock", {4, 5}, true},
        {"panel_convex_corner", {6.5, 0.5}, true},
        {"panel_convex_corner", {1, 5}, false},
        // a filled note whose bottom-right corner square is notched: the fold cancels the note
        {"sticky_note", {10, 10}, true},
        {"sticky_note", {19, 12}, true},
        {"sticky_note", {12, 19}, true},
        {"sticky_note", {15, 15}, false},
        {"sticky_note", {18, 18}, false},
        // a solid frame with the ridge line and the sun cut out of it
        {"media", {12, 5}, true},
        {"media", {20, 8}, false},
        {"media", {6.4, 11.4}, false},
        {"media", {12, 17}, true},
        {"image_broken", {12, 12}, true},
        {"image_broken", {6, 8}, false},
        {"image_broken", {17, 7}, true},
        // the film strip: the playhead alone above and below the band, a sprocket hole in the band
        {"scrub", {16.1, 1}, true},
        {"scrub", {1.6, 2.5}, false},
        {"scrub", {0.55, 6.1}, true},
        {"scrub", {16.1, 19}, true},
        {"scrub", {5, 18.5}, false},
        {"up_right_arrow", {5, 5}, true},
        {"up_right_arrow", {2, 2}, false},
        {"arrow", {12, 12}, true},
        {"arrow", {6, 6}, false},
    };
    return list;
}

// The colours of one mode as read from the theme object. The background fills the window and is
// what each pixel is compared with; the foreground is handed to the icons as their colour.
struct Theme
{
    QString mode;
    QColor background;
    QColor foreground;
};

// Adds up the distances of red, green and blue and ignores alpha. The limit keeps faint
// antialiased fringes from counting as paint: 15 levels off in all three channels gives 45 and
// still passes as background, 16 levels give 48 and count as painted.
bool differs(QRgb pixel, const QColor& background)
{
    return qAbs(qRed(pixel) - background.red()) + qAbs(qGreen(pixel) - background.green())
               + qAbs(qBlue(pixel) - background.blue())
           > 45;
}

// What render() hands back. A null image means that an icon did not load or that the window was
// not exposed in time, so callers check it before they touch the boxes. Item coordinates serve
// directly as pixel coordinates, which holds at a device pixel ratio of 1.
struct Sheet
{
    QImage image;
    QList<QRect> boxes; // one per icon case, in the image's pixels
    // The icon height plus the margin above and below it. The image is a whole number of such rows
    // high, and the contact sheet relies on that when it cuts the image into strips.
    int rowHeight = 0;
};

} // namespace

// Qt Test calls the private slots in the order of declaration, between initTestCase() and
// cleanupTestCase(), and runs a slot once for each row of its _data() partner. All of them share
// one engine and one theme object. The mode set by useTheme() stays in force for later tests, so a
// test that depends on theme colours sets the mode itself before it creates icons, and the others
// pass explicit colours and a black window.
class TestIcons : public QObject
{
    Q_OBJECT

    std::unique_ptr<QQmlEngine> m_engine;
    // Obtained from the engine and not owned here. It must not be used once m_engine has been
    // reset.
    QObject* m_theme = nullptr;

    // Switches the shared theme and returns the colours that hold after the switch. This changes
    // state for the whole test object and does not put the former mode back.
    Theme useTheme(const QString& mode)
    {
        // The argument is passed as a QVariant because the meta-object system sees an untyped
        // parameter of a QML function as one, and invokeMethod looks a method up by its argument
        // types. A plain QString argument would not match such a function.
        QMetaObject::invokeMethod(m_theme, "setThemeMode", Q_ARG(QVariant, mode));
        // The colours object is fetched anew on each call, after the mode has changed. Fetched
        // before the switch, it could describe the previous mode.
        QObject* colors = m_theme->property("colors").value<QObject*>();
        return {mode, colors->property("background").value<QColor>(), colors->property("foreground").value<QColor>()};
    }

    // Creates one icon in the given colour; the caller owns the result. On failure it writes the
    // component's errors to the log and returns null, so each caller has to check. The object may
    // outlive the local component but not the engine.
    std::unique_ptr<QObject> createIcon(const QString& name, const QColor& color)
    {
        QQmlComponent component(m_engine.get(), QUrl(IconBase + name + QStringLiteral(".qml")));
        // A qrc URL is loaded synchronously, so the component can create its object at once
        // without waiting for a status change. Passing the colour as an initial property means
        // that the icon never exists with its default colour in between.
        std::unique_ptr<QObject> icon(component.createWithInitialProperties({{QStringLiteral("color"), color}}));
        if (!icon)
            qWarning().noquote() << name << component.errorString();
        return icon;
    }

    // All icons of the table in rows, each in a box `height` pixels high and as wide as its
    // natural aspect, in the theme's colours.
    Sheet render(int height, const Theme& theme)
    {
        // The extent test scans 9 pixels around each box, so this margin must not drop below 9, or
        // the scan would leave the image at its edges. Neighbouring boxes are 20 pixels apart. A
        // scan therefore stops 11 pixels short of the next box, which leaves room for drawings
        // that reach out: the media icon goes 2 of 24 units past its sides, about 5 pixels at
        // height 64.
        const int margin = 10;
        const int rowWidth = 1800;
        // Declared before the list of icons, so on every way out of the function the icons are
        // deleted first, while the window that shows them still exists.
        QQuickWindow window;
        window.setColor(theme.background);
        // setParentItem() below sets only the visual parent and does not hand over ownership.
        // Without this list each icon would be deleted at the end of its loop pass and be gone
        // before the window is grabbed.
        std::vector<std::unique_ptr<QObject>> icons;
        Sheet sheet;
        sheet.rowHeight = height + 2 * margin;
        int x = 0, y = 0, widest = 0;
        for (const IconCase& c : iconCases()) {
            auto icon = createIcon(QString::fromLatin1(c.name), theme.foreground);
            if (!icon)
                return {};
            auto* item = qobject_cast<QQuickItem*>(icon.get());
            // Rounding to whole pixels makes the horizontal scale differ slightly from the
            // vertical one. The crop icon, 30 x 21, gets 34 pixels at height 24 instead of 34.29.
            // The tests therefore work out both scales from the box and do not reuse the height.
            const int width = qRound(height * c.grid.width() / c.grid.height());
            // Starts a new row when the next cell would pass the limit. At height 24 a square icon
            // takes 44 pixels, so 40 of them fill 1760 and the next one wraps at 1804. The test
            // for x > 0 lets a cell wider than the limit stand alone in a row and not leave an
            // empty row above it. The comma keeps both assignments under the if.
            if (x > 0 && x + width + 2 * margin > rowWidth)
                x = 0, y += sheet.rowHeight;
            const QRect box(x + margin, y + margin, width, height);
            x += width + 2 * margin;
            // The last row may be shorter than the others, so the window's width comes from the
            // widest row and not from the final x.
            widest = qMax(widest, x);
            item->setParentItem(window.contentItem());
            item->setPosition(box.topLeft());
            item->setSize(box.size());
            sheet.boxes.append(box);
            icons.push_back(std::move(icon));
        }
        // The size is known only after the layout, when y is the top of the last row. Adding one
        // row height completes that row and makes the total a multiple of the row height.
        window.resize(widest, y + sheet.rowHeight);
        window.show();
        // The window is grabbed only once it is on screen. If that has not happened after 30
        // seconds, the empty sheet tells the caller.
        if (!QTest::qWaitForWindowExposed(&window, 30000))
            return {};
        // Converting to a format without alpha gives the tests plain RGB values to compare,
        // whatever format the grab came in.
        sheet.image = window.grabWindow().convertToFormat(QImage::Format_RGB32);
        return sheet;
    }

private slots:
    void initTestCase()
    {
        prepareInterfaceModule();
        m_engine = std::make_unique<QQmlEngine>();
        // The singleton is looked up by module and type name, and the result is null if the module
        // cannot supply it. The check then fails initTestCase(), and Qt Test runs none of the test
        // functions, which would all have needed a working module.
        m_theme = m_engine->singletonInstance<QObject*>("com.bramblecove.components", "Theme");
        QVERIFY(m_theme);
    }

    void cleanupTestCase() { m_engine.reset(); }

    // Each icon paints inside its box, reaches the extent of its drawing and keeps its holes
    // open, at a small and a large size, in the dark and the light theme.
    void iconsDrawInsideTheirBoxes_data()
    {
        // The column names must equal the variable names in the QFETCH lines of the test. Each row
        // renders the whole table afresh. The rows at 24 check presence and extent only, and those
        // at 64 also check the probes.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("height");
        QTest::newRow("dark 24") << QStringLiteral("dark") << 24;
        QTest::newRow("dark 64") << QStringLiteral("dark") << 64;
        QTest::newRow("light 24") << QStringLiteral("light") << 24;
        QTest::newRow("light 64") << QStringLiteral("light") << 64;
    }
    // For each icon, the smallest rectangle around all pixels that differ from the background is
    // compared with the extent from the table. Faults are collected as text and reported together
    // at the end, so one run shows every icon that is off and not just the first.
    void iconsDrawInsideTheirBoxes()
    {
        QFETCH(QString, mode);
        QFETCH(int, height);
        const Theme theme = useTheme(mode);
        const Sheet sheet = render(height, theme);
        // render() fails as a whole if a single icon does not load. The reason is then in the log,
        // written by createIcon().
        QVERIFY(!sheet.image.isNull());
        QStringList faults;
        for (int i = 0; i < sheet.boxes.size(); ++i) {
            const IconCase& c = iconCases()[size_t(i)];
            const QRect box = sheet.boxes[i];
            // Looks beyond the box to find paint that leaves it. The 9 pixels have to stay below
            // the margin used in render().
            const QRect around = box.adjusted(-9, -9, 9, 9);
            const QString name = QString::fromLatin1(c.name);
            // an unscaled glyph keeps its design size in the box's top-left corner
            const QSizeF drawnAt = c.unscaled ? c.grid : QSizeF(box.size());
            // An ordinary icon is scaled from its grid to its box. For an unscaled one both
            // factors come to 1: align_left at height 64 has a box of 91 x 64 pixels, but is
            // expected as 10 x 7 pixels in its corner.
            const double sx = drawnAt.width() / c.grid.width(), sy = drawnAt.height() / c.grid.height();
            // The table's extent in image pixels. For capture_screen at height 24 the factor is
            // 0.02, so its left edge at 143.9 is expected 2.9 pixels into the box and its right
            // edge at 1056.1 is expected at 21.1.
            const QRectF expected(box.left() + c.painted.left() * sx, box.top() + c.painted.top() * sy,
                                  c.painted.width() * sx, c.painted.height() * sy);
            // a drawing may only reach past its box where its table says it does
            const QRectF reach = QRectF(box).united(expected).adjusted(-1, -1, 1, 1);
            // The starting values are such that the first painted pixel replaces all four. If no
            // pixel is painted they stay meaningless, but a count of 0 is below the limit tested
            // after the loops, so they are not used then.
            int minX = INT_MAX, minY = INT_MAX, maxX = -1, maxY = -1, count = 0;
            bool outside = false;
            for (int y = around.top(); y <= around.bottom(); ++y) {
                for (int x = around.left(); x <= around.right(); ++x) {
                    if (!differs(sheet.image.pixel(x, y), theme.background))
                        continue;
                    // The extra pixel in `reach` allows for antialiased edges. For a box that
                    // starts at 10 and is 24 wide, with a drawing that stays inside it, columns 9
                    // to 35 pass, while paint in column 8 or 36 counts as outside.
                    if (!reach.contains(x, y))
                        outside = true;
                    minX = qMin(minX, x), maxX = qMax(maxX, x), minY = qMin(minY, y), maxY = qMax(maxY, y);
                    ++count;
                }
            }
            // At least a fortieth of the drawn area must be painted. For a 24 x 24 box that is
            // 14.4, so 15 pixels are enough. An unscaled glyph is measured by its design size,
            // since it fills only a corner of its box. The remaining checks are skipped, because
            // the extent of a few stray pixels would only add misleading faults.
            if (count < drawnAt.width() * drawnAt.height() / 40) {
                faults << name + QStringLiteral(": nearly empty (%1 pixels)").arg(count);
                continue;
            }
            if (outside)
                faults << name + QStringLiteral(": paints outside its box");
            // The slack per side, in pixels, grows a little with the size: 2.22 at height 24 and
            // 3.42 at height 64.
            const double tolerance = 1.5 + 0.03 * height;
            // maxX and maxY are the last painted pixels, while a rectangle's edge lies behind the
            // last pixel. Columns 10 to 33 cover the span from 10 to 34, hence the added 1.
            // Without it, right and bottom would be judged one pixel short.
            const QRectF drawn(minX, minY, maxX + 1 - minX, maxY + 1 - minY);
            if (qAbs(drawn.left() - expected.left()) > tolerance || qAbs(drawn.top() - expected.top()) > tolerance
                || qAbs(drawn.right() - expected.right()) > tolerance
                || qAbs(drawn.bottom() - expected.bottom()) > tolerance) {
                // The numbers are in pixels from the box's top-left corner, not in path units. To
                // compare them with the table, divide by the scale of that icon.
                faults << name
                              + QStringLiteral(": covers (%1, %2)-(%3, %4), expected (%5, %6)-(%7, %8)")
                                    .arg(drawn.left() - box.left())
                                    .arg(drawn.top() - box.top())
                                    .arg(drawn.right() - box.left())
                                    .arg(drawn.bottom() - box.top())
                                    .arg(expected.left() - box.left(), 0, 'f', 1)
                                    .arg(expected.top() - box.top(), 0, 'f', 1)
                                    .arg(expected.right() - box.left(), 0, 'f', 1)
                                    .arg(expected.bottom() - box.top(), 0, 'f', 1);
            }
            // At height 24 one pixel spans 50 units of a 1200-unit grid, too coarse to judge a
            // narrow gap by a single pixel. At 64 it spans 18.75 units.
            if (height < 64)
                continue;
            for (const Probe& probe : probes()) {
                if (qstrcmp(probe.icon, c.name) != 0)
                    continue;
                // Truncation picks the pixel that contains the point; rounding could step into the
                // next one. In capture_region at height 64, the point (600, 652.7) lies 32 and
                // 34.81 pixels into the box, so the pixel at offset (32, 34) is read.
                const QPoint at(int(box.left() + probe.at.x() * sx), int(box.top() + probe.at.y() * sy));
                if (differs(sheet.image.pixel(at), theme.background) != probe.painted) {
                    faults << name
                                  + QStringLiteral(": (%1, %2) should be %3")
                                        .arg(probe.at.x())
                                        .arg(probe.at.y())
                                        .arg(probe.painted ? QStringLiteral("painted") : QStringLiteral("open"));
                }
            }
        }
        // One check for the whole sheet, with one fault per line in its message.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The redaction mosaic takes its greys from the theme whatever colour its host gives it.
    void redactionGreysFollowTheTheme_data()
    {
        // `topRow` lists the greys of the mosaic's first row from left to right. The other rows
        // are derived from it in the test, and both icons are held to the same greys within a
        // mode.
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("topRow");
        for (const QString& icon : {QStringLiteral("redact"), QStringLiteral("blur")}) {
            QTest::newRow(qPrintable(icon + QStringLiteral(" dark")))
                << icon << QStringLiteral("dark")
                << QStringList{"#808080", "#cdcdcd", "#666666", "#4d4d4d", "#f3f3f3", "#a6a6a6"};
            QTest::newRow(qPrintable(icon + QStringLiteral(" light")))
                << icon << QStringLiteral("light")
                << QStringList{"#666666", "#b3b3b3", "#4c4c4c", "#333333", "#d9d9d9", "#8c8c8c"};
        }
    }
    // Draws the mosaic at twice its 30 x 21 grid, which makes each of its 6 x 4 cells 10 x 10
    // pixels, and reads one pixel near the middle of each cell.
    void redactionGreysFollowTheTheme()
    {
        QFETCH(QString, icon);
        QFETCH(QString, mode);
        QFETCH(QStringList, topRow);
        // The mode is set before the icon is created, so the greys come from the theme of this row
        // and not from what an earlier test left behind.
        useTheme(mode);
        QQuickWindow window;
        window.setColor(Qt::black);
        // Red is a colour that no grey can be mistaken for. If it reached the mosaic, red and blue
        // would differ and the check below would fail.
        auto created = createIcon(icon, QColor(Qt::red));
        QVERIFY(created);
        auto* item = qobject_cast<QQuickItem*>(created.get());
        item->setParentItem(window.contentItem());
        item->setSize(QSizeF(60, 42));
        window.resize(60, 42);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, 30000));
        const QImage image = window.grabWindow();
        for (int column = 0; column < 6; ++column) {
            const QColor expected(topRow[column]);
            // rows 1 and 3 run left to right, rows 2 and 4 right to left
            for (int row : {0, 1, 2, 3}) {
                // In the mirrored rows the grey of column 0 is looked for in cell 5, at x = 55,
                // and that of column 5 in cell 0, at x = 5.
                const int shown = row % 2 == 0 ? column : 5 - column;
                // The drawing starts half a unit down, which is 1 pixel here, so the first row of
                // cells covers y 1 to 11 and its middle is at 6, not at 5. Horizontally there is
                // no such offset.
                const QColor got = image.pixelColor(shown * 10 + 5, row * 10 + 6);
                // Red may be off by two levels, but red and blue must be equal, which rules out
                // any tint between the two.
                QVERIFY2(qAbs(got.red() - expected.red()) <= 2 && got.red() == got.blue(),
                         qPrintable(QStringLiteral("row %1 column %2: %3, expected %4")
                                        .arg(row + 1)
                                        .arg(shown + 1)
                                        .arg(got.name(), expected.name())));
            }
        }
        QCOMPARE(image.pixelColor(30, 0), QColor(Qt::black)); // the strip above stays empty
    }

    // The eyedropper's body takes `bodyOpacity` of the colour's alpha, its tube and bulb all of it.
    void eyedropperTwoTones_data()
    {
        // With the body at 0.0 the last row shows that the tube and bulb do not depend on the
        // body's opacity.
        QTest::addColumn<double>("alpha");
        QTest::addColumn<double>("bodyOpacity");
        QTest::newRow("opaque white") << 1.0 << 0.4;
        QTest::newRow("half alpha") << 0.5 << 0.4;
        QTest::newRow("details only") << 1.0 << 0.0;
    }
    void eyedropperTwoTones()
    {
        QFETCH(double, alpha);
        QFETCH(double, bodyOpacity);
        QQuickWindow window;
        window.setColor(Qt::black);
        auto icon = createIcon(QStringLiteral("eyedropper"), QColor::fromRgbF(1, 1, 1, alpha));
        QVERIFY(icon);
        // Set before the window is shown, so the grabbed frame already has it.
        icon->setProperty("bodyOpacity", bodyOpacity);
        auto* item = qobject_cast<QQuickItem*>(icon.get());
        item->setParentItem(window.contentItem());
        // Ten pixels per unit of the 19 x 18 grid. `level` below multiplies path units by the same
        // 10, so the two have to change together.
        item->setSize(QSizeF(190, 180));
        window.resize(190, 180);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, 30000));
        const QImage image = window.grabWindow();
        // White drawn over black makes the red channel equal to the opacity at that point, so one
        // channel is enough.
        const auto level = [&](double x, double y) { return image.pixelColor(int(x * 10), int(y * 10)).redF(); };
        // beside the tube only the body shows; the tube and the bulb are details
        // painted over the body
        const double body = alpha * bodyOpacity;
        // Ordinary source-over blending of the detail on top of the body. With alpha 0.5 and body
        // opacity 0.4 the body is 0.2 and the detail 0.5 + 0.2 x 0.5 = 0.6. With opaque white the
        // detail is 1.0, whatever lies below it.
        const double detail = alpha + body * (1 - alpha);
        QVERIFY2(qAbs(level(9.64, 11.29) - body) < 0.04, qPrintable(QString::number(level(9.64, 11.29))));
        QVERIFY2(qAbs(level(6.47, 11.87) - detail) < 0.04, qPrintable(QString::number(level(6.47, 11.87))));
        QVERIFY2(qAbs(level(14.56, 4.20) - detail) < 0.04, qPrintable(QString::number(level(14.56, 4.20))));
        // An open point of the drawing: the black window shows through with nothing painted on it,
        // so no tolerance is given.
        QCOMPARE(level(8.83, 14.10), 0.0);
    }

    // The broken-image glyph offers its own drawing, in its current colour, as an SVG image for
    // menus that take image URLs: 64 x 64 pixels of the 24-unit grid, the sun and the slash
    // where the drawn glyph has them.
    void brokenImageOffersItsDrawingAsAnImage_data()
    {
        // An invalid QColor stands for "do not set a colour", so the first row tests the icon's
        // own default. In the last row the alpha of 0x80 is expected in front of the red, as
        // #80336699.
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("stroke");
        QTest::newRow("default white") << QColor() << QStringLiteral("#ffffff");
        QTest::newRow("opaque") << QColor(0x33, 0x66, 0x99) << QStringLiteral("#336699");
        QTest::newRow("translucent, alpha first") << QColor(0x33, 0x66, 0x99, 0x80) << QStringLiteral("#80336699");
    }
    // Reads the icon's `nativeSource` as text, takes the data URL apart and only then renders the
    // SVG. No window is needed.
    void brokenImageOffersItsDrawingAsAnImage()
    {
        QFETCH(QColor, color);
        QFETCH(QString, stroke);
        // createIcon() is not used here, because it sets a colour each time and the default would
        // then go untested.
        QQmlComponent component(m_engine.get(), QUrl(IconBase + QStringLiteral("image_broken.qml")));
        std::unique_ptr<QObject> icon(component.create());
        QVERIFY2(icon, qPrintable(component.errorString()));
        if (color.isValid())
            icon->setProperty("color", color);
        // Fully encoded text keeps the percent escapes as they are in the URL. A prettier form
        // could decode some of them and blur the check below.
        const QString source = icon->property("nativeSource").toUrl().toString(QUrl::FullyEncoded);
        const QString prefix = QStringLiteral("data:image/svg+xml,");
        QVERIFY2(source.startsWith(prefix), qPrintable(source.left(40)));
        const QByteArray encoded = source.mid(prefix.size()).toLatin1();
        // A bare '#' would start the URL's fragment and cut the SVG off at its first colour value,
        // and '<' and a space are not valid in a URL, so all three have to be percent-encoded.
        QVERIFY2(!encoded.contains('#') && !encoded.contains('<') && !encoded.contains(' '), encoded.constData());
        const QByteArray svg = QByteArray::fromPercentEncoding(encoded);
        // Compared character by character, so a new attribute, another order or other spacing in
        // the icon's SVG text has to be repeated here.
        QVERIFY2(svg.startsWith(
                     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 24 24\">"),
                 svg.constData());
        // The path is read from the icon and not written out again here. This ties the SVG to the
        // drawn glyph, and a change to the drawing needs no change to this check.
        QVERIFY2(svg.contains("<path d=\"" + icon->property("pathData").toString().toUtf8()
                              + "\" fill=\"none\" stroke=\"" + stroke.toUtf8() + "\" stroke-width=\"1.5\""),
                 svg.constData());
        if (color.isValid() && color.alpha() < 255)
            return; // the alpha-first colour text is for menus that read it; Qt's SVG reader does not
        // Reading SVG needs Qt's SVG image plugin. If it is not available or rejects the text, the
        // image is null and the size check below fails.
        const QImage image = QImage::fromData(svg, "SVG").convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(image.size(), QSize(64, 64));
        const auto alphaAt = [&](double x, double y) {
            // The multiplication comes first and in floating point: 17 x 64 / 24 is 45.3, so
            // column 45 is read. Dividing 64 by 24 first would be an integer division, giving 2.
            return qAlpha(image.pixel(int(x * 64 / 24), int(y * 64 / 24)));
        };
        QCOMPARE(alphaAt(17, 7), 255);  // the sun
        QCOMPARE(alphaAt(12, 12), 255); // the slash
        QCOMPARE(alphaAt(9, 5), 0);     // inside the frame, above the horizon
    }

    // A second tone derived from `color` keeps its own alpha whatever the alpha of `color`: the
    // small letter of the font-size glyph at 0.6, the offset square of the shadow glyph at 0.35.
    void derivedTonesKeepTheirAlpha_data()
    {
        QTest::addColumn<QString>("icon");
        QTest::addColumn<double>("alpha");
        QTest::addColumn<QPointF>("fullTone");    // path units, painted in `color`
        QTest::addColumn<QPointF>("derivedTone"); // path units, painted in the derived tone only
        QTest::addColumn<double>("derivedAlpha");
        // The alphas below 1 are what tells the cases apart. If the derived tone were multiplied
        // by the colour's alpha, the font-size glyph at 0.5 would show 0.3 instead of 0.6. At 0.0
        // the full tone vanishes and the derived one must still be there.
        for (double alpha : {1.0, 0.5, 0.0}) {
            const QByteArray a = QByteArray::number(alpha);
            QTest::newRow(("font_size " + a).constData())
                << QStringLiteral("font_size") << alpha << QPointF(12.2, 8) << QPointF(0.5, 8.75) << 0.6;
            QTest::newRow(("shadow " + a).constData())
                << QStringLiteral("shadow") << alpha << QPointF(1, 1) << QPointF(10.5, 10.5) << 0.35;
        }
    }
    // White on black again, so the brightness at a point is the opacity of the tone painted there.
    // Each point is chosen where only one of the two tones lies.
    void derivedTonesKeepTheirAlpha()
    {
        QFETCH(QString, icon);
        QFETCH(double, alpha);
        QFETCH(QPointF, fullTone);
        QFETCH(QPointF, derivedTone);
        QFETCH(double, derivedAlpha);
        QQuickWindow window;
        window.setColor(Qt::black);
        auto created = createIcon(icon, QColor::fromRgbF(1, 1, 1, alpha));
        QVERIFY(created);
        auto* item = qobject_cast<QQuickItem*>(created.get());
        // The points are given in path units and read at ten pixels per unit, so this relies on
        // the icon's implicit size being that of its grid, such as 12 x 12 for the shadow glyph,
        // which gives a window of 120 x 120.
        const QSizeF natural(item->implicitWidth(), item->implicitHeight());
        item->setParentItem(window.contentItem());
        item->setSize(natural * 10);
        window.resize((natural * 10).toSize());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, 30000));
        const QImage image = window.grabWindow();
        // toPoint() rounds to the nearest pixel and does not truncate: the small letter's point at
        // y = 8.75 becomes 87.5 and is read in row 88.
        const auto level = [&](QPointF at) { return image.pixelColor((at * 10).toPoint()).redF(); };
        QVERIFY2(qAbs(level(fullTone) - alpha) < 0.04, qPrintable(QString::number(level(fullTone))));
        QVERIFY2(qAbs(level(derivedTone) - derivedAlpha) < 0.04, qPrintable(QString::number(level(derivedTone))));
    }

    // Every icon path written in the interface's QML and in the native metadata names a file
    // that loads: a misspelt name would show nothing and report nothing.
    void everyNamedIconLoads()
    {
        // The first capture is the name as the table writes it: a path that ends in
        // icons/permissions/recording.qml gives "permissions/recording". Only names written out
        // whole are found, in lower case letters, digits and underscores; a name put together at
        // run time does not match.
        static const QRegularExpression named(QStringLiteral(
            R"((?:qrc:/qt/qml/com/bramblecove/components/)?\bicons/((?:permissions/)?[a-z0-9_]+)\.qml)"));
        // Keyed by icon name, so an icon named in many places is loaded once. A later insert
        // replaces the earlier place, so the message gives one of the places and not all of them.
        // The sorted keys keep the fault list in a steady order.
        QMap<QString, QString> whereNamed;
        const QString top = QStringLiteral(QUILLORA_SOURCE_DIR);
        // A source folder that may name icons has to be listed here to be searched. A folder that
        // does not exist yields no files and no error, so the list must follow the source tree.
        for (const QString& folder :
             {QStringLiteral("qt/qml/com/bramblecove/components"), QStringLiteral("core"), QStringLiteral("app"),
              QStringLiteral("document"), QStringLiteral("windows"), QStringLiteral("export"),
              QStringLiteral("history"), QStringLiteral("recognition")}) {
            QDirIterator it(
                top + QLatin1Char('/') + folder,
                {QStringLiteral("*.qml"), QStringLiteral("*.js"), QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                // Test sources, this one among them, are not part of the interface and may name
                // icons freely.
                if (path.contains(QLatin1String("/tests/")))
                    continue;
                QFile file(path);
                QVERIFY(file.open(QIODevice::ReadOnly));
                const QString text = QString::fromUtf8(file.readAll());
                auto matches = named.globalMatch(text);
                while (matches.hasNext())
                    whereNamed.insert(matches.next().captured(1), QDir(top).relativeFilePath(path));
            }
        }
        // The table's own names join the search, so an icon that no source names still has to
        // load. These inserts come last, so a name found in both is reported as belonging to the
        // icon set.
        for (const auto& c : iconCases())
            whereNamed.insert(QString::fromLatin1(c.name), QStringLiteral("the icon set"));
        QStringList faults;
        for (auto it = whereNamed.cbegin(); it != whereNamed.cend(); ++it) {
            const QUrl url(IconBase + it.key() + QStringLiteral(".qml"));
            // QFile knows resources by a leading colon and not by the qrc scheme. The URL's path
            // begins with a slash, so the two together give ":/qt/...". Checking for existence
            // first gives a plainer message than the component's load error.
            if (!QFile::exists(QLatin1Char(':') + url.path())) {
                faults << QStringLiteral("%1 (named in %2) does not exist").arg(url.toString(), it.value());
                continue;
            }
            QQmlComponent component(m_engine.get(), url);
            std::unique_ptr<QObject> icon(component.create());
            // An icon that loads but has no `color` property also counts as a fault, since its
            // hosts set that property. In that case the component has no error to report, and the
            // message ends after the colon.
            if (!icon || !icon->property("color").isValid())
                faults << QStringLiteral("%1: %2").arg(url.toString(), component.errorString());
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The table above covers the whole set: an icon file that no case draws would go unchecked.
    void everyIconOfTheSetIsDrawn()
    {
        // The reverse of the check before it: it starts from the files in the resources and asks
        // whether the table has them. Adding an icon file therefore means adding a row to the
        // table too.
        QSet<QString> drawn;
        for (const IconCase& c : iconCases())
            drawn.insert(QString::fromLatin1(c.name));
        const QString folder = QStringLiteral(":/qt/qml/com/bramblecove/components/icons/");
        QStringList undrawn;
        // Subfolders are included because some icons live in one. The "*.qml" filter leaves out
        // the folder's qmldir.
        QDirIterator it(folder, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
        int files = 0;
        while (it.hasNext()) {
            // Cuts off the folder in front and the four characters of ".qml" behind, which leaves
            // the form used in the table, such as "permissions/recording". This works because
            // `folder` ends in a slash.
            const QString name = it.next().mid(folder.size()).chopped(4);
            ++files;
            if (!drawn.contains(name))
                undrawn << name;
        }
        // With no files found the list of undrawn icons would be empty and the test would pass
        // without having checked anything.
        QVERIFY(files > 0);
        QVERIFY2(undrawn.isEmpty(),
                 qPrintable(QStringLiteral("not in the icon table: ") + undrawn.join(QLatin1String(", "))));
    }

    // Icons are no types of the module: their folder's own qmldir only points back to it, so
    // an icon that imports the module finds its singletons.
    void iconFolderPointsBackToTheModule()
    {
        QFile qmldir(QStringLiteral(":/qt/qml/com/bramblecove/components/icons/qmldir"));
        QVERIFY(qmldir.open(QIODevice::ReadOnly));
        // The whole text is compared, apart from white space at its ends, so any second line in
        // this qmldir fails. The `prefer` line tells the engine to take the module from the given
        // path.
        QCOMPARE(QString::fromUtf8(qmldir.readAll()).trimmed(),
                 QStringLiteral("prefer :/qt/qml/com/bramblecove/components/"));
        QFile module(QStringLiteral(":/qt/qml/com/bramblecove/components/qmldir"));
        QVERIFY(module.open(QIODevice::ReadOnly));
        // An entry with "icons/" here would make that icon a type of the module, which the
        // interface does not want: it names icons by their path.
        QVERIFY(!QString::fromUtf8(module.readAll()).contains(QLatin1String("icons/")));
    }

    // Both themes at a large size side by side, named, for a look by eye.
    void contactSheet()
    {
        // The argument is evaluated before render() runs, so the theme has been switched by the
        // time the icons are created. Each sheet is finished before the next switch.
        const Sheet dark = render(64, useTheme(QStringLiteral("dark")));
        const Sheet light = render(64, useTheme(QStringLiteral("light")));
        QVERIFY(!dark.image.isNull() && !light.image.isNull());
        const int label = 14;
        // Both sheets come from the same table at the same height, so their layouts are the same
        // and one row count serves for both. The division leaves no remainder, because render()
        // makes the image a whole number of rows high.
        const int rows = dark.image.height() / dark.rowHeight;
        // Each row gets a label strip below it: 84 + 14 = 98 pixels per row at this size, once for
        // the dark and once for the light sheet.
        QImage out(dark.image.width(), 2 * (dark.image.height() + label * rows), QImage::Format_RGB32);
        out.fill(Qt::gray);
        QPainter painter(&out);
        QFont font = painter.font();
        font.setPixelSize(10);
        painter.setFont(font);
        // Runs on through both sheets and is not reset between them, which puts the light rows
        // below the dark ones.
        int y = 0;
        for (const Sheet* sheet : {&dark, &light}) {
            const int rowHeight = sheet->rowHeight;
            for (int row = 0; row * rowHeight < sheet->image.height(); ++row) {
                painter.drawImage(QPoint(0, y), sheet->image,
                                  QRect(0, row * rowHeight, sheet->image.width(), rowHeight));
                for (int i = 0; i < sheet->boxes.size(); ++i) {
                    // Integer division gives the row a box belongs to. A box's top is its row's
                    // start plus the margin of 10, so in the second row 94 / 84 is 1.
                    if (sheet->boxes[i].top() / rowHeight != row)
                        continue;
                    painter.setPen(Qt::black);
                    // The label starts 2 pixels inside the icon's cell, as the box is 10 in from
                    // the cell's edge. The name is found by the box's index, so the boxes must
                    // still be in table order.
                    painter.drawText(QRect(sheet->boxes[i].left() - 8, y + rowHeight, 110, label), Qt::AlignLeft,
                                     QString::fromLatin1(iconCases()[size_t(i)].name));
                }
                y += rowHeight + label;
            }
        }
        // Painting has to be finished before the image is copied and saved below.
        painter.end();
        const QString dir = QStringLiteral(QUILLORA_BINARY_DIR "/screenshots");
        // Creates the parent folders as well and does no harm if the folder is already there.
        QDir().mkpath(dir);
        const QString path = dir + QStringLiteral("/icons_contact_sheet.png");
        // Keeps the part down to the last row drawn. The file type follows from the extension, and
        // a folder that cannot be written to fails the test here.
        QVERIFY(out.copy(0, 0, out.width(), y).save(path));
        qInfo().noquote() << "contact sheet:" << path;
    }
};

// The test class is declared in a .cpp file, so the code that moc generates for it has to be
// included after it, as the next line does. Without that include the class's meta-object would be
// undefined when linking.
QTEST_MAIN(TestIcons)
#include "icons_test.moc"
