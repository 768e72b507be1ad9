#pragma once

#include <QString>

// Release notes from an update feed made safe to show in a rich-text item: the HTML is read
// by Qt's own rich-text reader (which runs no script), every image is left out (a rich-text
// item would fetch a remote one), links keep only http, https and mailto addresses, and
// what is left is written back as Qt rich text. A result that still names an outside
// resource falls back to the notes' plain text. Pure; GUI thread (text documents).
namespace ReleaseNotes {

QString sanitize(const QString& html);

} // namespace ReleaseNotes
