// Frame time of our animation player for the onboarding monitor's texture at 1024x1024
// (advance the state machine, then the view's deferred renderer records the frame and replays
// it into the texture image), beside the published runtime's frame time for the same file
// under node, measured in the same run.

#include "rive/qt/RiveDeferredRenderer.h"
#include "rive/runtime/ArtboardInstance.h"
#include "rive/runtime/StateMachineInstance.h"
#include "rive/runtime/ViewModelInstance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>

// Loads the animation once, draws ten unmeasured frames and then 300 timed ones through the same
// lambda, and takes the mean. The published runtime runs in a child process only after our timing
// has ended, and is given the same file, size and frame count. An animation that cannot be read or
// loaded ends the program with exit code 1, whereas a missing or failing node only changes the
// last line printed.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString path = QStringLiteral(QUILLORA_BINARY_DIR "/assets/monitor_texture.riv");
    QFile input(path);
    if (!input.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "rive_bench: cannot read %s\n", qPrintable(path));
        return 1;
    }
    const QByteArray bytes = input.readAll();
    rive::ImportResult result;
    auto file =
        rive::File::import(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), nullptr, &result);
    if (!file) {
        std::fprintf(stderr, "rive_bench: %s does not load\n", qPrintable(path));
        return 1;
    }
    constexpr int kSize = 1024, kFrames = 300;
    auto artboard = file->artboardDefault();
    auto machine = artboard->stateMachineAt(0);
    artboard->bindViewModelInstance(file->createDefaultViewModelInstance(artboard.get()));
    QImage texture(kSize, kSize, QImage::Format_RGBA8888_Premultiplied);
    std::unique_ptr<RiveDeferredRenderer> renderer = RiveDeferredRenderer::create(nullptr);
    // Each call steps the animation by a fixed 1/60 s however long the drawing took, so a slow
    // machine covers the same stretch of animation as a fast one.
    auto frame = [&] {
        machine->advanceAndApply(1.0f / 60);
        renderer->render(artboard.get(), texture, RiveRenderBackend::Contain, RiveRenderBackend::Center);
    };
    // Keeps first-use costs out of the mean. The state machine is not rewound afterwards, so
    // timing begins ten steps in.
    for (int i = 0; i < 10; ++i)
        frame();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kFrames; ++i)
        frame();
    const double ours = double(timer.nsecsElapsed()) / 1e6 / kFrames;

    // Negative means no figure: a missing node, a timeout and unreadable output all leave it so,
    // and the report tests for that.
    double theirs = -1;
    const QString node = QStandardPaths::findExecutable("node");
    if (!node.isEmpty()) {
        QProcess process;
        process.start(node, {QStringLiteral(QUILLORA_SOURCE_DIR "/rive/tests/oracle.cjs"),
                             QStringLiteral(QUILLORA_NPM_DIR "/node_modules"), path, "bench", QString::number(kSize),
                             QString::number(kFrames)});
        if (process.waitForFinished(300000)) {
            const QList<QByteArray> lines = process.readAllStandardOutput().trimmed().split('\n');
            // Only the last line is parsed, so the script may print others before it. Trimming
            // drops the final newline, which would otherwise make the last item empty. Output that
            // is not JSON gives an empty object and hence -1.
            theirs = QJsonDocument::fromJson(lines.last()).object().value("msPerFrame").toDouble(-1);
        }
    }
    std::printf("monitor_texture.riv, state machine \"%s\", %dx%d, %d frames\n", machine->name().c_str(), kSize, kSize,
                kFrames);
    std::printf("  ours (QPainter, recorded and replayed into an image): %.2f ms/frame\n", ours);
    if (theirs >= 0)
        std::printf("  reference: the published runtime under node (canvas renderer): %.2f ms/frame\n", theirs);
    else
        std::printf("  reference: the published runtime under node could not be run\n");
    return 0;
}
