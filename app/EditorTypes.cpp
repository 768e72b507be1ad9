/*
 * Translates tool types to stored names and back through one table, so both directions agree for
 * each listed tool. Select has no row: it becomes an empty string, and an empty string becomes
 * Select again.
 */
#include "app/EditorTypes.h"

#include <array>
#include <utility>

namespace {

using Tool = EditorTypes::ToolType;

// A tool missing here loses its identity in a round trip, coming back as Select. Names are matched
// case-sensitively: "sticky_note" gives StickyNote, but "Sticky_Note" falls through to Select.
const std::array<std::pair<Tool, QLatin1StringView>, 12> kCreationTools{{
    {Tool::Arrow, QLatin1StringView("arrow")},
    {Tool::Line, QLatin1StringView("line")},
    {Tool::Text, QLatin1StringView("text")},
    {Tool::Rectangle, QLatin1StringView("rectangle")},
    {Tool::Ellipse, QLatin1StringView("ellipse")},
    {Tool::Spotlight, QLatin1StringView("spotlight")},
    {Tool::Redact, QLatin1StringView("redact")},
    {Tool::Pen, QLatin1StringView("pen")},
    {Tool::Highlight, QLatin1StringView("highlight")},
    {Tool::Media, QLatin1StringView("media")},
    {Tool::Counter, QLatin1StringView("counter")},
    {Tool::StickyNote, QLatin1StringView("sticky_note")},
}};

} // namespace

QString EditorTypes::toolTypeToString(ToolType type)
{
    for (const auto& [tool, name] : kCreationTools) {
        if (tool == type)
            return name;
    }
    return {};
}

EditorTypes::ToolType EditorTypes::stringToToolType(const QString& str)
{
    if (str.isEmpty())
        return ToolType::Select;
    for (const auto& [tool, name] : kCreationTools) {
        if (str == name)
            return tool;
    }
    return ToolType::Select;
}
