pragma Singleton
import QtQml

// The Shift constraints of drawing: a square box, or a direction in 45 degree steps. Points are
// the end of a drag relative to its start, y growing downwards.
QtObject {
    function constrainToSquare(endPoint) {
        const size = Math.max(Math.abs(endPoint.x), Math.abs(endPoint.y));
        return Qt.point(endPoint.x >= 0 ? size : -size, endPoint.y >= 0 ? size : -size);
    }

    // Keeps the length of the drag and turns it to the nearest multiple of 45 degrees.
    function constrainToAngle(endPoint) {
        const length = Math.sqrt(endPoint.x * endPoint.x + endPoint.y * endPoint.y);
        if (length < 0.001)
            return endPoint;
        const angle = Math.atan2(endPoint.y, endPoint.x) * 180 / Math.PI;
        // Math.round takes halves upwards: -0.5 gives 0, 3.5 gives 4.
        const snapped = Math.round(angle / 45) * 45 * Math.PI / 180;
        return Qt.point(Math.cos(snapped) * length, Math.sin(snapped) * length);
    }
}
