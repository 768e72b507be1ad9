#pragma once

#include <QObject>
#include <QString>

// The ids of the thirteen global hotkeys, one vocabulary for native code (HotkeyIds::scanCodes)
// and QML (the singleton HotkeyIds, HotkeyIds.scanCodes). Each id is its constant's own name.
class HotkeyIds : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString regionCapture READ regionCaptureId CONSTANT)
    Q_PROPERTY(QString frozenRegionCapture READ frozenRegionCaptureId CONSTANT)
    Q_PROPERTY(QString windowCapture READ windowCaptureId CONSTANT)
    Q_PROPERTY(QString screenCapture READ screenCaptureId CONSTANT)
    Q_PROPERTY(QString compositeScreen READ compositeScreenId CONSTANT)
    Q_PROPERTY(QString ocrCapture READ ocrCaptureId CONSTANT)
    Q_PROPERTY(QString scanCodes READ scanCodesId CONSTANT)
    Q_PROPERTY(QString delayedCapture READ delayedCaptureId CONSTANT)
    Q_PROPERTY(QString delayedScreenCapture READ delayedScreenCaptureId CONSTANT)
    Q_PROPERTY(QString delayedWindowCapture READ delayedWindowCaptureId CONSTANT)
    Q_PROPERTY(QString scrollCapture READ scrollCaptureId CONSTANT)
    Q_PROPERTY(QString showHistory READ showHistoryId CONSTANT)
    Q_PROPERTY(QString quickAccessPanel READ quickAccessPanelId CONSTANT)

public:
    using QObject::QObject;

    static inline const QString regionCapture = QStringLiteral("regionCapture");
    static inline const QString frozenRegionCapture = QStringLiteral("frozenRegionCapture");
    static inline const QString windowCapture = QStringLiteral("windowCapture");
    static inline const QString screenCapture = QStringLiteral("screenCapture");
    static inline const QString compositeScreen = QStringLiteral("compositeScreen");
    static inline const QString ocrCapture = QStringLiteral("ocrCapture");
    static inline const QString scanCodes = QStringLiteral("scanCodes");
    static inline const QString delayedCapture = QStringLiteral("delayedCapture");
    static inline const QString delayedScreenCapture = QStringLiteral("delayedScreenCapture");
    static inline const QString delayedWindowCapture = QStringLiteral("delayedWindowCapture");
    static inline const QString scrollCapture = QStringLiteral("scrollCapture");
    static inline const QString showHistory = QStringLiteral("showHistory");
    static inline const QString quickAccessPanel = QStringLiteral("quickAccessPanel");

private:
    QString regionCaptureId() const { return regionCapture; }
    QString frozenRegionCaptureId() const { return frozenRegionCapture; }
    QString windowCaptureId() const { return windowCapture; }
    QString screenCaptureId() const { return screenCapture; }
    QString compositeScreenId() const { return compositeScreen; }
    QString ocrCaptureId() const { return ocrCapture; }
    QString scanCodesId() const { return scanCodes; }
    QString delayedCaptureId() const { return delayedCapture; }
    QString delayedScreenCaptureId() const { return delayedScreenCapture; }
    QString delayedWindowCaptureId() const { return delayedWindowCapture; }
    QString scrollCaptureId() const { return scrollCapture; }
    QString showHistoryId() const { return showHistory; }
    QString quickAccessPanelId() const { return quickAccessPanel; }
};
