#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

// The addresses the test launcher's default browser was asked to open, oldest first.
inline QStringList openedUrls()
{
    QFile file(qEnvironmentVariable("QUILLORA_TEST_OPENED_URLS"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Forgets what was opened so far.
inline void forgetOpenedUrls()
{
    QFile::remove(qEnvironmentVariable("QUILLORA_TEST_OPENED_URLS"));
}
