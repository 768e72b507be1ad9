#pragma once

#include "services/DiagnosticsSnapshot.h"

#include <QJsonObject>
#include <QString>
#include <QUrl>

// The forms in which diagnostics leave the application: the plain-text report the user pastes
// into a support request, the compact summary, and the support site's new-post address with that
// summary attached. Pure functions; any thread.
namespace DiagnosticsReport {

// The report: sections [App], [System], [Graphics], [Screens], [Permissions] and [Settings],
// one line feed after every line.
QString text(const DiagnosticsSnapshot& snapshot);

// The summary the support site attaches to a post; every value a string.
QJsonObject metaData(const DiagnosticsSnapshot& snapshot);

// `baseUrl` at its root with the query createPost=true, b (the board, left out when empty) and
// metaData (the compact summary), both percent-encoded.
QUrl createPostUrl(const DiagnosticsSnapshot& snapshot, const QString& baseUrl, const QString& boardId);

// `path` with a leading `homeFolder` written "~" (the folder itself, or followed by a separator).
QString sanitizePath(const QString& path, const QString& homeFolder);

} // namespace DiagnosticsReport
