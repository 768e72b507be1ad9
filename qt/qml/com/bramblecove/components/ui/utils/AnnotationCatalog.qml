pragma Singleton
import QtQml

// The interface's side of each annotation type, keyed by the type string its class registers
// with AnnotationFactory (which also names the type's tool, key and renderer). The class gives
// the rest through AnnotationFactory.getProperties: the tool's tooltip and icon, and for each
// property its type, range, default, label, tooltip, icon, order and group.
//
// For a type: the tool's label; the tool-bar group it sits in ("shapes" and "text" gather behind
// a dropdown, "tiles" are animated tool tiles drawn from the sprite strips named by `sprite`,
// "single" a button of its own); and the canvas rules in which types differ.
QtObject {
    readonly property var types: ({
            "arrow": {
                label: "Arrow",
                toolBarGroup: "shapes"
            },
            "line": {
                label: "Line",
                toolBarGroup: "shapes"
            },
            "rectangle": {
                label: "Rectangle",
                toolBarGroup: "shapes"
            },
            "ellipse": {
                label: "Ellipse",
                toolBarGroup: "shapes"
            },
            "text": {
                label: "Text",
                toolBarGroup: "text",
                resizeHandles: 12
            },
            "spotlight": {
                label: "Spotlight",
                toolBarGroup: "single"
            },
            // Redactions lie beneath the spotlight dimming, and a rotated redaction would uncover
            // what it hides at its corners.
            "redact": {
                label: "Redact",
                toolBarGroup: "single",
                beneathSpotlight: true,
                rotatable: false
            },
            // The media button imports an image rather than choosing a tool.
            "media": {
                label: "Media",
                toolBarGroup: "single",
                importsMedia: true,
                keepsAspect: true,
                aspectRatio: a => {
                    const ratio = typeof a.originalAspectRatio === "function" ? a.originalAspectRatio() : 0;
                    return ratio ? ratio : 0;
                }
            },
            "counter": {
                label: "Counter",
                toolBarGroup: "single",
                keepsAspect: true,
                aspectRatio: a => 1.0
            },
            "pen": {
                label: "Pen",
                toolBarGroup: "tiles",
                sprite: "pen"
            },
            "highlight": {
                label: "Highlighter",
                toolBarGroup: "tiles",
                sprite: "highlighter"
            },
            "sticky_note": {
                label: "Sticky Note",
                toolBarGroup: "text",
                keepsAspect: true,
                aspectRatio: a => {
                    const w = Math.abs(a.endPoint.x - a.startPoint.x);
                    const h = Math.abs(a.endPoint.y - a.startPoint.y);
                    return w > 0 && h > 0 ? w / h : 3.5 / 4.0;
                }
            }
        })

    readonly property var _defaults: ({
            label: "",
            toolBarGroup: "",
            sprite: "",
            resizeHandles: 255,
            beneathSpotlight: false,
            rotatable: true,
            importsMedia: false,
            keepsAspect: false,
            aspectRatio: a => 0
        })

    // The entry of a type, every field present.
    function of(type) {
        return Object.assign({}, _defaults, types[type] || {});
    }
}
