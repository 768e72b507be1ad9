// Feeds arbitrary bytes to the .riv reader as an animation file; whatever it accepts is played
// through its default state machine and each animation, fed pointer input and drawn.
#include "rive/runtime/ArtboardInstance.h"
#include "rive/runtime/LinearAnimationInstance.h"
#include "rive/runtime/StateMachineInstance.h"
#include "rive/runtime/ViewModelInstance.h"

#include <QPainter>

#include <cstddef>
#include <cstdint>

namespace {
// Drops Qt's messages, which refused inputs could otherwise print on run after run.
void silence(QtMsgType, const QMessageLogContext&, const QString&)
{
}
} // namespace

// Called by libFuzzer once per input in the same process. A refused file is an ordinary outcome
// and returns 0 like an accepted one; what the fuzzer looks for is a crash or a sanitizer report.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A static initialiser runs once, so the handler is installed on the first input and not
    // again.
    static const bool quiet = (qInstallMessageHandler(silence), true);
    (void)quiet;
    rive::ImportResult result;
    auto file = rive::File::import(data, size, nullptr, &result);
    if (!file)
        return 0;
    QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
    // The caps of four artboards and eight animations bound the work one input can cause.
    for (size_t i = 0; i < file->artboardCount() && i < 4; ++i) {
        auto artboard = file->artboardAt(i);
        artboard->bindViewModelInstance(file->createDefaultViewModelInstance(artboard.get()));
        for (size_t a = 0; a < artboard->animationCount() && a < 8; ++a) {
            auto animation = artboard->animationAt(a);
            animation->advance(0.37f);
            animation->apply(0.5f);
        }
        if (auto machine = artboard->defaultStateMachine()) {
            // Each input gets all three calls whatever its type, before the first advance, so
            // transitions can react to them.
            for (size_t k = 0; k < machine->inputCount(); ++k)
                if (auto* input = machine->input(k))
                    input->fire(), input->number(6), input->boolean(true);
            machine->pointerMove(QPointF(10, 10));
            machine->pointerDown(QPointF(20, 20));
            machine->advanceAndApply(0.1f);
            machine->pointerUp(QPointF(20, 20));
            machine->advanceAndApply(0.6f);
        }
        QPainter painter(&image);
        rive::QPainterRenderer renderer(&painter);
        artboard->draw(&renderer);
    }
    return 0;
}
