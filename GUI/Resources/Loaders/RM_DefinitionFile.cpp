/*
 * Opens a definition file, checks its root element and hands out its child elements for the
 * loaders of actions, menus and tool bars. A file can be read either as a Qt DOM document or as a
 * lighter tree of UT_XmlElement, and both ways make the same checks in the same order, so the
 * messages agree. The walks over children apply one platform rule, which RM_GuiResource also
 * exposes for DOM elements. Failures leave as std::runtime_error, and nothing is kept between
 * calls.
 */
#include "GUI/Resources/Loaders/RM_DefinitionFile.h"

#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/Resources/RM_GuiResource.h"
#include "Service/UtilitiesSrv/UT_String.h"
#include "Service/UtilitiesSrv/UT_XmlReader.h"

#include <QCoreApplication>
#include <QFile>

#include <stdexcept>
#include <string>

namespace {

// The attribute is one exact name, not a list: "MacOS" and "macos windows" are both refused. An
// element without the attribute arrives here as an empty string and applies.
bool IsThisPlatform(const QString& platform)
{
    return platform.isEmpty() || platform == QLatin1String("macos");
}

} // namespace

bool RM_GuiResource::RM_IsOnValidPlatform(const QDomElement& element)
{
    return IsThisPlatform(element.attribute(QStringLiteral("platform")));
}

namespace RM_DefinitionFile {

void Raise(const char* kind, const char* what)
{
    std::string message = std::string("error while parsing ") + kind + " definition file";
    if (what)
        message += std::string(", ") + what;
    throw std::runtime_error(message);
}

QDomDocument Read(const UT_String& fileName, const char* kind, const QString& rootName)
{
    const UT_String path = RM_CoreResource::RM_GetResourcePath(fileName, true);
    // A name that does not resolve and a path with no file behind it give the same message.
    if (path.empty() || !QFile::exists(path.ToQString()))
        throw std::runtime_error(std::string("cannot open ") + kind + " definition file");
    QDomDocument document;
    QString why;
    if (!UT_XmlReader::ReadFile(path.ToQString(), document, &why)) {
        // The reader's reason is told apart by its opening words. A file that exists but cannot be
        // opened thus reports the same as a missing one, while other reasons are appended to the
        // parsing message. A change in the reader's wording would alter this split.
        if (why.startsWith(QLatin1String("cannot open")))
            throw std::runtime_error(std::string("cannot open ") + kind + " definition file");
        Raise(kind, why.toUtf8().constData());
    }
    if (document.documentElement().tagName() != rootName)
        Raise(kind, "invalid root element");
    return document;
}

UT_XmlElement ReadElements(const UT_String& fileName, const char* kind, const QString& rootName)
{
    const UT_String path = RM_CoreResource::RM_GetResourcePath(fileName, true);
    if (path.empty() || !QFile::exists(path.ToQString()))
        throw std::runtime_error(std::string("cannot open ") + kind + " definition file");
    UT_XmlElement root;
    QString why;
    if (!UT_XmlReader::ReadElements(path.ToQString(), root, &why)) {
        if (why.startsWith(QLatin1String("cannot open")))
            throw std::runtime_error(std::string("cannot open ") + kind + " definition file");
        Raise(kind, why.toUtf8().constData());
    }
    // Checked only after a complete read, so a file that is both malformed and wrongly rooted
    // reports the malformation.
    if (root.name != rootName)
        Raise(kind, "invalid root element");
    return root;
}

void ForEachElement(const UT_XmlElement& parent, const std::function<void(const UT_XmlElement&)>& visit)
{
    // Children for another platform never reach the visitor, so a loader raises nothing for them,
    // even when their name or attributes would be invalid.
    for (const UT_XmlElement& child : parent.children)
        if (IsThisPlatform(child.Attribute(QLatin1String("platform"))))
            visit(child);
}

void ForEachElement(const QDomElement& parent, const std::function<void(const QDomElement&)>& visit)
{
    for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        if (RM_GuiResource::RM_IsOnValidPlatform(child))
            visit(child);
}

// The source text of a translation is UTF-8: a degree sign in Latin-1
// would show as a replacement character.
QString Translate(const char* context, const QString& text)
{
    return QCoreApplication::translate(context, text.toUtf8().constData());
}

} // namespace RM_DefinitionFile
