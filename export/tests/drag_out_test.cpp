/*
 * Drags an image out of a window of this process and checks what a separate drop target process
 * received. The target is started once and appends what it sees to a text file, which the tests
 * poll; that file is removed before each test. The xte tool presses, moves and releases the real
 * pointer, so the button has to be down before the export manager starts a drag, and the release
 * has to come from something that runs while the drag does. One test drops onto the target in the
 * open, the other through the dragging window lying on top of it.
 */
#include "ExportFixture.h"

#include "export/ExportManager.h"
#include "platform/linux/LinuxWindowHelpers.h"
#include "platform/sys/DesktopWindows.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegion>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Drag-out into another application: a drop target in a process of its own, the real pointer
// moved and released through XTest while the drag runs. The drop must carry the image's bytes
// and the file.
namespace {

// Screen coordinates, handed to the target as arguments and used here to aim the pointer, so both
// sides agree on where it is.
const QRect TargetGeometry(560, 80, 300, 260);

// A record that doesn't exist yet gives an empty list, so this can be polled before the target has
// written anything.
QStringList recordLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Reads a line made of a format, a space and a number: "image/png 812" gives 812. The space is
// part of the match, so a longer format name with the same start isn't taken for it. No such line
// gives -1.
int bytesOf(const QStringList& lines, const QString& format)
{
    for (const QString& line : lines) {
        if (line.startsWith(format + QLatin1Char(' ')))
            return line.mid(format.size() + 1).toInt();
    }
    return -1;
}

// Blocks until the tool has exited; a tool that can't be started counts as failure as well.
bool xte(const QStringList& commands)
{
    return QProcess::execute(QStringLiteral("xte"), commands) == 0;
}

} // namespace

class DragOutTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QProcess m_target;
    QString m_record;

private slots:
    void initTestCase()
    {
        m_record = m_dir.filePath(QStringLiteral("drop.txt"));
        m_target.start(QStringLiteral(QUILLORA_BINARY_DIR "/export/tests/drop_target"),
                       {m_record, QString::number(TargetGeometry.x()), QString::number(TargetGeometry.y()),
                        QString::number(TargetGeometry.width()), QString::number(TargetGeometry.height())});
        QVERIFY(m_target.waitForStarted());
        // A started process may not have its window up yet; the marker file beside the record is
        // the sign to go on.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_record + QStringLiteral(".shown")), 30000);
    }

    void cleanupTestCase()
    {
        m_target.kill();
        // Waits for the process to end, so the QProcess isn't destroyed while it is still running.
        m_target.waitForFinished();
    }

    // Runs before each data row too, so an "enter" or "done" found later belongs to the drag of
    // that row.
    void init() { QFile::remove(m_record); }

    void anEditorDragDeliversTheImageAndTheFile()
    {
        ExportFixture fixture;
        fixture.view->setPosition(20, 20);
        // The window system carries out the move in its own time, and the press point below is
        // computed from the position.
        QTRY_COMPARE(fixture.view->position(), QPoint(20, 20));
        ExportManager manager;
        manager.setExportDPI(1.0);
        QSignalSpy completed(&manager, &ExportManager::dragCompleted);
        QSignalSpy failed(&manager, &ExportManager::exportFailed);
        const QPoint press = fixture.view->mapToGlobal(QPoint(60, 40));
        QVERIFY(xte({QStringLiteral("mousemove %1 %2").arg(press.x()).arg(press.y()), QStringLiteral("mousedown 1")}));
        // The pointer moves over the target and lets go while the drag runs.
        const QPoint over = TargetGeometry.center();
        // Detached, so the script keeps its own time while this thread is in the drag. The
        // target's centre is (709, 209): after 0.6 s the pointer goes to (669, 209), 0.2 s later
        // to the centre, and 0.3 s after that the button is released.
        QProcess::startDetached(
            QStringLiteral("xte"),
            {QStringLiteral("usleep 600000"), QStringLiteral("mousemove %1 %2").arg(over.x() - 40).arg(over.y()),
             QStringLiteral("usleep 200000"), QStringLiteral("mousemove %1 %2").arg(over.x()).arg(over.y()),
             QStringLiteral("usleep 300000"), QStringLiteral("mouseup 1")});
        manager.dragToExternal(fixture.item, 1.0, QStringLiteral("Drag shot.png"));
        QTRY_COMPARE_WITH_TIMEOUT(completed.count(), 1, 15000);
        QCOMPARE(failed.count(), 0);
        QVERIFY(completed.first().at(0).toBool());
        // The target writes its record in another process and may finish after the drag has
        // completed here, so the lines are read once "done" is in.
        QTRY_VERIFY_WITH_TIMEOUT(recordLines(m_record).contains(QStringLiteral("done")), 10000);
        const QStringList lines = recordLines(m_record);
        // A missing format gives -1, so this one comparison covers both no image data and a token
        // amount of it.
        QVERIFY2(bytesOf(lines, QStringLiteral("image/png")) > 100, qPrintable(lines.join(u'|')));
        QVERIFY2(lines.contains(QStringLiteral("image 120x80")), qPrintable(lines.join(u'|')));
        QString file;
        for (const QString& line : lines)
            if (line.startsWith(QStringLiteral("url ")))
                file = line.mid(4);
        QVERIFY2(file.endsWith(QStringLiteral("/Drag shot.png")), qPrintable(lines.join(u'|')));
        // Opens the file the target was given a url to, which must still be there after the drop.
        QVERIFY(ExportFixture::looksRedLeftBlueRight(QImage(file), 0));
        // The window the drag started from is back.
        QTRY_VERIFY(fixture.view->isVisible());
    }

    void aDropOverTheWindowTheDragStartsFromGoesToTheWindowBelow_data()
    {
        QTest::addColumn<QList<QRect>>("ownInput");          // where the window takes the pointer; empty: everywhere
        QTest::addColumn<QList<QRect>>("inputSetMeanwhile"); // set while the drag runs; empty: none
        QTest::newRow("everywhere") << QList<QRect>() << QList<QRect>();
        // Both regions used in these rows contain the press at (60, 40) and the release at (70,
        // 50) in the window. The two differ in shape, so the last row can tell the region set
        // during the drag from the earlier one put back.
        QTest::newRow("over its left part") << QList<QRect>{QRect(0, 0, 100, 150)} << QList<QRect>();
        QTest::newRow("over a part set while the drag runs")
            << QList<QRect>{QRect(0, 0, 100, 150)} << QList<QRect>{QRect(0, 0, 150, 100)};
    }

    void aDropOverTheWindowTheDragStartsFromGoesToTheWindowBelow()
    {
        QFETCH(QList<QRect>, ownInput);
        QFETCH(QList<QRect>, inputSetMeanwhile);
        ExportFixture fixture;
        // Puts the window at (580, 100), over the target. The press then falls at (640, 140) and
        // the release at (650, 150), both inside the target's area as well.
        const QPoint place = TargetGeometry.topLeft() + QPoint(20, 20);
        fixture.view->setPosition(place);
        QTRY_COMPARE(fixture.view->position(), place);
        // Joins the rectangles into one area, so two lists that cut up the same area differently
        // compare equal.
        const auto regionOf = [](const QList<QRect>& rects) {
            QRegion region;
            for (const QRect& rect : rects)
                region += rect;
            return region;
        };
        if (!ownInput.isEmpty())
            linuxSetWindowInputRegion(fixture.view.get(), regionOf(ownInput));
        sys::DesktopWindows* desktop = sys::DesktopWindows::instance();
        QVERIFY(desktop);
        const std::optional<QList<QRect>> before = desktop->inputRegion(fixture.view->winId());
        // A window without an input region of its own reports no value, which is different from an
        // empty list.
        QCOMPARE(before.has_value(), !ownInput.isEmpty());
        const QString png = m_dir.filePath(QStringLiteral("source.png"));
        // The target is expected to report this size, as "image 120x80".
        QImage picture(120, 80, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(png));

        ExportManager manager;
        QSignalSpy completed(&manager, &ExportManager::dragCompleted);
        const QPoint press = fixture.view->mapToGlobal(QPoint(60, 40));
        const QPoint over = press + QPoint(10, 10);
        QVERIFY(xte({QStringLiteral("mousemove %1 %2").arg(press.x()).arg(press.y()), QStringLiteral("mousedown 1")}));
        // Once the drag runs, the pointer moves within the window it started from, which lies
        // over the target, and lets go there once the target has seen the drag.
        bool entered = false;
        // Queued now and run when the event loop next turns, which is how it gets to act during
        // the drag started below.
        QTimer::singleShot(0, &manager, [&] {
            if (!inputSetMeanwhile.isEmpty())
                linuxSetWindowInputRegion(fixture.view.get(), regionOf(inputSetMeanwhile));
            xte({QStringLiteral("mousemove %1 %2").arg(over.x() - 5).arg(over.y()),
                 QStringLiteral("mousemove %1 %2").arg(over.x()).arg(over.y())});
            // The result is kept and checked after the drag, since a failed check in here would
            // leave just the lambda. The button is released even if the target never saw the drag,
            // so that the drag can end.
            entered = QTest::qWaitFor([&] { return recordLines(m_record).contains(QStringLiteral("enter")); }, 10000);
            xte({QStringLiteral("mouseup 1")});
        });
        manager.dragImageFile(png, fixture.view.get());
        QTRY_COMPARE_WITH_TIMEOUT(completed.count(), 1, 15000);
        QVERIFY2(entered, "the drag never came over the window below");
        QVERIFY(completed.first().at(0).toBool());
        QTRY_VERIFY_WITH_TIMEOUT(recordLines(m_record).contains(QStringLiteral("done")), 10000);
        QVERIFY2(recordLines(m_record).contains(QStringLiteral("image 120x80")),
                 qPrintable(recordLines(m_record).join(u'|')));
        // The window takes the pointer where it took it before the drag, or where it was told to
        // take it while the drag ran.
        const std::optional<QList<QRect>> after = desktop->inputRegion(fixture.view->winId());
        // With no region set before the drag both sides are without a value and compare equal, so
        // a leftover region fails the first row.
        if (inputSetMeanwhile.isEmpty())
            QVERIFY(after == before);
        else
            QVERIFY(after.has_value() && regionOf(*after) == regionOf(inputSetMeanwhile));
    }
};

QTEST_MAIN(DragOutTest)
#include "drag_out_test.moc"
