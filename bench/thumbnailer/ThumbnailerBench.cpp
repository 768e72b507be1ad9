// Time and peak memory of one thumbnail request (quillora-thumbnailer -s 256) on documents of
// 1 MB, 100 MB and 1 GB, generated in a temporary folder (the frames of the 1 GB one are holes
// in a sparse file), and on damaged documents. The reference, measured in the same run, is
// Info-ZIP's unzip extracting the same entry (unzip -p DOC thumbnail.jpg), which also reads
// only the central directory and the one entry. Only the directory and the entry should be
// read, so the time should not grow with the document's size.
#include "TestDocuments.h"
#include "ZipFixture.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int runs = 15;

struct Measure
{
    double milliseconds = 0; // median of the runs
    long peakKilobytes = 0;  // largest of the runs
    int exitCode = -1;
};

std::string rssFile;

// One run of a command with its output sent to /dev/null: wall time, peak RSS, exit code. The
// peak comes from GNU time, whose own small process starts the command: a child's peak RSS
// counts what its parent held when it was spawned, and this process holds the documents.
bool runOnce(const std::vector<std::string>& command, double& milliseconds, long& peak, int& exitCode)
{
    std::vector<std::string> timed = {"/usr/bin/time", "-f", "%M %x", "-o", rssFile};
    timed.insert(timed.end(), command.begin(), command.end());
    std::vector<char*> argv;
    for (const std::string& argument : timed)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid)
        return false;
    milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    FILE* report = std::fopen(rssFile.c_str(), "r");
    if (!report)
        return false;
    // A command that ends by a signal makes time write a line before the figures.
    char line[256];
    bool parsed = false;
    while (std::fgets(line, sizeof line, report))
        parsed = std::sscanf(line, "%ld %d", &peak, &exitCode) == 2;
    std::fclose(report);
    return parsed;
}

// Each command once to warm the page cache, then `runs` rounds of every command in turn, so
// that a change of the machine's load falls on all of them alike.
std::vector<Measure> measureTogether(const std::vector<std::vector<std::string>>& commands)
{
    std::vector<Measure> results(commands.size());
    std::vector<std::vector<double>> times(commands.size());
    double ms;
    long peak;
    for (size_t c = 0; c < commands.size(); ++c)
        runOnce(commands[c], ms, peak, results[c].exitCode);
    for (int i = 0; i < runs; ++i) {
        for (size_t c = 0; c < commands.size(); ++c) {
            if (!runOnce(commands[c], ms, peak, results[c].exitCode))
                return std::vector<Measure>(commands.size());
            times[c].push_back(ms);
            results[c].peakKilobytes = std::max(results[c].peakKilobytes, peak);
        }
    }
    for (size_t c = 0; c < commands.size(); ++c) {
        std::sort(times[c].begin(), times[c].end());
        results[c].milliseconds = times[c][times[c].size() / 2];
    }
    return results;
}

Measure measure(const std::vector<std::string>& command)
{
    return measureTogether({command}).front();
}

// A picture with the detail of a screenshot, so that its JPEG has a realistic size.
QByteArray thumbnailJpeg()
{
    QImage image(2048, 1280, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int noise = int(random.bounded(24));
            line[x] = qRgb((x / 8 + noise) & 0xFF, (y / 5 + noise) & 0xFF, ((x ^ y) / 16) & 0xFF);
        }
    }
    return TestDocuments::jpegOf(image);
}

std::vector<uint8_t> frameBytes(size_t size)
{
    std::vector<uint8_t> bytes(size);
    QRandomGenerator random(11);
    random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    return bytes;
}

// A document of about `size` bytes: a manifest, frames of 1 MB (holes when `sparse`), then
// the thumbnail, or none.
ZipFixture document(uint64_t size, bool sparse, const std::optional<std::vector<uint8_t>>& thumbnail)
{
    ZipFixture zip;
    ZipFixtureEntry manifest;
    manifest.name = "manifest.cbor";
    manifest.data.assign(2000, 'm');
    manifest.method = 8;
    zip.add(manifest);
    constexpr uint64_t frameSize = 1u << 20;
    const uint64_t rest = size - std::min<uint64_t>(size, thumbnail ? thumbnail->size() : 0);
    const uint64_t frames = std::max<uint64_t>(1, rest / frameSize);
    const std::vector<uint8_t> bytes = sparse ? std::vector<uint8_t>() : frameBytes(rest / frames);
    for (uint64_t i = 0; i < frames; ++i) {
        ZipFixtureEntry frame;
        frame.name = "frames/frame_" + std::to_string(i) + ".webp";
        if (sparse)
            frame.zeroBytes = rest / frames;
        else
            frame.data = bytes;
        zip.add(frame);
    }
    if (thumbnail) {
        ZipFixtureEntry entry;
        entry.name = "thumbnail.jpg";
        entry.data = *thumbnail;
        zip.add(entry);
    }
    return zip;
}

void print(const char* label, const Measure& ours)
{
    std::printf("%-40s %9.2f ms %8.1f MB  exit %d\n", label, ours.milliseconds, ours.peakKilobytes / 1024.0,
                ours.exitCode);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const std::string thumbnailer = QUILLORA_THUMBNAILER;
    rssFile = dir.filePath(QStringLiteral("rss")).toStdString();
    const std::string output = dir.filePath(QStringLiteral("out.png")).toStdString();
    const std::vector<uint8_t> jpeg = TestDocuments::toBytes(thumbnailJpeg());
    std::printf(
        "thumbnailer: %d runs each, interleaved (median time, largest peak RSS), thumbnail.jpg of %zu bytes, -s 256\n",
        runs, jpeg.size());
    std::printf("%-40s %12s %11s\n", "document", "time", "peak");
    // The rest of the work, on the picture alone: decode, fit into 256 x 256, write a PNG.
    const std::string picture = dir.filePath(QStringLiteral("thumbnail.jpg")).toStdString();
    if (FILE* file = std::fopen(picture.c_str(), "wb")) {
        std::fwrite(jpeg.data(), 1, jpeg.size(), file);
        std::fclose(file);
    }
    print("reference: convert JPG -resize 256x256 PNG", measure({"convert", picture, "-resize", "256x256", output}));
    print("floor: spawning true", measure({"true"}));

    struct Size
    {
        const char* label;
        uint64_t bytes;
        bool sparse;
    };
    const Size sizes[] = {
        {"1 MB", 1u << 20, false}, {"100 MB", 100u << 20, false}, {"1 GB (sparse frames)", 1u << 30, true}};
    std::vector<std::vector<std::string>> commands;
    std::vector<std::string> paths;
    for (const Size& size : sizes) {
        const std::string path = dir.filePath(QStringLiteral("doc-%1.quillpack").arg(size.bytes)).toStdString();
        if (!document(size.bytes, size.sparse, jpeg).write(path))
            return 1;
        paths.push_back(path);
        commands.push_back({thumbnailer, "-s", "256", path, output});
        commands.push_back({"unzip", "-p", path, "thumbnail.jpg"});
    }
    const std::vector<Measure> results = measureTogether(commands);
    for (size_t i = 0; i < std::size(sizes); ++i) {
        print(sizes[i].label, results[2 * i]);
        print("  reference: unzip -p DOC thumbnail.jpg", results[2 * i + 1]);
    }
    for (const std::string& path : paths)
        std::remove(path.c_str());
    const double first = results.front().milliseconds;
    const double last = results[results.size() - 2].milliseconds;
    std::printf("time 1 GB / 1 MB: %.2f (the target: about 1, not growing with the size)\n\n", last / first);

    // Damaged documents of 1 GB: each must end with its exit code quickly in bounded memory.
    const std::string big = dir.filePath(QStringLiteral("big.quillpack")).toStdString();
    auto damaged = [&](const char* label, const ZipFixture& zip, uint64_t truncateTo = 0) {
        if (!zip.write(big))
            return;
        if (truncateTo)
            truncate(big.c_str(), off_t(truncateTo));
        print(label, measure({thumbnailer, "-s", "256", big, output}));
    };
    damaged("1 GB without thumbnail", document(1u << 30, true, std::nullopt));
    damaged("1 GB truncated to half", document(1u << 30, true, jpeg), 1u << 29);
    {
        ZipFixture lying = document(1u << 30, true, jpeg);
        lying.directoryOffset = 0; // the walk starts at the first local header
        lying.directorySize = 0xFFFFFFFF;
        damaged("1 GB, lying central directory", lying);
    }
    {
        ZipFixture bomb = document(1u << 20, false, std::nullopt);
        ZipFixtureEntry entry;
        entry.name = "thumbnail.jpg";
        entry.method = 8;
        entry.rawData = ZipFixture::deflatedZeros(1u << 30);
        entry.declaredUncompressedSize = 30u << 20;
        bomb.add(entry);
        damaged("deflate bomb (1 GiB, declares 30 MiB)", bomb);
        ZipFixture bigger = document(1u << 20, false, std::nullopt);
        entry.declaredUncompressedSize = 0xFFFFFFFF;
        bigger.add(entry);
        damaged("deflate bomb (declares 4 GiB)", bigger);
    }
    std::remove(big.c_str());
    std::remove(output.c_str());
    return 0;
}
