import QtQuick
import QtTest

TestCase {
    name: "UndeclaredQmlWarning"

    function test_printsAWarning() {
        console.warn("an undeclared QML warning");
    }
}
