#include "services/UpdatePrompt.h"

UpdatePrompt::UpdatePrompt(const QString& currentVersion, QObject* parent)
    : QObject(parent)
    , m_currentVersion(currentVersion)
{
}

void UpdatePrompt::offer(const QString& version, const QString& safeNotes, const QString& downloadPath)
{
    m_kind = Offer;
    m_version = version;
    m_notes = safeNotes;
    m_downloadPath = downloadPath;
    m_message.clear();
    emit changed();
}

void UpdatePrompt::tell(Kind kind, const QString& message)
{
    m_kind = kind;
    m_version.clear();
    m_notes.clear();
    m_downloadPath.clear();
    m_message = message;
    emit changed();
}

void UpdatePrompt::hide()
{
    if (m_kind == Hidden)
        return;
    m_kind = Hidden;
    emit changed();
}

void UpdatePrompt::install()
{
    choose(Install);
}

void UpdatePrompt::skip()
{
    choose(Skip);
}

void UpdatePrompt::remindLater()
{
    choose(Dismiss);
}

void UpdatePrompt::close()
{
    if (m_kind == Offer)
        choose(Dismiss);
    else
        hide();
}

void UpdatePrompt::choose(Choice choice)
{
    if (m_kind != Offer)
        return;
    const QString version = m_version;
    hide();
    emit choiceMade(choice, version);
}
