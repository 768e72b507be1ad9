#pragma once

#include <QMap>
#include <QMetaType>
#include <QString>

// A command parsed from a URL of the application's scheme: the host is the action, the query
// items are the parameters (a key given twice keeps its last value). An empty action means
// the text was no command.
struct ProtocolCommand
{
    QString action;
    QMap<QString, QString> params;
    QString raw;
};

Q_DECLARE_METATYPE(ProtocolCommand)
