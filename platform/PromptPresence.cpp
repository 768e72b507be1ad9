#include "platform/PromptPresence.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>

namespace {
QPointer<PromptPresence> s_instance;
}

PromptPresence::PromptPresence(QObject* parent)
    : QObject(parent)
{
}

PromptPresence* PromptPresence::instance()
{
    if (!s_instance)
        s_instance = new PromptPresence(QCoreApplication::instance());
    return s_instance;
}

bool PromptPresence::isShown() const
{
    return !m_prompts.isEmpty() || QGuiApplication::modalWindow();
}

void PromptPresence::setShown(QObject* prompt, bool shown)
{
    if (!prompt || m_prompts.contains(prompt) == shown)
        return;
    if (shown)
        m_prompts.insert(prompt,
                         connect(prompt, &QObject::destroyed, this, [this, prompt] { setShown(prompt, false); }));
    else
        disconnect(m_prompts.take(prompt));
    emit shownChanged();
}
