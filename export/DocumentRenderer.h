#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class CrossPlatformManager;
class QQmlEngine;

// Draws a saved document at full resolution the way the editor draws it, without the editor:
// the document is read into a document manager of its own and drawn by the module's canvas in
// a window that is never shown, in a QML engine of its own, so that the editor's session
// state, its image providers and the document it shows are left alone. One document pixel is
// one image pixel (a canvas larger than the graphics stack can draw in one piece is drawn
// scaled down to fit, keeping its aspect), stamped with the density of those pixels as every
// export is.
//
// A document whose frame is held as captured (HeldFrames: a capture of this run) is drawn with
// the held pixels rather than its stored, perhaps lossy, frame, so that it matches the screen
// exactly.
//
// GUI thread. A render answers once, later, with the image or an error.
class DocumentRenderer : public QObject
{
    Q_OBJECT

public:
    // Gives a render engine what the application's engine has: its services above all.
    using EngineSetup = std::function<void(QQmlEngine&)>;
    using Answer = std::function<void(const QImage& image, const QString& error)>;

    DocumentRenderer(CrossPlatformManager* platform, EngineSetup setup, QObject* parent = nullptr);
    ~DocumentRenderer() override;

    void render(const QString& documentPath, Answer answer);

    // The longest side a render may have; a larger canvas is drawn scaled down to it.
    static constexpr int MaximumSide = 16384;

private:
    struct Job;
    void poll(const std::shared_ptr<Job>& job);
    void finish(const std::shared_ptr<Job>& job, const QImage& image, const QString& error);

    CrossPlatformManager* m_platform;
    EngineSetup m_setup;
};
