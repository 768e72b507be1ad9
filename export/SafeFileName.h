#pragma once

#include <QString>

// A file name made from text that is not ours (a document title): path separators, control
// characters and characters file managers refuse become "_", leading dots and surrounding
// spaces go, and the name is cut to a length every file system takes (keeping its suffix).
// A name left empty, "." or ".." becomes the fallback. The result never leaves its folder.
QString safeFileName(const QString& name, const QString& fallback = QStringLiteral("Capture"));

// The same name made plain for a file handed to other programs by sharing: every character that
// is not DesktopApplications::isPlainNameCharacter() becomes "_" as well (quotes, commas,
// semicolons, "%" and the like), so that no mail program's option syntax reads the file's path
// as more than one value.
QString shareFileName(const QString& name, const QString& fallback = QStringLiteral("Capture"));
