// Frames held as captured: found by capture, moment and size; moved to the moment of the frame
// that stands for them; the newest kept within the budget however many captures come.
#include "capture/HeldFrames.h"

#include <QTest>

class HeldFramesTest : public QObject
{
    Q_OBJECT

    static QImage filled(QSize size, QColor colour)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }

private slots:
    void aFrameIsFoundByCaptureMomentAndSize()
    {
        const QUuid id = QUuid::createUuid(), other = QUuid::createUuid();
        HeldFrames::hold(id, 100, filled(QSize(40, 30), Qt::red));
        QCOMPARE(HeldFrames::frame(id, 100, QSize(40, 30)).pixelColor(0, 0), QColor(Qt::red));
        QVERIFY(HeldFrames::frame(id, 101, QSize(40, 30)).isNull());
        QVERIFY(HeldFrames::frame(id, 100, QSize(41, 30)).isNull());
        QVERIFY(HeldFrames::frame(other, 100, QSize(40, 30)).isNull());

        // The collapse kept an earlier frame for the one held: the held pixels follow it.
        HeldFrames::retime(id, 100, 40);
        QVERIFY(HeldFrames::frame(id, 100, QSize(40, 30)).isNull());
        QCOMPARE(HeldFrames::frame(id, 40, QSize(40, 30)).pixelColor(0, 0), QColor(Qt::red));
        HeldFrames::retime(id, 7, 8);
        QVERIFY(!HeldFrames::frame(id, 40, QSize(40, 30)).isNull());

        // One frame a capture: holding another replaces it.
        HeldFrames::hold(id, 50, filled(QSize(40, 30), Qt::blue));
        QVERIFY(HeldFrames::frame(id, 40, QSize(40, 30)).isNull());
        QCOMPARE(HeldFrames::frame(id, 50, QSize(40, 30)).pixelColor(0, 0), QColor(Qt::blue));
    }

    void theNewestFramesStayWithinTheBudget()
    {
        QImage frame(QSize(2048, 2048), QImage::Format_RGB32);
        const int perFrame = int(HeldFrames::Budget / frame.sizeInBytes());
        QList<QUuid> ids;
        for (int i = 0; i < perFrame + 3; ++i) {
            frame.fill(QColor(i, 0, 0));
            ids.append(QUuid::createUuid());
            HeldFrames::hold(ids.last(), i, frame.copy());
        }
        QCOMPARE(HeldFrames::frame(ids.last(), perFrame + 2, frame.size()).pixelColor(0, 0),
                 QColor(perFrame + 2, 0, 0));
        QVERIFY(!HeldFrames::frame(ids.at(3), 3, frame.size()).isNull());
        for (int i = 0; i < 3; ++i)
            QVERIFY(HeldFrames::frame(ids.at(i), i, frame.size()).isNull());
        // Once their cards are gone, none is held but those of the captures kept.
        HeldFrames::releaseAllBut({ids.at(3)});
        QVERIFY(HeldFrames::frame(ids.last(), perFrame + 2, frame.size()).isNull());
        QVERIFY(!HeldFrames::frame(ids.at(3), 3, frame.size()).isNull());
        HeldFrames::releaseAllBut();
        QVERIFY(HeldFrames::frame(ids.at(3), 3, frame.size()).isNull());
    }
};

QTEST_MAIN(HeldFramesTest)
#include "held_frames_test.moc"
