#pragma once
// The 3D stage module's interface: the code of the onboarding stage that needs the Qt Quick 3D
// library itself (not only its QML types, which the QML engine loads as the stage is first
// made) lives in a module of its own, loaded by OnboardingFrames as the first onboarding
// window is set, so that a process that never shows the onboarding never maps the library.

class QQmlEngine;

// Draws one offscreen frame of a mesh with integer joint indices through a render context kept
// for the process (see OnboardingFrames.cpp for why). Called once, with the interface's engine.
#define QUILLORA_STAGE_PRIMER_ENTRY "quillora_prime_joint_renderer"
extern "C" void quillora_prime_joint_renderer(QQmlEngine* engine);
