#pragma once

// The X display a test drives from outside, as a user would: xdotool's searches, pointer and
// keys. A search runs while other clients map and destroy windows, so one search can come back
// empty for a window that is shown; waiting for a window therefore takes the first id a search
// finds and never asks again.

#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTest>

namespace XDesktop {

// How long a check waits on what the window manager does (a window mapped, shaped, stacked,
// activated or given the focus) and on the X server's picture of the screen: on a loaded machine
// these come well after the program's own events.
constexpr int kWindowManagerWaitMs = 20000;

// xdotool's exit code.
inline int xdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments);
}

// What xdotool printed. A search that met a window destroyed while it walked the tree ends on
// the X error with nothing printed: it is made again, so that one answer stands for the display
// (a condition that holds is not seen to come and go).
inline QString xdotoolOutput(const QStringList& arguments)
{
    QByteArray output;
    for (int attempt = 0; attempt < 10; ++attempt) {
        QProcess process;
        process.start(QStringLiteral("xdotool"), arguments);
        process.waitForFinished(10000);
        output = process.readAllStandardOutput();
        if (process.exitCode() == 0 || !process.readAllStandardError().contains("X Error of failed request"))
            break;
    }
    return QString::fromLatin1(output);
}

// The ids of the visible windows whose title matches `pattern` (a regular expression, as
// xdotool reads it).
inline QStringList visibleWindows(const QString& pattern)
{
    return xdotoolOutput({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The first visible window whose title matches `pattern`, or an empty string.
inline QString visibleWindow(const QString& pattern)
{
    return visibleWindows(pattern).value(0);
}

// The first visible window whose title matches `pattern` within `timeoutMs`, or an empty string.
inline QString waitForVisibleWindow(const QString& pattern, int timeoutMs)
{
    QString window;
    if (!QTest::qWaitFor([&] { return !(window = visibleWindow(pattern)).isEmpty(); }, timeoutMs))
        return {};
    return window;
}

// `text` as a pattern that matches it literally enough: every character but letters and digits
// stands for any one character.
inline QString loosePattern(const QString& text)
{
    QString pattern;
    for (const QChar c : text)
        pattern += c.isLetterOrNumber() ? c : QLatin1Char('.');
    return pattern;
}

// `read()` made again while what it gives is not `good` on a loaded server (an X error while a
// window is mapped or moved, a window read before it is mapped), for up to 10 s; its last result.
template <typename Read, typename Good>
auto readWhileServerBusy(Read read, Good good, int pauseMs) -> decltype(read())
{
    QElapsedTimer elapsed;
    elapsed.start();
    for (;;) {
        auto result = read();
        if (good(result) || elapsed.elapsed() > 10000)
            return result;
        QTest::qWait(pauseMs);
    }
}

// The window's frame on the screen (its client area, as the window manager placed it), or a null
// rectangle, read again while a busy server gives none back.
inline QRect windowGeometry(const QString& window)
{
    const auto read = [&window] {
        QRect rect;
        for (const QString& line :
             xdotoolOutput({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window})
                 .split(QLatin1Char('\n'))) {
            const int value = line.section(QLatin1Char('='), 1).toInt();
            if (line.startsWith(QStringLiteral("X=")))
                rect.moveLeft(value);
            else if (line.startsWith(QStringLiteral("Y=")))
                rect.moveTop(value);
            else if (line.startsWith(QStringLiteral("WIDTH=")))
                rect.setWidth(value);
            else if (line.startsWith(QStringLiteral("HEIGHT=")))
                rect.setHeight(value);
        }
        return rect;
    };
    return readWhileServerBusy(read, [](const QRect& rect) { return !rect.isEmpty(); }, 100);
}

// One window as the X server shows it now (ImageMagick's import; "root" for the whole screen),
// or a null image, grabbed again while a busy server makes import fail.
inline QImage windowPicture(const QString& window)
{
    const auto grab = [&window] {
        QProcess import;
        import.start(QStringLiteral("import"), {QStringLiteral("-window"), window, QStringLiteral("png:-")});
        if (!import.waitForFinished(20000)) {
            import.kill();
            import.waitForFinished(5000);
            return QImage();
        }
        return QImage::fromData(import.readAllStandardOutput(), "PNG");
    };
    return readWhileServerBusy(grab, [](const QImage& picture) { return !picture.isNull(); }, 300);
}

// The whole screen as the X server shows it now, or a null image.
inline QImage screenPicture()
{
    return windowPicture(QStringLiteral("root"));
}

// What xwininfo says of `window`, given `options` beside its id (it asks the server for that one
// window, so unlike a search it cannot miss it while other clients come and go); empty when it
// failed.
inline QByteArray windowInfo(const QString& window, const QStringList& options = {})
{
    QProcess info;
    info.start(QStringLiteral("xwininfo"), options + QStringList{QStringLiteral("-id"), window});
    info.waitForFinished(10000);
    return info.exitCode() == 0 ? info.readAllStandardOutput() : QByteArray();
}

// Whether what xwininfo says of `window` holds `line`.
inline bool windowInfoHas(const QString& window, const QByteArray& line)
{
    return windowInfo(window).contains(line);
}

// Whether the X server has `window` mapped and viewable now.
inline bool isViewable(const QString& window)
{
    return windowInfoHas(window, "Map State: IsViewable");
}

// Whether `window` is override-redirect: mapped by the X server alone, never framed or placed by
// the window manager.
inline bool isOverrideRedirect(const QString& window)
{
    return windowInfoHas(window, "Override Redirect State: yes");
}

// Closes `window` as a user would, with the window manager's Alt+F4, and presses it again while
// the window stays: a loaded window manager can still be moving the focus when the first press
// arrives. True once the window is gone within `timeoutMs`.
inline bool closeWithWindowManager(const QString& window, int timeoutMs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < timeoutMs) {
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
        xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("alt+F4")});
        if (QTest::qWaitFor([&] { return !isViewable(window); }, 5000))
            return true;
    }
    return false;
}

// What xprop printed.
inline QByteArray xpropOutput(const QStringList& arguments)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), arguments);
    xprop.waitForFinished(10000);
    return xprop.readAllStandardOutput();
}

// The window manager's stacking of its client windows (_NET_CLIENT_LIST_STACKING), bottom to top.
inline QList<quint64> clientStacking()
{
    QList<quint64> ids;
    const QString output =
        QString::fromLatin1(xpropOutput({QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")}));
    for (const QString& word : output.section(QLatin1Char('#'), 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        ids.append(word.trimmed().toULongLong(nullptr, 16));
    return ids;
}

// Whether the window manager stacks client window `upper` above `lower`.
inline bool stackedAbove(quint64 upper, quint64 lower)
{
    const QList<quint64> stacking = clientStacking();
    const qsizetype at = stacking.indexOf(upper);
    return at >= 0 && at > stacking.indexOf(lower);
}

// Whether the window manager's state of `window` (_NET_WM_STATE) holds `state`.
inline bool hasState(quint64 window, const QByteArray& state)
{
    return xpropOutput({QStringLiteral("-id"), QString::number(window), QStringLiteral("_NET_WM_STATE")})
        .contains(state);
}

// Whether `window` is kept above all others.
inline bool keptAbove(quint64 window)
{
    return hasState(window, "_NET_WM_STATE_ABOVE");
}

// The window that has the keyboard focus now (its id as xdotool prints it).
inline QString focusedWindow()
{
    return xdotoolOutput({QStringLiteral("getwindowfocus")}).trimmed();
}

// A window of another program (xmessage) at `geometry`, as the window the user last worked in;
// it goes with this object.
class OtherProgram
{
public:
    explicit OtherProgram(const QRect& geometry)
    {
        m_process.start(QStringLiteral("xmessage"), {QStringLiteral("-geometry"),
                                                     QStringLiteral("%1x%2+%3+%4")
                                                         .arg(geometry.width())
                                                         .arg(geometry.height())
                                                         .arg(geometry.x())
                                                         .arg(geometry.y()),
                                                     QStringLiteral("another program")});
    }
    ~OtherProgram()
    {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // Gives the window the keyboard focus as a click on it would; its id once it has the focus,
    // or an empty string.
    QString focus(int timeoutMs)
    {
        const QString window = waitForVisibleWindow(QStringLiteral("^xmessage$"), timeoutMs);
        if (window.isEmpty())
            return {};
        if (!QTest::qWaitFor([&] {
            xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
            return focusedWindow() == window;
        }, timeoutMs))
            return {};
        return window;
    }

private:
    QProcess m_process;
};

inline void click(const QPoint& point, int button = 1)
{
    xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y())});
    QTest::qWait(150);
    xdotool({QStringLiteral("click"), QString::number(button)});
}

} // namespace XDesktop
