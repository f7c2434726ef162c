#pragma once

// RM_DefinitionFile: what the action, menu and tool-bar loaders share: the
// file is resolved in the resources, read and parsed, and its root checked;
// the child elements of an element are walked past the platform filter.
// Errors name the file kind ("action", "menu", "toolbar").

#include <QDomDocument>
#include <QDomElement>
#include <QString>

#include <functional>

class UT_String;
struct UT_XmlElement;

namespace RM_DefinitionFile {

// "error while parsing <kind> definition file" and, when given, ", <what>".
[[noreturn]] void Raise(const char* kind, const char* what = nullptr);

// The document of the resource `fileName`, whose root is `rootName`, read
// through the bounded reader: a damaged or hostile file raises "error while
// parsing <kind> definition file, <why> in "<path>"".
QDomDocument Read(const UT_String& fileName, const char* kind, const QString& rootName);

// The root element of the resource `fileName` and its descendants, read and
// refused as Read does, without building a document.
UT_XmlElement ReadElements(const UT_String& fileName, const char* kind, const QString& rootName);

// Calls `visit` with each child element of `parent` that applies to this
// platform, in document order.
void ForEachElement(const QDomElement& parent, const std::function<void(const QDomElement&)>& visit);
void ForEachElement(const UT_XmlElement& parent, const std::function<void(const UT_XmlElement&)>& visit);

// The text translated in the Qt context (the text taken as Latin-1).
QString Translate(const char* context, const QString& text);

} // namespace RM_DefinitionFile
