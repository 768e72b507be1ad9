#pragma once
// The blocking HTTP(S) GET the player's file and asset loading use: redirects are followed
// except from HTTPS to HTTP, and the calling thread runs a local event loop until the reply
// has finished.

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace rive_fetch {

// The body at url; on a failed reply false, with the reply's error string in error.
bool httpGet(const QUrl& url, QByteArray* body, QString* error);

} // namespace rive_fetch
