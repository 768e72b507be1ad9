#include "document/commands/UpdateDocumentPropertyCommand.h"

#include "document/ArtboardRect.h"
#include "document/BackgroundFill.h"
#include "document/Document.h"
#include "document/Shadow.h"
#include "document/ToggleOption.h"
#include "document/commands/CommandId.h"
#include "document/commands/DocumentCommandStack.h"

#include <QColor>
#include <QMetaProperty>
#include <QObject>

namespace {

ToggleOption toToggleOption(const QVariant& value, const QVariant& current)
{
    if (value.canConvert<ToggleOption>() && value.metaType() == QMetaType::fromType<ToggleOption>())
        return value.value<ToggleOption>();
    const ToggleOption base =
        current.metaType() == QMetaType::fromType<ToggleOption>() ? current.value<ToggleOption>() : ToggleOption{};
    const QVariantMap map = value.toMap();
    ToggleOption result;
    const QVariant indices = map.value(QStringLiteral("indices"));
    if (indices.canConvert<QVariantList>())
        result.indices = indices.toList();
    const QVariant options = map.value(QStringLiteral("options"));
    if (options.canConvert<QVariantList>()) {
        for (const QVariant& element : options.toList()) {
            const QVariantMap item = element.toMap();
            result.options.append(OptionItem{item.value(QStringLiteral("label")).toString(),
                                             item.value(QStringLiteral("icon")).toString(),
                                             item.value(QStringLiteral("group")).toString()});
        }
    }
    if (result.options.isEmpty())
        result.options = base.options;
    return result;
}

ArtboardRect toArtboardRect(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<ArtboardRect>())
        return value.value<ArtboardRect>();
    const QVariantMap map = value.toMap();
    ArtboardRect rect;
    rect.x = map.value(QStringLiteral("x")).toInt();
    rect.y = map.value(QStringLiteral("y")).toInt();
    rect.width = map.value(QStringLiteral("width")).toInt();
    rect.height = map.value(QStringLiteral("height")).toInt();
    rect.locked = map.value(QStringLiteral("locked")).toBool();
    rect.maxValue = map.value(QStringLiteral("maxValue")).toInt();
    return rect;
}

Shadow toShadow(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<Shadow>())
        return value.value<Shadow>();
    const QVariantMap map = value.toMap();
    Shadow shadow;
    shadow.opacity = map.value(QStringLiteral("opacity"), 35).toInt();
    shadow.angle = map.value(QStringLiteral("angle"), 90.0).toDouble();
    shadow.blur = map.value(QStringLiteral("blur"), 90.0).toDouble();
    shadow.distance = map.value(QStringLiteral("distance"), 15.0).toDouble();
    shadow.color = map.contains(QStringLiteral("color"))
                       ? QColor::fromString(map.value(QStringLiteral("color")).toString())
                       : QColor(Qt::black);
    return shadow;
}

BackgroundFill toBackgroundFill(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<BackgroundFill>())
        return value.value<BackgroundFill>();
    return BackgroundFill::fromVariantMap(value.toMap());
}

} // namespace

UpdateDocumentPropertyCommand::UpdateDocumentPropertyCommand(Document* document, DocumentCommandStack* stack,
                                                             const QString& propertyName, const QVariant& value,
                                                             unsigned long long dragSessionId, QUndoCommand* parent)
    : QUndoCommand(parent)
    , m_document(document)
    , m_stack(stack)
    , m_propertyName(propertyName)
    , m_newValue(value)
    , m_dragSessionId(dragSessionId)
{
    setText(QObject::tr("Change Document %1").arg(propertyName));
}

void UpdateDocumentPropertyCommand::redo()
{
    if (!m_document)
        return;
    if (!m_captured) {
        m_oldValue = m_document->property(m_propertyName.toUtf8().constData());
        m_captured = true;
    }
    applyValue(m_newValue);
}

void UpdateDocumentPropertyCommand::undo()
{
    if (m_captured)
        applyValue(m_oldValue);
}

int UpdateDocumentPropertyCommand::id() const
{
    return CommandId::hashed(CommandId::DocumentPropertyBase, CommandId::DocumentPropertySpan, m_propertyName);
}

bool UpdateDocumentPropertyCommand::mergeWith(const QUndoCommand* other)
{
    // The hashed ids overlap the fixed ids of other commands: only merge with our own class.
    const auto* next = dynamic_cast<const UpdateDocumentPropertyCommand*>(other);
    if (!next || next->id() != id() || next->m_propertyName != m_propertyName
        || next->m_dragSessionId != m_dragSessionId)
        return false;
    m_newValue = next->m_newValue;
    return true;
}

void UpdateDocumentPropertyCommand::applyValue(const QVariant& value)
{
    if (!m_document)
        return;
    const QByteArray name = m_propertyName.toUtf8();
    const QMetaObject* meta = m_document->metaObject();
    const int index = meta->indexOfProperty(name.constData());
    if (index >= 0) {
        const QMetaProperty property = meta->property(index);
        const QByteArray typeName = property.typeName();
        if (typeName == "ToggleOption") {
            property.write(m_document, QVariant::fromValue(toToggleOption(value, property.read(m_document))));
            return;
        }
        if (typeName == "ArtboardRect") {
            property.write(m_document, QVariant::fromValue(toArtboardRect(value)));
            return;
        }
        if (typeName == "Shadow") {
            property.write(m_document, QVariant::fromValue(toShadow(value)));
            return;
        }
        if (typeName == "BackgroundFill") {
            property.write(m_document, QVariant::fromValue(toBackgroundFill(value)));
            return;
        }
    }
    m_document->setProperty(name.constData(), value);
}
