#pragma once

#include <QMimeData>
#include <QtGlobal>

#include <memory>

// What the application puts on the clipboard, made safe to replace while it is read. The
// toolkit's clipboard takes the data object it is given and deletes the one it held at once,
// even while that one is being read: a program's request is answered from it, and the answer may
// wait for work that ends on this thread and replaces the clipboard from there (a paste of ours
// reads it the same way). And each object it is given goes up under a new owner time, after
// which the requests of a program that began reading before it (the types first, then the data,
// each asked with the time it began) are refused.
//
// So each copy is one offer: one object that the toolkit holds for as long as the copy is on
// the clipboard, whose contents replace() changes in place (a copy finished in another form: the
// same owner and time, so a program halfway through its requests reads on, and a read under way
// ends on the contents it began with); and a new copy put while the offer on the clipboard is
// being read goes up once that read has returned, so that no read ever goes on in freed data.
//
// GUI thread only.
namespace ClipboardOffer {

// An offer's contents: the data set on it, or what a subclass's retrieveData makes when asked.
class Contents : public QMimeData
{
public:
    QVariant read(const QString& mimeType, QMetaType type) const { return retrieveData(mimeType, type); }
};

// Puts `contents` on the clipboard as a new copy; answers the number of its offer (never 0).
quint64 put(std::shared_ptr<const Contents> contents);

// Gives the offer `offer` the contents `contents` in place, while it is on the clipboard or
// about to go up; false, and nothing changed, when it is not (a newer copy, ours or another
// program's, took the clipboard since).
bool replace(quint64 offer, std::shared_ptr<const Contents> contents);

} // namespace ClipboardOffer
