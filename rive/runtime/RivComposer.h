#pragma once
// Compiles a readable description of a .riv file (JSON) into the binary format through
// RivWriter. The description lists objects by type name with their properties by name;
// an object's "children" follow it in the stream (components among them get it as parent);
// "id" labels an object, and a label in place of an index property resolves to that object's
// index in its index space (component slot, animation, input, state, view model, artboard, ...).
// A KeyedProperty may give "property" by name and "frames" as [frame, value, curve?] rows.

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace rive {

class RivComposer
{
public:
    // The file for the description; on failure an empty array and the reason in error.
    // baseDir resolves image files named by FileAssetContents.
    static QByteArray compose(const QJsonObject& description, const QString& baseDir, QString* error);
};

} // namespace rive
