/*
 * Turns the service's bytes into categories and sign-in results, and builds the texts sent back,
 * without touching the network or keeping state between calls. ClassifyReply decides by searching
 * for marker texts, so ExtractCategories, which really parses XML, can be kept for bodies classed
 * as Categories. An upload body is BuildHeader, then the movie's bytes, then BuildFooter; the two
 * builders share kBoundary and must keep agreeing on it.
 */
#include "Service/Export/EX_YouTubeProtocol.h"

#include <QDomDocument>
#include <QDomElement>
#include <QUrl>

namespace EX_YouTubeProtocol {

namespace {

// Works byte by byte on the UTF-8 form, since no byte of a multi-byte character equals one of the
// three ASCII marks. Quotes stay as they are, so the result fits element text but not attribute
// values.
QByteArray Escaped(const QString& text)
{
    QByteArray out;
    for (const char c : text.toUtf8()) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

// A child element of that node name, or a null element.
bool HasChildNamed(const QDomElement& element, const QString& name)
{
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling())
        if (child.isElement() && child.nodeName() == name)
            return true;
    return false;
}

} // namespace

// Names are compared with their prefixes, so a list using other prefixes gives an empty result, as
// does a document that does not parse.
std::vector<Category> ExtractCategories(const QByteArray& document)
{
    std::vector<Category> categories;
    QDomDocument dom;
    if (!dom.setContent(document, true))
        return categories;
    const QDomElement root = dom.documentElement();
    if (root.nodeName() != QLatin1String("app:categories"))
        return categories;
    for (QDomNode child = root.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!child.isElement() || child.nodeName() != QLatin1String("atom:category"))
            continue;
        const QDomElement element = child.toElement();
        // Only a direct child counts; a category without the mark is left out.
        if (!HasChildNamed(element, QStringLiteral("yt:assignable")))
            continue;
        categories.push_back({element.attribute(QStringLiteral("term")), element.attribute(QStringLiteral("label"))});
    }
    return categories;
}

// The order of the tests matters: a category list that also contains "errors" is still Categories.
// A body that matches nothing keeps the default kind, Other.
Reply ClassifyReply(const QByteArray& body)
{
    Reply reply;
    if (body.isEmpty()) {
        reply.kind = ReplyKind::Empty;
    } else if (body.contains("atom:category")) {
        reply.kind = ReplyKind::Categories;
    } else if (body.contains("Error=BadAuthentication")) {
        reply.kind = ReplyKind::BadAuthentication;
    } else if (body.contains("Auth=")) {
        const QList<QByteArray> lines = body.split('\n');
        // These lengths cover the prefixes cut off below: 5 bytes for "Auth=" and 12 on the second
        // line. "Auth=abc" gives "abc", and a 15-byte second line gives its last three bytes;
        // trimmed() also drops a carriage return.
        if (lines.size() < 2 || lines[0].size() < 5 || lines[1].size() < 12) {
            reply.kind = ReplyKind::Malformed;
        } else {
            reply.kind = ReplyKind::Authenticated;
            reply.token = lines[0].mid(5).trimmed();
            reply.user = lines[1].mid(12).trimmed();
        }
    } else if (body.contains("errors")) {
        reply.kind = ReplyKind::Errors;
    }
    return reply;
}

// Any value not listed here, an empty one included, falls back to en-US.
QString Language(const QString& preferred)
{
    if (preferred == QLatin1String("cn_t"))
        return QStringLiteral("zh-TW");
    if (preferred == QLatin1String("fr"))
        return QStringLiteral("fr-FR");
    if (preferred == QLatin1String("jp"))
        return QStringLiteral("ja-JP");
    return QStringLiteral("en-US");
}

QByteArray SignInBody(const QString& account, const QString& password, const QString& source)
{
    // Encoding keeps a "&" or "=" inside a value from splitting the form: "a&b" is sent as
    // "a%26b".
    return "Email=" + QUrl::toPercentEncoding(account) + "&Passwd=" + QUrl::toPercentEncoding(password)
           + "&service=youtube&source=" + QUrl::toPercentEncoding(source);
}

QByteArray BuildHeader(const QString& title, const QString& description, const QString& categoryTerm,
                       const QString& tags)
{
    QByteArray out;
    out += QByteArray("--") + kBoundary + "\n";
    out += "Content-Type: application/atom+xml; charset=UTF-8\n\n";
    out += "<?xml version= \"1.0\"?>"
           "<entry xmlns=\"http://www.w3.org/2005/Atom\" xmlns:media=\"http://search.yahoo.com/mrss/\" "
           "xmlns:yt=\"http://gdata.youtube.com/schemas/2007\">";
    out += "<media:group>";
    out += "<media:title type=\"plain\">" + Escaped(title) + "</media:title>";
    out += "<media:description type=\"plain\">" + Escaped(description) + "</media:description>";
    out += "<media:category scheme=\"http://gdata.youtube.com/schemas/2007/categories.cat\">" + Escaped(categoryTerm)
           + "</media:category>";
    out += "<media:keywords>" + Escaped(tags) + "</media:keywords>";
    out += "</media:group>";
    out += "</entry>\n";
    out += QByteArray("--") + kBoundary + "\n";
    out += "Content-Type: video/mp4\n";
    // The empty line ends this part's headers, so the movie's first byte must follow directly.
    out += "Content-Transfer-Encoding: binary\n\n";
    return out;
}

QByteArray BuildFooter()
{
    // The leading newline puts the closing boundary on a line of its own after the movie's last
    // byte.
    return QByteArray("\n--") + kBoundary + "--";
}

QByteArray HeaderValue(const QByteArray& value)
{
    // Without this a line break in the name would start a new header line; "a\r\nb" becomes "ab".
    QByteArray out = value;
    out.replace('\r', QByteArray()).replace('\n', QByteArray());
    return out;
}

} // namespace EX_YouTubeProtocol
