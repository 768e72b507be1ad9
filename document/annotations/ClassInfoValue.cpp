/*
 * Scans the class infos from index 0 and stops at the first match, so of two entries with one name
 * the base class's wins.
 */
#include "document/annotations/ClassInfoValue.h"

#include <QByteArray>
#include <QMetaClassInfo>
#include <QMetaObject>

QString classInfoValue(const QMetaObject* metaObject, const QString& key)
{
    if (!metaObject)
        return QString();
    const QByteArray wanted = key.toUtf8();
    for (int i = 0; i < metaObject->classInfoCount(); ++i) {
        const QMetaClassInfo info = metaObject->classInfo(i);
        if (wanted == info.name())
            return QString::fromUtf8(info.value());
    }
    return QString();
}
