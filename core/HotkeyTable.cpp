#include "core/HotkeyTable.h"

#include "core/HotkeyIds.h"
#include "core/SettingsManager.h"

#include <QStringList>

const QList<HotkeyDef>& allHotkeys()
{
    static const QList<HotkeyDef> table{
        {HotkeyIds::regionCapture, QStringLiteral("capture/hotkey"), QStringLiteral("Meta+Shift+2"),
         QStringLiteral("Region capture"), HotkeyRoute::PlatformFacade, false},
        {HotkeyIds::frozenRegionCapture, QStringLiteral("capture/frozenRegionHotkey"), QStringLiteral("Meta+Shift+X"),
         QStringLiteral("Region capture (frozen)"), HotkeyRoute::OwnHotkey, false},
        {HotkeyIds::windowCapture, QStringLiteral("capture/windowHotkey"), QStringLiteral("Meta+Shift+W"),
         QStringLiteral("Window capture"), HotkeyRoute::OwnHotkey, false},
        {HotkeyIds::screenCapture, QStringLiteral("capture/screenHotkey"), QStringLiteral("Meta+Shift+1"),
         QStringLiteral("Screen capture"), HotkeyRoute::OwnHotkey, false},
        {HotkeyIds::compositeScreen, QStringLiteral("capture/compositeScreenHotkey"), QStringLiteral("Meta+Shift+0"),
         QStringLiteral("Composite screen"), HotkeyRoute::OwnHotkey, true},
        {HotkeyIds::ocrCapture, QStringLiteral("ocr/captureHotkey"), QStringLiteral("Meta+Shift+O"),
         QStringLiteral("OCR capture"), HotkeyRoute::OwnHotkey, false},
        {HotkeyIds::scanCodes, QStringLiteral("capture/scanCodesHotkey"), QStringLiteral("Meta+Shift+B"),
         QStringLiteral("Scan codes (QR / barcode)"), HotkeyRoute::OwnHotkey, false},
        {HotkeyIds::delayedCapture, QStringLiteral("capture/delayedHotkey"), QStringLiteral("Meta+Shift+7"),
         QStringLiteral("Delayed capture"), HotkeyRoute::OwnHotkey, false},
        {HotkeyIds::delayedScreenCapture, QStringLiteral("capture/delayedScreenHotkey"), QStringLiteral("Meta+Shift+8"),
         QStringLiteral("Delayed screen capture"), HotkeyRoute::OwnHotkey, false},
        {HotkeyIds::delayedWindowCapture, QStringLiteral("capture/delayedWindowHotkey"), QStringLiteral("Meta+Shift+9"),
         QStringLiteral("Delayed window capture"), HotkeyRoute::OwnHotkey, false},
        {HotkeyIds::scrollCapture, QStringLiteral("capture/scrollHotkey"), QStringLiteral("Meta+Shift+J"),
         QStringLiteral("Scrolling capture"), HotkeyRoute::OwnHotkey, false},
        {HotkeyIds::showHistory, QStringLiteral("preview/showHistoryHotkey"), QStringLiteral("Meta+Shift+L"),
         QStringLiteral("Show capture history"), HotkeyRoute::OwnHotkey, false},
        {HotkeyIds::quickAccessPanel, QStringLiteral("panel/quickAccessPanelHotkey"), QStringLiteral("Meta+Shift+P"),
         QStringLiteral("Quick Access Panel"), HotkeyRoute::OwnHotkey, false},
    };
    return table;
}

const HotkeyDef* findHotkey(const QString& id)
{
    for (const HotkeyDef& def : allHotkeys()) {
        if (def.id == id)
            return &def;
    }
    return nullptr;
}

bool hotkeyEnabled(const HotkeyDef& def, const SettingsManager& settings)
{
    return !def.experimentalOnly || settings.experimentalFeatures();
}

QString hotkeyToQtConvention(const QString& stored)
{
    if (stored.isEmpty())
        return {};
    QStringList parts = stored.split(QLatin1Char('+'), Qt::SkipEmptyParts);
    for (QString& part : parts) {
        const QString name = part.trimmed();
        if (name == QLatin1String("Cmd") || name == QLatin1String("Meta"))
            part = QStringLiteral("Meta");
        else if (name == QLatin1String("Ctrl"))
            part = QStringLiteral("Ctrl");
    }
    return parts.join(QLatin1Char('+'));
}
