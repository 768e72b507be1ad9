// What reading a stored pen stroke costs: a stroke of 10,000 samples (the most a stored stroke
// keeps as it is) and one of as many samples as a document's annotations may hold (a little under
// the CborSerializationUtils::kMaxDecodedBytes they are decoded within), each read in a process of
// its own by the stroke's own reading (thinned to 10,000 samples) and by the base's property
// reading (every sample through the stroke's list of variants). For each: the peak resident
// memory above what the process held with the stored map (and the process's whole peak), and the
// time of the reading, its bounds and one hit test, beside the 1 GiB and 1 s bounds on a document
// within the program's bounds.
#include "bench/support/AppBenchEnvironment.h"
#include "document/annotations/PenAnnotation.h"
#include "document/format/CborSerializationUtils.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>

namespace {

constexpr double kBoundMiB = 1024;
constexpr double kBoundMs = 1000;

QByteArray storedStroke(qsizetype samples)
{
    QCborArray data;
    for (qsizetype i = 0; i < samples; ++i) {
        const double t = i * 0.001;
        data.append(500 + (40 + t) * std::cos(t) + 0.25);
        data.append(500 + (40 + t) * std::sin(t) + 0.25);
        data.append(0.5);
    }
    QCborMap map;
    map.insert(QStringLiteral("type"), QStringLiteral("pen"));
    map.insert(QStringLiteral("strokeData"), data);
    map.insert(QStringLiteral("strokeWidth"), 4.0);
    return map.toCborValue().toCbor();
}

int readStroke(const QString& form, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QCborMap map = QCborValue::fromCbor(file.readAll()).toMap();
    file.close();
    const double before = statusMiB(QCoreApplication::applicationPid(), "VmHWM:");
    PenAnnotation pen;
    QElapsedTimer timer;
    timer.start();
    if (form == QLatin1String("own"))
        pen.fromCbor(map);
    else
        pen.Annotation::fromCbor(map);
    const QRectF bounds = pen.computeBounds();
    const bool hit = pen.containsPoint(bounds.center() + QPointF(1, 1), 1.0);
    const double ms = timer.nsecsElapsed() / 1e6;
    std::printf("%.1f %.1f %d %.1f %d\n", statusMiB(QCoreApplication::applicationPid(), "VmHWM:") - before, ms,
                pen.pointCount(), statusMiB(QCoreApplication::applicationPid(), "VmHWM:"), hit ? 1 : 0);
    return 0;
}

QList<QByteArray> readInChild(const QString& form, const QString& path)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--read"), form, path});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return {"-1", "-1", "-1", "-1"};
    return child.readAllStandardOutput().trimmed().split(' ');
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--read") == 0)
        return readStroke(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    QTemporaryDir dir;
    std::printf("reading a stored stroke: peak MiB above the stored map, ms of the reading, its bounds and a hit "
                "test, samples kept (bounds: %.0f MiB, %.0f ms)\n",
                kBoundMiB, kBoundMs);
    // A little under what the document reader decodes at most, three numbers a sample.
    const qsizetype largest = CborSerializationUtils::kMaxDecodedBytes / (3 * CborSerializationUtils::kItemCost) - 1000;
    for (const qsizetype samples : {qsizetype(10000), largest}) {
        const QString path = dir.filePath(QStringLiteral("stroke-%1.cbor").arg(samples));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(storedStroke(samples)) <= 0)
            return 1;
        file.close();
        for (const auto& [form, name] :
             {std::pair{"own", "the stroke's own reading"}, std::pair{"base", "the base's property reading"}}) {
            const QList<QByteArray> figures = readInChild(QString::fromLatin1(form), path);
            std::printf("  %lld samples, %s: %s MiB (process peak %s MiB), %s ms, %s samples kept\n",
                        qlonglong(samples), name, figures.value(0).constData(), figures.value(3).constData(),
                        figures.value(1).constData(), figures.value(2).constData());
        }
    }
    return 0;
}
