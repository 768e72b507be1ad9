/*
 * Converts between creation tools and annotation type strings by scanning one table in either
 * direction, so a pair is written only once. The round trip holds only for tools in the table: Pan
 * becomes an empty string, which comes back as Select.
 */
#include "core/EditorTypes.h"

#include <array>
#include <utility>

namespace {

using Tool = EditorTypes::ToolType;

// Each creation tool with the type string of what it makes; the other tools make nothing.
const std::array<std::pair<Tool, const QString*>, 12>& creationTools()
{
    // The size is written out, so a further tool needs the 12 raised here and in the return type.
    static const std::array<std::pair<Tool, const QString*>, 12> tools = {{
        {Tool::Arrow, &EditorTypes::arrowType},
        {Tool::Line, &EditorTypes::lineType},
        {Tool::Text, &EditorTypes::textType},
        {Tool::Rectangle, &EditorTypes::rectangleType},
        {Tool::Ellipse, &EditorTypes::ellipseType},
        {Tool::Spotlight, &EditorTypes::spotlightType},
        {Tool::Redact, &EditorTypes::redactType},
        {Tool::Pen, &EditorTypes::penType},
        {Tool::Highlight, &EditorTypes::highlightType},
        {Tool::Media, &EditorTypes::mediaType},
        {Tool::Counter, &EditorTypes::counterType},
        {Tool::StickyNote, &EditorTypes::stickyNoteType},
    }};
    return tools;
}

} // namespace

QString EditorTypes::toolTypeToString(ToolType type) const
{
    for (const auto& [tool, typeString] : creationTools()) {
        if (tool == type)
            return *typeString;
    }
    return {};
}

EditorTypes::ToolType EditorTypes::stringToToolType(const QString& str) const
{
    if (str.isEmpty())
        return ToolType::Select;
    for (const auto& [tool, typeString] : creationTools()) {
        if (*typeString == str)
            return tool;
    }
    // An unknown string gives the same answer as an empty one, so a caller cannot tell them apart.
    return ToolType::Select;
}
