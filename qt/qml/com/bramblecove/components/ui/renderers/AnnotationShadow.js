.pragma library

// Whether an annotation casts the document's drop shadow: when it asks for it, unless it is a
// spotlight or a redaction, which darken or hide what lies under them. `types` is EditorTypes.
// The frame around a renderer shows its shadow by it, and the canvas counts the shadows still to
// come of rows whose renderer is not made yet by it.
function casts(annotation, types) {
    return annotation !== null && annotation !== undefined && annotation.shadowEnabled === true && annotation.type !== types.spotlightType && annotation.type !== types.redactType;
}
