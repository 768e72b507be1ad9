#pragma once

#include <QString>

// The one form of a document path by which the capture history, its pending rows, its image
// provider and the application core key documents: the cleaned absolute path; an empty path
// stays empty. Any thread.
QString normalizeFilePath(const QString& path);
