// A drop target in a process of its own, for the drag-out tests: a window at the geometry given
// on the command line that accepts every drop and writes what it received to a record file,
// "enter" as a drag first comes over it, then on the drop one line per format with its byte
// count ("image/png 1234"), one "url <local path>" line per URL and "image <width>x<height>"
// when the image/png data decodes, then "done". RECORD.shown is made once the window is first
// drawn.
//
//   drop_target RECORD X Y WIDTH HEIGHT
#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QUrl>
#include <QWidget>

namespace {

class DropTarget : public QWidget
{
public:
    explicit DropTarget(const QString& record)
        : m_record(record)
    {
        setAcceptDrops(true);
        setWindowTitle(QStringLiteral("quillora drop target"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), QColor(40, 160, 80));
        QFile shown(m_record + QStringLiteral(".shown"));
        if (!shown.exists() && shown.open(QIODevice::WriteOnly))
            shown.close();
    }
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        event->acceptProposedAction();
        append("enter\n");
    }
    void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent* event) override
    {
        const QMimeData* mime = event->mimeData();
        QByteArray out;
        for (const QString& format : mime->formats())
            out += format.toUtf8() + ' ' + QByteArray::number(mime->data(format).size()) + '\n';
        for (const QUrl& url : mime->urls())
            out += "url " + url.toLocalFile().toUtf8() + '\n';
        const QImage image = QImage::fromData(mime->data(QStringLiteral("image/png")), "PNG");
        if (!image.isNull())
            out += "image " + QByteArray::number(image.width()) + 'x' + QByteArray::number(image.height()) + '\n';
        out += "done\n";
        event->acceptProposedAction();
        append(out);
    }

private:
    void append(const QByteArray& lines)
    {
        QFile file(m_record);
        if (file.open(QIODevice::WriteOnly | QIODevice::Append))
            file.write(lines);
    }

    QString m_record;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 6)
        return 2;
    DropTarget target(QString::fromLocal8Bit(argv[1]));
    target.setWindowFlag(Qt::FramelessWindowHint);
    target.setGeometry(atoi(argv[2]), atoi(argv[3]), atoi(argv[4]), atoi(argv[5]));
    target.show();
    return app.exec();
}
