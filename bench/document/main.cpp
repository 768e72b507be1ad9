// Save and load of a document with 60 stored 1920x1080 frames, beside Debian's zip and unzip
// writing and extracting the same entries with the same methods (frames, images and thumbnail
// stored, CBOR deflated) in the same run. The save syncs its file and re-reads it to validate;
// zip does neither, so the figure includes that price.
#include "document/tests/ArchiveFixture.h"

#include "core/Logger.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kFrames = 60;
constexpr int kRounds = 5;
const QSize kFrameSize(1920, 1080);

// Sorts its own by-value copy, so the caller's samples keep their order. The list must not be
// empty, because element 0 is read even then; the callers pass one sample per round. With five
// samples the index is 5 / 2 = 2, the true middle, so one slow round does not move the figure.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// Blocks until the program ends. A program that cannot be started, runs longer than 600000 ms (ten
// minutes), crashes or exits with a nonzero code counts as a failure.
bool run(const QString& program, const QStringList& arguments, const QString& folder)
{
    QProcess process;
    // The entry names handed to zip are relative to the staging folder, so they resolve only with
    // that folder as the working directory.
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    return process.waitForFinished(600000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Writes the entries of a saved archive into a folder, as the files zip is given.
QStringList stage(const QString& archive, const QString& folder, QStringList* deflated)
{
    QStringList stored;
    ZipArchive zip;
    zip.openForReading(archive);
    for (const QString& name : zip.entryNames()) {
        const QString path = folder + QLatin1Char('/') + name;
        // Entry names may contain folders, and opening a QFile for writing does not create missing
        // parent folders.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(zip.readEntry(name));
        (name.endsWith(QLatin1String(".cbor")) ? *deflated : stored).append(name);
    }
    return stored;
}

void quiet(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type >= QtCriticalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    qInstallMessageHandler(quiet);
    Logger::s_logLevel = Logger::Error;
    const QString zipTool = QStandardPaths::findExecutable(QStringLiteral("zip"));
    const QString unzipTool = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    // Checked before the document is built, so a missing tool ends the run at once.
    if (zipTool.isEmpty() || unzipTool.isEmpty()) {
        std::printf("document_bench: zip and unzip are needed for the reference\n");
        return 1;
    }
    QTemporaryDir dir;
    QImage thumbnail;
    auto document = ArchiveFixture::sampleDocument(kFrames, kFrameSize, &thumbnail);
    if (!document) {
        std::printf("document_bench: could not build the document\n");
        return 1;
    }
    const QString target = dir.filePath(QStringLiteral("bench.quillpack"));
    QString error;
    // This untimed save produces the archive that is unpacked for zip. It also means that each
    // timed save below replaces an existing file.
    if (!ArchiveFixture::save(document.get(), target, thumbnail, &error)) {
        std::printf("document_bench: save failed: %s\n", qPrintable(error));
        return 1;
    }
    const QString staging = dir.filePath(QStringLiteral("staging"));
    QStringList deflated;
    const QStringList stored = stage(target, staging, &deflated);
    const qint64 archiveSize = QFileInfo(target).size();

    QList<double> save, load, zip, unzip;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        ArchiveFixture::save(document.get(), target, thumbnail);
        // Nanoseconds divided by 1e6 keep the fraction of a millisecond: 1500000 ns is recorded as
        // 1.5.
        save.append(timer.nsecsElapsed() / 1e6);

        // A fresh document and serializer are made in each round before the timer restarts, so
        // building them is not counted as loading.
        auto loaded = ArchiveFixture::newDocument();
        DocumentSerializer serializer;
        timer.restart();
        const bool ok = serializer.loadDocument(loaded.get(), target);
        load.append(timer.nsecsElapsed() / 1e6);
        if (!ok || loaded->captureModel()->frameCount() != kFrames) {
            std::printf("document_bench: load failed\n");
            return 1;
        }

        const QString reference = dir.filePath(QStringLiteral("reference.zip"));
        // zip adds to an archive that already exists, so the previous round's file has to go
        // first. The second call below relies on the same behaviour to put the deflated entries
        // beside the stored ones.
        QFile::remove(reference);
        timer.restart();
        const bool zipped =
            run(zipTool, QStringList{QStringLiteral("-q"), QStringLiteral("-0"), reference} + stored, staging)
            && run(zipTool, QStringList{QStringLiteral("-q"), QStringLiteral("-6"), reference} + deflated, staging);
        zip.append(timer.nsecsElapsed() / 1e6);

        const QString extracted = dir.filePath(QStringLiteral("extracted"));
        // Removed outside the timed span, so unzip creates its files anew in each round instead of
        // overwriting them.
        QDir(extracted).removeRecursively();
        timer.restart();
        const bool unzipped =
            run(unzipTool, {QStringLiteral("-q"), QStringLiteral("-o"), reference, QStringLiteral("-d"), extracted},
                dir.path());
        unzip.append(timer.nsecsElapsed() / 1e6);
        if (!zipped || !unzipped) {
            std::printf("document_bench: the zip reference failed\n");
            return 1;
        }
    }
    const double saveMs = median(save), loadMs = median(load), zipMs = median(zip), unzipMs = median(unzip);
    std::printf("document_bench: %d frames of %dx%d, archive %.1f MB, median of %d rounds\n", kFrames,
                kFrameSize.width(), kFrameSize.height(), archiveSize / 1e6, kRounds);
    // The target is only printed and does not affect the exit code. A save of 300 ms against 200
    // ms for zip shows as 1.50.
    std::printf("  save  %8.1f ms   zip -0/-6   %8.1f ms   ratio %.2f (target <= 1.50)\n", saveMs, zipMs,
                saveMs / zipMs);
    std::printf("  load  %8.1f ms   unzip       %8.1f ms   ratio %.2f\n", loadMs, unzipMs, loadMs / unzipMs);
    return 0;
}
