import QtQuick

// The editor session's and the editor prompts' test cases, run by their own runner with real documents (the
// components runner, which collects tst_*.qml files, has no documents to give them).
Item {
    SessionState {}
    SessionInteraction {}
    Prompts {}
}
