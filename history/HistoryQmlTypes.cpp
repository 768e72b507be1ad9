/*
 * Registers two capture history types with QML under one versioned module name.
 */
#include "history/HistoryQmlTypes.h"

#include "history/CaptureHistoryModel.h"
#include "history/RecentCapturesProxyModel.h"

#include <QQmlEngine>

void registerHistoryQmlTypes()
{
    // Lives as long as the process, so a repeated call returns without registering the types
    // again.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    constexpr auto uri = "com.bramblecove.components";
    qmlRegisterUncreatableType<CaptureHistoryModel>(uri, 1, 0, "CaptureHistoryModel",
                                                    QStringLiteral("CaptureHistoryModel is exposed as a context property"));
    qmlRegisterType<RecentCapturesProxyModel>(uri, 1, 0, "RecentCapturesProxyModel");
}
