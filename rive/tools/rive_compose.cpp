// rive_compose DESCRIPTION.json OUTPUT.riv
// Compiles a readable .riv description into the binary file (the build makes the shipped
// animation files with it).

#include "rive/runtime/File.h"
#include "rive/runtime/RivComposer.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

#include <cstdio>

// Returns 2 for a wrong number of arguments, 1 when reading, parsing, composing, checking or
// writing fails, and 0 only after the output is committed.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: rive_compose DESCRIPTION.json OUTPUT.riv\n");
        return 2;
    }
    QFile input(args[1]);
    if (!input.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "rive_compose: cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(input.readAll(), &parseError);
    // A failed parse gives a null document, so this one test stops both a syntax error and valid
    // JSON whose top level is an array.
    if (!doc.isObject()) {
        std::fprintf(stderr, "rive_compose: %s: %s at offset %d\n", qPrintable(args[1]),
                     qPrintable(parseError.errorString()), parseError.offset);
        return 1;
    }
    QString error;
    const QByteArray bytes = rive::RivComposer::compose(doc.object(), QFileInfo(args[1]).absolutePath(), &error);
    if (bytes.isEmpty()) {
        std::fprintf(stderr, "rive_compose: %s: %s\n", qPrintable(args[1]), qPrintable(error));
        return 1;
    }
    // What we write must read back.
    rive::ImportResult result;
    // The check runs on the bytes in memory before the output is opened, so a failure here leaves
    // an existing OUTPUT.riv as it was.
    if (!rive::File::import(reinterpret_cast<const uint8_t*>(bytes.data()), size_t(bytes.size()), nullptr, &result)) {
        std::fprintf(stderr, "rive_compose: %s: the composed file does not read back\n", qPrintable(args[1]));
        return 1;
    }
    QSaveFile output(args[2]);
    // QSaveFile writes to a temporary file and puts it in place on commit(), so a short write or a
    // failed commit does not leave a half-written target.
    if (!output.open(QIODevice::WriteOnly) || output.write(bytes) != bytes.size() || !output.commit()) {
        std::fprintf(stderr, "rive_compose: cannot write %s\n", qPrintable(args[2]));
        return 1;
    }
    return 0;
}
