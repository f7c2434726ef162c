#include "GUI/WebMessage/WM_Config.h"

#include "GUI/WebMessage/WM_Constants.h"
#include "GUI/WebMessage/WM_Diagnostics.h"

#include <QDomDocument>
#include <QFile>

#include <algorithm>

#undef WM_SOURCE
#define WM_SOURCE "GUI/WebMessage/WM_Config"

namespace {

// The first element of the tag below `parent`, null when there is none; a
// count other than one is reported.
QDomElement FirstOf(const QDomElement& parent, const QString& tag)
{
    const QDomNodeList list = parent.elementsByTagName(tag);
    WM_ASSERT(list.count() == 1);
    return list.isEmpty() ? QDomElement() : list.item(0).toElement();
}

} // namespace

WM_Config::WM_Config(const QString& filePath)
{
    QFile file(filePath);
    QDomDocument document;
    if (filePath.isEmpty() || !file.open(QIODevice::ReadOnly) || !document.setContent(&file)) {
        WM_PrintLine(QStringLiteral("Config file is missing or invalid"));
        return;
    }
    const QDomElement root = document.documentElement();
    const QDomElement server = FirstOf(root, WM_XML_tags::server);
    if (server.isNull()) {
        WM_PrintLine(QStringLiteral("Missing Server node in config file"));
    } else {
        struct Field
        {
            const QString& tag;
            const char* missing;
            QString* value;
        };
        QString refresh;
        const Field fields[] = {
            {WM_XML_tags::host, "Missing Server host in config file", &m_host},
            {WM_XML_tags::urlPath, "Missing Server urlPath in config file", &m_urlPath},
            {WM_XML_tags::argFormat, "Missing Server argFormat in config file", &m_argFormat},
            {WM_XML_tags::refreshrate, "Missing Server _refreshrate in config file", &refresh},
        };
        bool hasRefresh = false;
        for (const Field& field : fields) {
            const QDomElement element = FirstOf(server, field.tag);
            if (element.isNull()) {
                WM_PrintLine(QString::fromLatin1(field.missing));
                continue;
            }
            *field.value = element.text();
            hasRefresh = hasRefresh || field.value == &refresh;
        }
        if (hasRefresh)
            m_refreshRate = refresh.toInt(); // not a number: 0
    }
    const QDomElement contexts = FirstOf(root, WM_XML_tags::contexts);
    if (contexts.isNull()) {
        WM_PrintLine(QStringLiteral("Missing Contexts node in config file"));
        return;
    }
    for (QDomNode child = contexts.firstChild(); !child.isNull(); child = child.nextSibling()) {
        const QDomElement element = child.toElement();
        if (element.isNull() || element.tagName() != WM_XML_tags::context)
            continue;
        const QString ID = element.attribute(WM_XML_tags::id);
        const QString sdesc = element.attribute(WM_XML_tags::sdesc);
        const QString reqArg = element.attribute(WM_XML_tags::reqArg);
        const QString fileName = element.attribute(WM_XML_tags::fileName);
        if (!addContext(WM_Context(ID.toInt(), sdesc, reqArg, fileName)))
            WM_AssertFailed("addContext( WM_Context( ID.toInt(), sdesc, reqArg, fileName ) )", WM_SOURCE, __LINE__);
    }
}

bool WM_Config::addContext(const WM_Context& context)
{
    const bool found =
        std::any_of(m_contexts.begin(), m_contexts.end(), [&](const WM_Context& c) { return c.id == context.id; });
    if (found) {
        WM_ASSERT(!found);
        WM_PrintLine(
            QStringLiteral("Trying to add a new web message context, but a existing context have the same ID"));
        return false;
    }
    m_contexts.push_back(context);
    return true;
}

bool WM_Config::removeContext(int id)
{
    const auto it =
        std::find_if(m_contexts.begin(), m_contexts.end(), [id](const WM_Context& c) { return c.id == id; });
    if (it == m_contexts.end())
        return false;
    m_contexts.erase(it);
    return true;
}
