pragma Singleton
import QtQml

// The interface's side of each annotation type, keyed by the type string its class registers
// with AnnotationFactory (which also names the type's tool, key and renderer); the model's side
// (which properties a type has, their types, ranges and defaults) stays with its class.
//
// For a type: the tool's label, tooltip and icon; the tool-bar group it sits in ("shapes" and
// "text" gather behind a dropdown, "tiles" are animated tool tiles drawn from the sprite strips
// named by `sprite`, "single" a button of its own); the canvas rules in which types differ; and
// how the tool options panel shows each designable property: label, tooltip, icon, order and
// group. The shared options (stroke, fill, colour, shadow, pressure, text layout) are described
// once in `sharedProperties`; a type's own `properties` add to them or change single fields.
QtObject {
    readonly property var sharedProperties: ({
            strokeWidth: {
                displayName: "Width",
                tooltip: "Stroke width",
                icon: "icons/stroke_width.qml",
                uiOrder: 1
            },
            fillStyle: {
                displayName: "Fill",
                tooltip: "Annotation fill style",
                uiOrder: 3
            },
            color: {
                displayName: "Color",
                tooltip: "Annotation color",
                uiOrder: 100
            },
            shadowEnabled: {
                displayName: "Shadow",
                tooltip: "Enable drop shadow",
                icon: "icons/shadow.qml",
                group: "shadow",
                uiOrder: 90
            },
            thinning: {
                displayName: "Pressure",
                tooltip: "How much velocity affects stroke width",
                icon: "icons/pressure.qml",
                uiOrder: 2
            },
            textAlignment: {
                displayName: "Alignment",
                tooltip: "Text alignment",
                uiOrder: 3
            },
            textFormatting: {
                displayName: "Formatting",
                tooltip: "Text formatting",
                uiOrder: 4
            }
        })

    readonly property var types: ({
            "arrow": {
                label: "Arrow",
                tooltip: "Draw Arrow",
                icon: "icons/arrow.qml",
                toolBarGroup: "shapes",
                properties: {
                    style: {
                        displayName: "Style",
                        tooltip: "Arrow head and tail preset",
                        uiOrder: 0
                    },
                    rounded: {
                        displayName: "Rounded",
                        tooltip: "Round arrow corners",
                        uiOrder: 1
                    },
                    hasDoubleHead: {
                        displayName: "Double Head",
                        tooltip: "Add arrow head at both ends",
                        uiOrder: 2
                    }
                }
            },
            "line": {
                label: "Line",
                tooltip: "Draw Line",
                icon: "icons/line.qml",
                toolBarGroup: "shapes",
                properties: {
                    capStyle: {
                        displayName: "Cap",
                        tooltip: "Line cap style",
                        uiOrder: 2
                    }
                }
            },
            "rectangle": {
                label: "Rectangle",
                tooltip: "Draw Rectangle",
                icon: "icons/rectangle.qml",
                toolBarGroup: "shapes",
                properties: {
                    cornerStyle: {
                        displayName: "Corners",
                        tooltip: "Corner style",
                        uiOrder: 2
                    }
                }
            },
            "ellipse": {
                label: "Ellipse",
                tooltip: "Draw Ellipse",
                icon: "icons/ellipse.qml",
                toolBarGroup: "shapes",
                properties: {
                    fillStyle: {
                        uiOrder: 2
                    }
                }
            },
            "text": {
                label: "Text",
                tooltip: "Draw Text",
                icon: "icons/text.qml",
                toolBarGroup: "text",
                resizeHandles: 12,
                properties: {
                    fontStyle: {
                        displayName: "Font",
                        tooltip: "Font style",
                        icon: "icons/font_selection.qml",
                        uiOrder: 1
                    },
                    fontSize: {
                        displayName: "Size",
                        tooltip: "Font size",
                        icon: "icons/font_size.qml",
                        uiOrder: 2
                    },
                    color: {
                        tooltip: "Text color"
                    }
                }
            },
            "spotlight": {
                label: "Spotlight",
                tooltip: "Draw Spotlight - Highlight area with darkened surroundings",
                icon: "icons/spotlight.qml",
                toolBarGroup: "single",
                properties: {
                    shape: {
                        displayName: "Shape",
                        tooltip: "Spotlight cutout shape",
                        group: "spotlight",
                        uiOrder: 1
                    }
                }
            },
            // Redactions lie beneath the spotlight dimming, and a rotated redaction would uncover
            // what it hides at its corners.
            "redact": {
                label: "Redact",
                tooltip: "Redact Region",
                icon: "icons/redact.qml",
                toolBarGroup: "single",
                beneathSpotlight: true,
                rotatable: false,
                properties: {
                    effectType: {
                        displayName: "Effect",
                        tooltip: "Redaction effect type",
                        uiOrder: 1
                    },
                    intensity: {
                        displayName: "Intensity",
                        tooltip: "Effect intensity",
                        uiOrder: 2
                    }
                }
            },
            // The media button imports an image rather than choosing a tool.
            "media": {
                label: "Media",
                tooltip: "Add Media",
                icon: "icons/media.qml",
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
                tooltip: "Place Counter",
                icon: "icons/counter_bullet.qml",
                toolBarGroup: "single",
                keepsAspect: true,
                aspectRatio: a => 1.0,
                properties: {
                    size: {
                        displayName: "Size",
                        tooltip: "Counter diameter",
                        icon: "icons/counter_size.qml",
                        uiOrder: 0
                    },
                    counterStyle: {
                        displayName: "Style",
                        tooltip: "Counter visual style",
                        uiOrder: 1
                    },
                    color: {
                        tooltip: "Counter color"
                    }
                }
            },
            "pen": {
                label: "Pen",
                tooltip: "Pen",
                icon: "icons/pen.qml",
                toolBarGroup: "tiles",
                sprite: "pen",
                properties: {
                    strokeWidth: {
                        displayName: "Size",
                        tooltip: "Pen stroke size"
                    },
                    color: {
                        tooltip: "Pen color"
                    }
                }
            },
            "highlight": {
                label: "Highlighter",
                tooltip: "Highlighter",
                icon: "icons/highlight.qml",
                toolBarGroup: "tiles",
                sprite: "highlighter",
                properties: {
                    strokeWidth: {
                        displayName: "Size",
                        tooltip: "Highlighter stroke size"
                    },
                    color: {
                        tooltip: "Highlighter color"
                    }
                }
            },
            "sticky_note": {
                label: "Sticky Note",
                tooltip: "Place Sticky Note",
                icon: "icons/sticky_note.qml",
                toolBarGroup: "text",
                keepsAspect: true,
                aspectRatio: a => {
                    const w = Math.abs(a.endPoint.x - a.startPoint.x);
                    const h = Math.abs(a.endPoint.y - a.startPoint.y);
                    return w > 0 && h > 0 ? w / h : 3.5 / 4.0;
                },
                properties: {
                    textAlignment: {
                        uiOrder: 2
                    },
                    textFormatting: {
                        uiOrder: 3
                    },
                    color: {
                        tooltip: "Note background color"
                    }
                }
            }
        })

    readonly property var _defaults: ({
            label: "",
            tooltip: "",
            icon: "",
            toolBarGroup: "",
            sprite: "",
            resizeHandles: 255,
            beneathSpotlight: false,
            rotatable: true,
            importsMedia: false,
            keepsAspect: false,
            aspectRatio: a => 0,
            properties: {}
        })

    // The entry of a type, every field present.
    function of(type) {
        return Object.assign({}, _defaults, types[type] || {});
    }

    // How the panel shows one property of a type: the shared description with the type's own
    // fields over it; an empty map for a property described nowhere.
    function propertyOf(type, name) {
        const own = of(type).properties[name];
        return Object.assign({}, sharedProperties[name] || {}, own || {});
    }

    // The factory's tool metadata of a type (AnnotationFactory.getProperties) completed with the
    // texts and icons of this table: the tool's tooltip and icon and, for every configurable
    // property, its label, tooltip, icon, group and order.
    function describe(type, metadata) {
        if (!metadata || metadata.configurableProperties === undefined)
            return metadata;
        const entry = of(type);
        const result = Object.assign({}, metadata);
        if (entry.tooltip !== "")
            result.tooltip = entry.tooltip;
        if (entry.icon !== "")
            result.icon = entry.icon;
        const properties = {};
        for (const name in metadata.configurableProperties)
            properties[name] = Object.assign({}, metadata.configurableProperties[name], propertyOf(type, name));
        result.configurableProperties = properties;
        return result;
    }
}
