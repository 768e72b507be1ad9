#pragma once

#include "core/EditorTypes.h"

#include <QString>

#include <functional>

class Annotation;

// One annotation type as its class hands it to the factory: the one place the type is named.
// `type` is the string documents store, which never changes once a document holds it; `tool` is
// the editor tool that creates the type (Select for a type no tool creates); `shortcut` the key
// that picks that tool; `renderer` the component of the interface module that draws the type.
// The interface's texts and icons for the type live in the module's annotation catalogue.
struct AnnotationRegistration
{
    QString type{};
    EditorTypes::ToolType tool = EditorTypes::ToolType::Select;
    QString shortcut{};
    QString renderer{};
    // A new, parentless, unfinalized annotation of the type.
    std::function<Annotation*()> create;
};
