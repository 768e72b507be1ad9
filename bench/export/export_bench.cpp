// Export and clipboard figures, each beside a reference measured in the same run:
// - copying a 1920x1080 and a 3840x2160 capture to the clipboard (PNG data, the private file
//   written atomically, the clipboard taken), and the GUI thread's share of the background copy,
//   beside a plain QImage::save of the same image to a PNG file;
// - copy mode's background copy of the same: until the clipboard is ours and until another
//   process has pasted the PNG, beside the same plain QImage::save;
// - exporting the editor's content rendered at 2x in every offered format (render and encode),
//   beside QImage::save of the same picture in that format;
// - how long the editor's copy and an export's PNG encode and write hold the GUI thread, and the
//   process's peak memory meanwhile, for a 3840x2160 picture and one of the largest size a
//   document may hold (8192x8192), beside the 1 s the interface may go without an answer and
//   1 GiB of memory.

#include "core/Logger.h"
#include "export/ExportManager.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// Something like a screen: flat panels, text-like strokes and a band of photo noise.
QImage screenLike(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(236, 236, 232));
    QPainter painter(&image);
    QRandomGenerator random(7);
    for (int i = 0; i < 120; ++i)
        painter.fillRect(QRect(random.bounded(size.width()), random.bounded(size.height()), random.bounded(20, 600),
                               random.bounded(10, 300)),
                         QColor::fromRgb(random.generate() | 0xff000000u));
    painter.setPen(Qt::black);
    for (int y = 0; y < size.height(); y += 18)
        painter.drawText(10, y, QStringLiteral("The quick brown fox jumps over the lazy dog %1").arg(y));
    painter.end();
    for (int y = 0; y < size.height() / 6; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width() / 3; ++x)
            line[x] = 0xff000000u | (random.generate() & 0x7f7f7fu);
    }
    return image;
}

template <typename F>
double timeMs(F&& f, int runs = 5)
{
    QList<double> samples;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        f();
        samples << timer.nsecsElapsed() / 1e6;
    }
    return median(samples);
}

// Empties the clipboard and lets the server's notice of it arrive, so that a copy started next
// does not take it for another program's later copy (which it leaves in place).
void clearClipboard()
{
    QSignalSpy changed(QGuiApplication::clipboard(), &QClipboard::changed);
    QGuiApplication::clipboard()->clear();
    while (changed.wait(300)) {}
}

void clipboardFigures(const QSize& size, const QString& scratch)
{
    const QImage image = screenLike(size);
    const QString label = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    const double copy = timeMs([&] { ExportManager::copyImageToClipboard(image); });
    const double reference = timeMs([&] { image.save(scratch + QStringLiteral("/ref.png"), "PNG"); });

    // The background copy: how long the GUI thread is held, and until the clipboard has it.
    QList<double> held, total;
    for (int i = 0; i < 5; ++i) {
        clearClipboard();
        QElapsedTimer timer;
        timer.start();
        ExportManager::copyImageToClipboardAsync(image);
        held << timer.nsecsElapsed() / 1e6;
        while (!QGuiApplication::clipboard()->mimeData()
               || !QGuiApplication::clipboard()->mimeData()->hasFormat("image/png"))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        total << timer.nsecsElapsed() / 1e6;
    }
    // Copy mode: from the copy until the clipboard is ours, and until another process has
    // pasted the PNG (xclip, started again while nobody serves the clipboard yet).
    QList<double> owned, pasted;
    for (int i = 0; i < 5; ++i) {
        clearClipboard();
        QElapsedTimer timer;
        timer.start();
        ExportManager::copyImageToClipboardAsync(image);
        double ownedAt = -1;
        QByteArray png;
        while (png.isEmpty() && timer.elapsed() < 30000) {
            QProcess xclip;
            xclip.start(QStringLiteral("xclip"),
                        {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                         QStringLiteral("image/png"), QStringLiteral("-o")});
            while (xclip.state() != QProcess::NotRunning) {
                if (ownedAt < 0 && QGuiApplication::clipboard()->ownsClipboard())
                    ownedAt = timer.nsecsElapsed() / 1e6;
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
                xclip.waitForFinished(1);
            }
            if (xclip.exitCode() == 0)
                png = xclip.readAllStandardOutput();
        }
        if (ownedAt < 0 && QGuiApplication::clipboard()->ownsClipboard())
            ownedAt = timer.nsecsElapsed() / 1e6;
        owned << ownedAt;
        pasted << timer.nsecsElapsed() / 1e6;
        if (QImage::fromData(png, "PNG").size() != image.size())
            say(QStringLiteral("  warning: the pasted PNG is not the copied image"));
    }
    say(QStringLiteral("copy mode %1: clipboard owned after %2 ms, pasted by another process (xclip) after %3 ms"
                       "   | reference QImage::save PNG: %4 ms  (pasted at %5x the reference)")
            .arg(label)
            .arg(median(owned), 0, 'f', 1)
            .arg(median(pasted), 0, 'f', 1)
            .arg(reference, 0, 'f', 1)
            .arg(median(pasted) / qMax(0.001, reference), 0, 'f', 2));
    say(QStringLiteral("clipboard copy %1: %2 ms   | reference QImage::save PNG: %3 ms")
            .arg(label)
            .arg(copy, 0, 'f', 1)
            .arg(reference, 0, 'f', 1));
    say(QStringLiteral("clipboard copy %1 in the background: GUI thread %2 ms, on the clipboard after %3 ms")
            .arg(label)
            .arg(median(held), 0, 'f', 2)
            .arg(median(total), 0, 'f', 1));
}

// The process's peak resident memory in MiB since the last resetPeakMemory().
double peakMemoryMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return -1;
}

void resetPeakMemory()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// The GUI thread's work for the editor's copy (the whole copy) and for an export once its picture
// is rendered (PNG encode and file write): the interface has no answer meanwhile.
void holdFigures(const QSize& size, const QString& scratch)
{
    const QString label = QStringLiteral("%1x%2 (%3 Mpx)")
                              .arg(size.width())
                              .arg(size.height())
                              .arg(double(size.width()) * size.height() / 1e6, 0, 'f', 1);
    ExportManager manager;
    const QString path = scratch + QStringLiteral("/held.png");
    struct Step
    {
        QString name;
        std::function<void(const QImage&)> run;
    };
    const QList<Step> steps{
        {QStringLiteral("editor copy"), [](const QImage& image) { ExportManager::copyImageToClipboard(image); }},
        {QStringLiteral("export PNG encode+write"),
         [&](const QImage& image) {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(manager.encodeImage(image, QStringLiteral("PNG"), -1)) < 0
            || !file.commit())
            say(QStringLiteral("  warning: the export file was not written"));
    }},
    };
    for (const Step& step : steps) {
        const QImage image = screenLike(size);
        QList<double> samples;
        double peak = 0;
        for (int run = 0; run < 3; ++run) {
            resetPeakMemory();
            QElapsedTimer timer;
            timer.start();
            step.run(image);
            samples << timer.nsecsElapsed() / 1e6;
            peak = qMax(peak, peakMemoryMiB());
        }
        const double held = median(samples);
        say(QStringLiteral("%1 %2: GUI thread held %3 ms, peak memory %4 MiB   | reference: 1000 ms, 1024 MiB")
                .arg(step.name, label)
                .arg(held, 0, 'f', 1)
                .arg(peak, 0, 'f', 0));
    }
}

void exportFigures(const QString& scratch)
{
    QQuickView view;
    QQmlComponent component(view.engine());
    component.setData(R"(
        import QtQuick
        Item {
            width: 960; height: 540
            Rectangle { anchors.fill: parent; color: "#2b2d31" }
            Repeater { model: 60
                Rectangle { x: (index * 97) % 900; y: (index * 53) % 500; width: 40 + index; height: 30 + index / 2
                            radius: 6; color: Qt.hsla(index / 60, 0.6, 0.5, 1) } }
            Text { x: 20; y: 20; text: "Exported at 2x"; font.pixelSize: 48; color: "white" }
        })",
                      QUrl());
    auto* item = qobject_cast<QQuickItem*>(component.create());
    item->setParentItem(view.contentItem());
    view.resize(960, 540);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) {
        say(QStringLiteral("The export scene was never shown; no export figures"));
        return;
    }

    ExportManager manager;
    manager.setExportDPI(2.0);
    QImage rendered;
    const double render = timeMs([&] {
        bool done = false;
        manager.contentToImage(item, 1.0, QStringLiteral("file"), [&](const QImage& image) {
            rendered = image;
            done = true;
        });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    });
    say(QStringLiteral("export render at 2x (%1x%2): %3 ms")
            .arg(rendered.width())
            .arg(rendered.height())
            .arg(render, 0, 'f', 1));
    for (const QString& format : manager.supportedFormats()) {
        QByteArray bytes;
        const double encode = timeMs([&] { bytes = manager.encodeImage(rendered, format, -1); });
        const QByteArray writer = format == u"JPEG" ? "JPEG" : format.toLatin1();
        const double reference =
            timeMs([&] { rendered.save(scratch + QStringLiteral("/ref.") + format.toLower(), writer.constData()); });
        say(QStringLiteral(
                "export %1 at 2x: render+encode %2 ms (encode %3 ms, %4 KiB)   | reference QImage::save %1: %5 ms")
                .arg(format, -4)
                .arg(render + encode, 0, 'f', 1)
                .arg(encode, 0, 'f', 1)
                .arg(bytes.size() / 1024)
                .arg(reference, 0, 'f', 1));
    }
    delete item;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    Logger::s_logLevel = Logger::Error;
    QTemporaryDir scratch;
    // "hold" prints only the GUI thread's hold and the peak memory.
    if (QCoreApplication::arguments().value(1) != u"hold") {
        clipboardFigures(QSize(1920, 1080), scratch.path());
        clipboardFigures(QSize(3840, 2160), scratch.path());
        exportFigures(scratch.path());
    }
    holdFigures(QSize(3840, 2160), scratch.path());
    holdFigures(QSize(8192, 8192), scratch.path());
    return 0;
}
