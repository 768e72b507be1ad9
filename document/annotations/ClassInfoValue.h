#pragma once

#include <QString>

struct QMetaObject;

// The value of the class info named `key` of `metaObject`, its bases' entries looked at before
// its own (by index from 0), decoded from UTF-8; an empty string when there is none or no
// meta-object. The annotations read the ranges their class infos give with it.
QString classInfoValue(const QMetaObject* metaObject, const QString& key);
