#pragma once

#include <QHash>
#include <QMetaObject>
#include <QObject>

// Whether a prompt of the application is up, one the user answers before going on: a modal
// window (Qt blocks the other windows while it shows), or a prompt drawn inside a window, which
// its owner declares for as long as it asks (the editor's close and quit prompt). The windows
// that must never take the place a prompt needs, the pinned images, follow it: they leave the
// level above all other windows while a prompt is up. An owner destroyed while its prompt is
// declared takes it back.
//
// One process-wide object. GUI thread only.
class PromptPresence : public QObject
{
    Q_OBJECT

public:
    static PromptPresence* instance();

    // A modal window shows, or an owner has declared its prompt.
    bool isShown() const;
    void setShown(QObject* prompt, bool shown);

signals:
    // A declared prompt came or went (modal windows come and go with Qt's WindowBlocked and
    // WindowUnblocked events to the windows they block).
    void shownChanged();

private:
    explicit PromptPresence(QObject* parent);

    QHash<QObject*, QMetaObject::Connection> m_prompts;
};
