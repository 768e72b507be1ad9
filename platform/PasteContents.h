#pragma once

class QMimeData;

// What a paste reads of the clipboard. Asking the application's clipboard for another
// program's data waits, with the interface held, for that program to answer (and one that
// hangs is waited for again for every type it lists); a paste therefore reads the other
// program's data ahead, without waiting (ClipboardPaste), and reads it from here while it runs.
//
// GUI thread only.
namespace PasteContents {

// The contents of the paste that runs now, or the application's clipboard outside one; null when
// there is nothing.
const QMimeData* current();

// Makes `contents` (null: nothing to paste) what current() answers while it lives.
class Scope
{
public:
    explicit Scope(const QMimeData* contents);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    const QMimeData* m_previous;
    bool m_previousInPaste;
};

} // namespace PasteContents
