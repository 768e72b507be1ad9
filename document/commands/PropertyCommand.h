#pragma once

#include <QUndoCommand>

#include <functional>

// An undoable change of one plain value of the document, read and written through a getter and
// a setter. The old value is read once, at construction. Commands with the same non-negative id
// merge: the new value follows the later one, the old value stays the first one's.
template <typename T>
class PropertyCommand : public QUndoCommand
{
public:
    PropertyCommand(const QString& text, std::function<T()> getter, std::function<void(const T&)> setter,
                    const T& newValue, int id, QUndoCommand* parent = nullptr)
        : QUndoCommand(text, parent)
        , m_getter(std::move(getter))
        , m_setter(std::move(setter))
        , m_newValue(newValue)
        , m_oldValue(m_getter ? m_getter() : T())
        , m_id(id)
    {
    }

    void undo() override
    {
        if (m_setter)
            m_setter(m_oldValue);
    }
    void redo() override
    {
        if (m_setter)
            m_setter(m_newValue);
    }
    int id() const override { return m_id; }
    bool mergeWith(const QUndoCommand* other) override
    {
        if (m_id < 0 || other->id() != m_id)
            return false;
        const auto* next = dynamic_cast<const PropertyCommand<T>*>(other);
        if (!next)
            return false;
        m_newValue = next->m_newValue;
        return true;
    }

private:
    std::function<T()> m_getter;
    std::function<void(const T&)> m_setter;
    T m_newValue;
    T m_oldValue;
    int m_id = -1;
};
