// The frame timeline over a real four-frame document on the test's X server: clicks and drags
// with pointer events choose the frame under the pointer, the playhead settles on that frame's
// centre, a whole drag is one undo step, and what must change nothing changes nothing.
#include "QmlTestSetup.h"

#include "capture/CaptureModel.h"
#include "document/Document.h"
#include "document/annotations/AnnotationFactory.h"
#include "document/commands/DocumentCommandStack.h"

#include <QApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

namespace {

const char* const HostQml = R"(
import QtQuick
import com.bramblecove.components

Window {
    width: 700
    height: 120
    visible: true
    property alias timeline: timeline
    function show(document) { EditorSession.currentDocument = document }
    Timeline {
        id: timeline
        objectName: "timeline"
        x: 20
        y: 30
        timelineWidth: 400
    }
}
)";

} // namespace

class FrameTimelineTest : public QObject
{
    Q_OBJECT

    TestQmlServices m_services;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<Document> m_document;

    // A document whose capture kept four frames of different colours, as a capture from the
    // rolling buffer does, stored and finalised.
    bool makeFourFrameDocument()
    {
        CaptureModel::Options options;
        options.storage.format = QStringLiteral("png");
        m_document = std::make_unique<Document>(new CaptureModel(nullptr, options));
        CaptureModel* model = m_document->captureModel();
        const QString dir = model->ensureTempFramesDir();
        QList<FrameData> frames;
        const QList<QColor> colours{Qt::red, Qt::green, Qt::blue, Qt::yellow};
        for (int i = 0; i < colours.size(); ++i) {
            QImage image(QSize(64, 48), QImage::Format_RGB32);
            image.fill(colours[i]);
            FrameData frame;
            frame.width = image.width();
            frame.height = image.height();
            frame.timestamp = 1000 + i;
            frame.diskIndex = i;
            if (!image.save(dir + QStringLiteral("/%1.png").arg(i)))
                return false;
            frames.append(frame);
        }
        QSignalSpy finalized(model, &CaptureModel::captureFramesFinalized);
        model->finishAsyncCapture(frames, QImage(), false);
        model->beginPostCaptureWork();
        return (finalized.wait(10000) || finalized.count() == 1) && !model->captureFinalizationPending()
               && model->frameCount() == 4;
    }

    QQuickItem* timeline() const { return m_window->property("timeline").value<QQuickItem*>(); }
    QQuickItem* strip() const { return timeline()->findChild<QQuickItem*>(QStringLiteral("timelineStrip")); }
    QQuickItem* playhead() const { return timeline()->findChild<QQuickItem*>(QStringLiteral("playhead")); }
    QUndoStack* undo() const { return m_document->commandStack()->undoStack(); }
    // A point of the strip, x along it, in window coordinates.
    QPoint at(double x) const { return strip()->mapToScene(QPointF(x, strip()->height() / 2)).toPoint(); }
    double playheadCentre() const { return playhead()->x() + playhead()->width() / 2; }

private slots:
    void initTestCase()
    {
        prepareInterfaceModule();
        AnnotationFactory::initialize();
        m_engine = std::make_unique<QQmlEngine>();
        m_services.provideTo(*m_engine);
        QQmlComponent component(m_engine.get());
        component.setData(HostQml, QUrl(QStringLiteral("qrc:/frame_timeline_host.qml")));
        m_window.reset(qobject_cast<QQuickWindow*>(component.create()));
        QVERIFY2(m_window, qPrintable(component.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // The document arrives after the timeline: the playhead goes to its frame's centre.
        QVERIFY(makeFourFrameDocument());
        m_document->setCurrentFrame(0);
        QMetaObject::invokeMethod(m_window.get(), "show",
                                  Q_ARG(QVariant, QVariant::fromValue<QObject*>(m_document.get())));
        QTRY_COMPARE(timeline()->property("frameWidth").toDouble(), 100.0);
        QTRY_COMPARE(playheadCentre(), 50.0);
    }

    void init()
    {
        m_document->setCurrentFrame(0);
        m_document->commandStack()->endDragSession();
        undo()->clear();
        QTRY_COMPARE(playheadCentre(), 50.0);
    }

    // A click, or a press moved less than the drag threshold, chooses the frame under the
    // release point, as one undo step, and the playhead settles on its centre; the frame that
    // is already current writes nothing.
    void aClickChoosesTheFrameUnderIt_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("moved");
        QTest::addColumn<int>("frame");
        QTest::newRow("centre of frame 2") << 250.0 << 0.0 << 2;
        QTest::newRow("last pixel") << 399.0 << 0.0 << 3;
        QTest::newRow("two pixels of movement is a click") << 248.0 << 2.0 << 2;
        QTest::newRow("the current frame") << 30.0 << 0.0 << 0;
    }
    void aClickChoosesTheFrameUnderIt()
    {
        QFETCH(double, x);
        QFETCH(double, moved);
        QFETCH(int, frame);
        QTest::mousePress(m_window.get(), Qt::LeftButton, {}, at(x));
        if (moved > 0)
            QTest::mouseMove(m_window.get(), at(x + moved));
        QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, at(x + moved));
        QTRY_COMPARE(m_document->currentFrame(), frame);
        QTRY_COMPARE(playheadCentre(), frame * 100.0 + 50.0);
        QCOMPARE(undo()->count(), frame == 0 ? 0 : 1);
        if (frame != 0) {
            undo()->undo();
            QCOMPARE(m_document->currentFrame(), 0);
            QTRY_COMPARE(playheadCentre(), 50.0);
        }
    }

    // A drag scrubs with the playhead under the pointer, past the strip's end too, settles on
    // the last frame's centre at release and is undone in one step; a click followed by a drag
    // is still one step.
    void aDragScrubsAsOneUndoStep_data()
    {
        QTest::addColumn<bool>("clickFirst");
        QTest::newRow("drag") << false;
        QTest::newRow("click, then drag") << true;
    }
    void aDragScrubsAsOneUndoStep()
    {
        QFETCH(bool, clickFirst);
        if (clickFirst) {
            QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, at(150));
            QTRY_COMPARE(m_document->currentFrame(), 1);
        }
        QTest::mousePress(m_window.get(), Qt::LeftButton, {}, at(clickFirst ? 150 : 50));
        QTest::mouseMove(m_window.get(), at(120));
        QTest::mouseMove(m_window.get(), at(230));
        QCOMPARE(m_document->currentFrame(), 2);
        QCOMPARE(playheadCentre(), 230.0);
        QTest::mouseMove(m_window.get(), at(520));
        QCOMPARE(m_document->currentFrame(), 3);
        QCOMPARE(playheadCentre(), 399.0);
        QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, at(520));
        QTRY_COMPARE(playheadCentre(), 350.0);
        QCOMPARE(undo()->count(), 1);
        undo()->undo();
        QCOMPARE(m_document->currentFrame(), 0);
    }

    // Other buttons, on the strip or on the band around it, change nothing.
    void otherButtonsChangeNothing_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("onBand");
        QTest::newRow("right on the strip") << int(Qt::RightButton) << false;
        QTest::newRow("middle on the strip") << int(Qt::MiddleButton) << false;
        QTest::newRow("left on the band") << int(Qt::LeftButton) << true;
    }
    void otherButtonsChangeNothing()
    {
        QFETCH(int, button);
        QFETCH(bool, onBand);
        const QPoint point = onBand ? timeline()->mapToScene(QPointF(timeline()->width() - 3, 2)).toPoint() : at(350);
        QTest::mouseClick(m_window.get(), Qt::MouseButton(button), {}, point);
        QTest::qWait(150);
        QCOMPARE(m_document->currentFrame(), 0);
        QCOMPARE(undo()->count(), 0);
    }

    void cleanupTestCase()
    {
        QMetaObject::invokeMethod(m_window.get(), "show", Q_ARG(QVariant, QVariant::fromValue<QObject*>(nullptr)));
        m_window.reset();
        m_document.reset();
    }
};

int main(int argc, char** argv)
{
    // A QApplication: the test links the widgets, so Qt Test's mouse functions take qApp for one.
    QApplication app(argc, argv);
    FrameTimelineTest test;
    return QuilloraTest::exec(&test, argc, argv);
}

#include "frame_timeline_test.moc"
