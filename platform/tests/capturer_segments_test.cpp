// The capturer's shared-memory segments on a real X server: each image a grab hands out is a
// segment of its own, given back when the image goes; a capturer told to keep one spare (a
// stream that stopped) keeps one, even when the frames it handed out are given back later.
#include "platform/sys/X11Capturer.h"
#include "platform/sys/X11Connection.h"
#include "platform/tests/AttachedSegments.h"

#include <QImage>
#include <QTest>

class CapturerSegmentsTest : public QObject
{
    Q_OBJECT

private slots:
    void stoppedCapturerKeepsOneSpare()
    {
        QString error;
        std::unique_ptr<sys::X11Connection> x = sys::X11Connection::openForCapture(&error);
        QVERIFY2(x, qPrintable(error));
        if (!x->hasShm())
            QSKIP("The X server has no shared memory");
        auto capturer = std::make_unique<sys::X11Capturer>(x.get());
        const int before = attachedSegments();
        const auto grab = [&capturer] {
            sys::CaptureFailure failure;
            const QImage image = capturer->grabArea(QRect(0, 0, 64, 48), {}, &failure);
            if (image.isNull())
                qWarning("Grab failed: %s", qPrintable(failure.text));
            return image;
        };

        QList<QImage> held{grab(), grab(), grab()};
        QCOMPARE(held.size(), 3);
        QCOMPARE(attachedSegments(), before + 3);
        held.clear();
        QCOMPARE(attachedSegments(), before + 3); // spares for the next grabs

        held = {grab(), grab(), grab()};
        QCOMPARE(attachedSegments(), before + 3); // the spares, taken again
        capturer->releaseSpareSegments(1);
        held.clear();
        QCOMPARE(attachedSegments(), before + 1);

        held = {grab(), grab()};
        held.clear();
        QCOMPARE(attachedSegments(), before + 2); // grabbing again keeps spares again

        capturer.reset();
        QCOMPARE(attachedSegments(), before);
    }
};

QTEST_APPLESS_MAIN(CapturerSegmentsTest)
#include "capturer_segments_test.moc"
