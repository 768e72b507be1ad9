pragma Singleton
import QtQml
import com.bramblecove.components

// The size limits of annotations, derived from the largest texture the graphics hardware takes,
// and the clamps that interactive drawing, resizing and moving go through.
QtObject {
    id: root

    property var gpuInfo: GPUInfo
    readonly property int maxTextureSize: gpuInfo ? gpuInfo.maxTextureSize : 4096
    readonly property int maxAnnotationSize: gpuInfo ? gpuInfo.safeAnnotationSize : 3176
    property int canvasWidth: 0
    property int canvasHeight: 0
    readonly property size maxShaderTextureSize: Qt.size(1024, 1024)
    readonly property int maxAnnotationWidth: Math.min(5000, maxAnnotationSize)
    readonly property int maxAnnotationHeight: Math.min(5000, maxAnnotationSize)
    readonly property int visualMargin: 100
    readonly property int minAnnotationSize: 1
    readonly property int maxDistanceFromOrigin: Math.trunc(maxAnnotationSize / 2)

    onCanvasWidthChanged: Logger.debug("SizeConstraints", "SizeConstraints: canvasWidth changed to: " + canvasWidth + " maxAnnotationWidth: " + maxAnnotationWidth)
    onCanvasHeightChanged: Logger.debug("SizeConstraints", "SizeConstraints: canvasHeight changed to: " + canvasHeight + " maxAnnotationHeight: " + maxAnnotationHeight)
    Component.onCompleted: Logger.debug("SizeConstraints", "SizeConstraints: Initialized with maxTextureSize: " + maxTextureSize + " maxAnnotationSize: " + maxAnnotationSize)

    function isSafeSize(width, height) {
        return gpuInfo ? gpuInfo.isSafeSize(width, height) : width <= maxAnnotationSize && height <= maxAnnotationSize;
    }

    // Width and height held to the limits independently, their signs kept; the position stays.
    function clampToSafeSize(rect) {
        const w = Math.abs(rect.width);
        const h = Math.abs(rect.height);
        if (w <= maxAnnotationWidth && h <= maxAnnotationHeight)
            return rect;
        const cw = Math.min(w, maxAnnotationWidth);
        const ch = Math.min(h, maxAnnotationHeight);
        return Qt.rect(rect.x, rect.y, rect.width < 0 ? -cw : cw, rect.height < 0 ? -ch : ch);
    }

    function clampDimensions(width, height) {
        return {
            width: Math.max(minAnnotationSize, Math.min(width, maxAnnotationWidth)),
            height: Math.max(minAnnotationSize, Math.min(height, maxAnnotationHeight))
        };
    }

    function isSafePosition(x, y) {
        return Math.sqrt(x * x + y * y) <= maxDistanceFromOrigin;
    }

    function clampPosition(x, y) {
        const d = Math.sqrt(x * x + y * y);
        if (d <= maxDistanceFromOrigin)
            return {
                x: x,
                y: y
            };
        const scale = maxDistanceFromOrigin / d;
        return {
            x: x * scale,
            y: y * scale
        };
    }

    // The move reduced so that every moved annotation stays within the canvas and its overhang.
    // Each annotation is tested with the delta asked for; the most restrictive one wins.
    function clampMoveDelta(annotationIds, delta, compositionModel) {
        if (canvasWidth === 0 || canvasHeight === 0 || !compositionModel)
            return delta;
        const ids = Array.isArray(annotationIds) ? annotationIds : [annotationIds];
        const maxX = canvasWidth * 1.2;
        const maxY = canvasHeight * 1.2;
        const minX = -maxX * 0.2;
        const minY = -maxY * 0.2;
        let dx = delta.x;
        let dy = delta.y;
        for (let i = 0; i < ids.length; ++i) {
            const b = compositionModel.getGlobalBounds(ids[i]);
            if (b.x + delta.x < minX)
                dx = Math.max(dx, minX - b.x);
            if (b.x + delta.x + b.width > maxX)
                dx = Math.min(dx, maxX - b.x - b.width);
            if (b.y + delta.y < minY)
                dy = Math.max(dy, minY - b.y);
            if (b.y + delta.y + b.height > maxY)
                dy = Math.min(dy, maxY - b.y - b.height);
        }
        return Qt.point(dx, dy);
    }
}
