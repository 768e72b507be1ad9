#include "platform/PasteContents.h"

#include <QClipboard>
#include <QGuiApplication>

namespace PasteContents {

namespace {

const QMimeData* s_current = nullptr;
bool s_inPaste = false;

} // namespace

const QMimeData* current()
{
    if (s_inPaste)
        return s_current;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
}

Scope::Scope(const QMimeData* contents)
    : m_previous(s_current)
    , m_previousInPaste(s_inPaste)
{
    s_current = contents;
    s_inPaste = true;
}

Scope::~Scope()
{
    s_current = m_previous;
    s_inPaste = m_previousInPaste;
}

} // namespace PasteContents
