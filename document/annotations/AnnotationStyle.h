/*
 * Generates repeated property code inside class bodies. Every setter compares, stores and then
 * emits, so a slot that reads the getter sees the new value. The class must derive from QObject
 * and carry Q_OBJECT, and can use each macro once, because the generated names are fixed. Signals
 * are marked one by one with Q_SIGNAL, so no signals section is opened. The default becomes a
 * member initialiser, evaluated for each new object; a comma in it must stand inside parentheses,
 * as in QColor(1, 2, 3), or the preprocessor takes it for a second argument.
 */
#pragma once

#include <QColor>
#include <QObject>

// The style options that several annotation types share, declared once: colour, drop shadow,
// stroke width and fill. A type takes the options it has by naming them in its class body with
// its default, as a table of its shared options:
//
//     ANNOTATION_STROKE_WIDTH(6.0)
//     ANNOTATION_COLOR(QColor(QStringLiteral("#A2EAEB")))
//     ANNOTATION_FILL_STYLE(Open)
//     ANNOTATION_SHADOW(true)
//
// Each expands, under the names documents store ("strokeWidth", "color", "fillStyle",
// "shadowEnabled"), to the property, its getter and setter (a value equal to the current one
// changes nothing and notifies nothing), its change signal and its field m_<name>; the fill also
// to the enumeration FillStyle { Open, Filled }. The expansion leaves the class body in its
// private section, where a class body starts. A type whose setter does more than store the value
// (the arrow's stroke width, the pen's) declares that property itself.

#define ANNOTATION_COLOR(defaultColor)                                     \
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged) \
public:                                                                    \
    QColor color() const                                                   \
    {                                                                      \
        return m_color;                                                    \
    }                                                                      \
    void setColor(const QColor& color)                                     \
    {                                                                      \
        if (color == m_color)                                              \
            return;                                                        \
        m_color = color;                                                   \
        emit colorChanged();                                               \
    }                                                                      \
    Q_SIGNAL void colorChanged();                                          \
                                                                           \
private:                                                                   \
    QColor m_color = defaultColor;

// The default is set without a signal, so an observer has to read the property once before relying
// on changes. With a default of true, setShadowEnabled(true) on a new object does nothing,
// setShadowEnabled(false) stores and emits once, and a second false is silent again. Each line but
// the last must end in its backslash. No // comment can stand in the body: lines are joined before
// comments are removed, so it would swallow the rest of the macro.
#define ANNOTATION_SHADOW(defaultEnabled)                                                                \
    Q_PROPERTY(bool shadowEnabled READ shadowEnabled WRITE setShadowEnabled NOTIFY shadowEnabledChanged) \
public:                                                                                                  \
    bool shadowEnabled() const                                                                           \
    {                                                                                                    \
        return m_shadowEnabled;                                                                          \
    }                                                                                                    \
    void setShadowEnabled(const bool& enabled)                                                           \
    {                                                                                                    \
        if (enabled == m_shadowEnabled)                                                                  \
            return;                                                                                      \
        m_shadowEnabled = enabled;                                                                       \
        emit shadowEnabledChanged();                                                                     \
    }                                                                                                    \
    Q_SIGNAL void shadowEnabledChanged();                                                                \
                                                                                                         \
private:                                                                                                 \
    bool m_shadowEnabled = defaultEnabled;

// Compares with qFuzzyCompare, whose tolerance is relative, about one part in 10^12. At a width of
// 6.0 a difference of 1e-13 is ignored, while 6.001 is stored and notified. Next to zero there is
// no tolerance: only an exact 0 equals 0, so going from 0 to the tiniest width counts as a change.
// The value is stored as given, without a range; a type that needs limits, or further signals such
// as geometryChanged, has to write its own setter.
#define ANNOTATION_STROKE_WIDTH(defaultWidth)                                                      \
    Q_PROPERTY(double strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY strokeWidthChanged) \
public:                                                                                            \
    double strokeWidth() const                                                                     \
    {                                                                                              \
        return m_strokeWidth;                                                                      \
    }                                                                                              \
    void setStrokeWidth(const double& width)                                                       \
    {                                                                                              \
        if (qFuzzyCompare(width, m_strokeWidth))                                                   \
            return;                                                                                \
        m_strokeWidth = width;                                                                     \
        emit strokeWidthChanged();                                                                 \
    }                                                                                              \
    Q_SIGNAL void strokeWidthChanged();                                                            \
                                                                                                   \
private:                                                                                           \
    double m_strokeWidth = defaultWidth;

// Puts the enumeration into the class itself, so two classes that use the macro have two distinct
// FillStyle types, and outside code must qualify the values with the class name. The default is
// written unqualified because the member initialiser is looked up in class scope. Q_ENUM gives the
// meta-object the value names and has to follow the enum. The explicit numbers hold Open at 0 and
// Filled at 1 even if another entry is put between them. Q_PROPERTY may name the type before its
// declaration, since only moc reads it.
#define ANNOTATION_FILL_STYLE(defaultStyle)                                                   \
    Q_PROPERTY(FillStyle fillStyle READ fillStyle WRITE setFillStyle NOTIFY fillStyleChanged) \
public:                                                                                       \
    enum FillStyle { Open = 0, Filled = 1 };                                                  \
    Q_ENUM(FillStyle)                                                                         \
    FillStyle fillStyle() const                                                               \
    {                                                                                         \
        return m_fillStyle;                                                                   \
    }                                                                                         \
    void setFillStyle(const FillStyle& style)                                                 \
    {                                                                                         \
        if (style == m_fillStyle)                                                             \
            return;                                                                           \
        m_fillStyle = style;                                                                  \
        emit fillStyleChanged();                                                              \
    }                                                                                         \
    Q_SIGNAL void fillStyleChanged();                                                         \
                                                                                              \
private:                                                                                      \
    FillStyle m_fillStyle = defaultStyle;
