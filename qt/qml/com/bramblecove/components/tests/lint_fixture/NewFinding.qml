import QtQuick

// A finding that qml_module_lint_baseline.txt does not hold, which the lint's must-fail test adds
// to the module's files: an inner item reads its parent's property without naming the parent.
Item {
    property int span: 2

    Item {
        width: span
    }
}
