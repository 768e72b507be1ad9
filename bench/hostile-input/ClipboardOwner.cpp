// Another program of the desktop owning the clipboard: it offers the bytes of FILE under the MIME
// type TYPE (the editor's own annotations type when none is named) as a real owner of the X
// selection, answering every request for them, until it is ended. It prints "owning" once it
// owns the selection.
//
//   hostile_clipboard_owner FILE [TYPE]
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 2)
        return 2;
    QFile file(arguments.at(1));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QString type = arguments.value(2, QStringLiteral("application/x-quillora-annotations"));
    auto* offered = new QMimeData;
    offered->setData(type, file.readAll());
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(offered, QClipboard::Clipboard);
    if (!clipboard->ownsClipboard())
        return 1;
    // Another owner taking the selection ends this one's offer.
    QObject::connect(clipboard, &QClipboard::dataChanged, &application, [clipboard] {
        if (!clipboard->ownsClipboard())
            QGuiApplication::exit(0);
    });
    std::printf("owning\n");
    std::fflush(stdout);
    return application.exec();
}
