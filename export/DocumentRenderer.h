#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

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
// A capture's frame as it was captured can be held here: stored frames may be lossy, and a
// render of a document showing a held frame (the same capture, the frame taken at that moment)
// draws the held pixels instead, so that it matches the screen exactly. The newest frames are
// held, up to HeldBytes; an older run's documents are drawn from their stored frames.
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

    void holdCapturedFrame(const QUuid& captureId, qint64 frameTimestamp, const QImage& frame);
    // The held frame of that capture and moment, or a null image.
    QImage heldFrame(const QUuid& captureId, qint64 frameTimestamp) const;
    // The cards that showed the held frames are gone (their folder was dismissed): the frames
    // go too, and later renders of those captures draw their stored frames.
    void releaseHeldFrames();
    // Enough for the captures a preview folder shows at once (eight at 1080p, two at 4K).
    static constexpr qint64 HeldBytes = 64LL * 1024 * 1024;

    // The longest side a render may have; a larger canvas is drawn scaled down to it.
    static constexpr int MaximumSide = 16384;

private:
    struct Job;
    void poll(const std::shared_ptr<Job>& job);
    void finish(const std::shared_ptr<Job>& job, const QImage& image, const QString& error);

    struct HeldFrame
    {
        QUuid captureId;
        qint64 timestamp = 0;
        QImage image;
    };

    CrossPlatformManager* m_platform;
    EngineSetup m_setup;
    QList<HeldFrame> m_heldFrames; // oldest first
};
