/*
 * Turns the texts of a sign-in and an upload into values and back, without touching the network or
 * keeping any state between calls. In a sign-in the code that ParseLoginReply takes from the
 * browser's request goes into TokenRequestBody, and ParseAccessTokenReply reads the token from the
 * answer to it. The two parsers signal failure by an empty string, so a caller has to test for
 * that before going on.
 */
#include "Service/Export/EX_FacebookProtocol.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>

namespace {

QString FacebookTr(const char* text)
{
    return QCoreApplication::translate("EX_FacebookExporter", text);
}

} // namespace

QString EX_FacebookProtocol::ParseLoginReply(const QByteArray& request)
{
    // "METHOD TARGET VERSION" on the first line.
    const int end = request.indexOf("\r\n") >= 0 ? request.indexOf("\r\n") : request.indexOf('\n');
    const QByteArray line = end >= 0 ? request.left(end) : request;
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() < 2)
        return QString();
    const QByteArray& target = parts[1];
    const int mark = target.indexOf('?');
    if (mark < 0)
        return QString();
    // Pluses are blanks in a form-encoded query.
    QByteArray query = target.mid(mark + 1);
    // Done before the percent decoding, so that an encoded plus survives: "a+b%2Bc" ends as "a
    // b+c".
    query.replace('+', "%20");
    const QUrlQuery items(QString::fromLatin1(query));
    return items.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
}

QString EX_FacebookProtocol::ParseAccessTokenReply(const QByteArray& reply)
{
    static const QByteArray key = "access_token=";
    const int at = reply.indexOf(key);
    if (at < 0)
        return QString();
    QByteArray token = reply.mid(at + key.size());
    const int amp = token.indexOf('&');
    if (amp >= 0)
        token.truncate(amp);
    // Trimming drops a line end after the token when no "&" follows it.
    return QString::fromUtf8(token.trimmed());
}

bool EX_FacebookProtocol::IsUploadAnswer(const QByteArray& reply)
{
    return reply.contains("\"id\"");
}

QString EX_FacebookProtocol::ErrorMessage(const QString& text, bool fromService)
{
    if (!fromService)
        return text;
    static const QString key = QStringLiteral("&error_description=");
    const int at = text.indexOf(key);
    if (at >= 0) {
        // For "error=x&error_description=Not+now&state=1" this leaves "Not now" once the tail is
        // cut and the plus replaced.
        QString description = text.mid(at + key.size());
        const int amp = description.indexOf(QLatin1Char('&'));
        if (amp >= 0)
            description.truncate(amp);
        description.replace(QLatin1Char('+'), QLatin1Char(' '));
        return FacebookTr("Facebook login error: \n") + description;
    }
    return FacebookTr("Facebook error: \n") + text;
}

QByteArray EX_FacebookProtocol::TokenRequestBody(const QString& appId, const QString& redirect,
                                                 const QString& secret, const QString& code)
{
    const std::pair<const char*, const QString*> items[] = {
        {"client_id", &appId}, {"redirect_uri", &redirect}, {"client_secret", &secret}, {"code", &code}};
    QByteArray body;
    for (const auto& [key, value] : items) {
        if (!body.isEmpty())
            body += '&';
        body += key;
        body += '=';
        // Only the values are encoded: "a&b" becomes "a%26b", so a value cannot start a new field.
        body += QUrl::toPercentEncoding(*value);
    }
    return body;
}

QByteArray EX_FacebookProtocol::RedirectAnswer(const QString& homePage)
{
    // Only a web address is sent on; its text is escaped for the page and
    // the script.
    const QUrl home(homePage);
    const bool web = home.isValid() && (home.scheme() == QLatin1String("https") || home.scheme() == QLatin1String("http"));
    const QByteArray address = web ? home.toEncoded() : QByteArray("about:blank");
    QByteArray html = address;
    // The ampersand goes first; later it would turn the "&lt;" made here into "&amp;lt;".
    html.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;").replace('"', "&quot;").replace('\'', "&#39;");
    QByteArray script = address;
    // Backslashes are doubled before quotes get theirs, or the new ones would be doubled too.
    // Hiding "<" keeps a "</script" in the address from ending the script element.
    script.replace('\\', "\\\\").replace('"', "\\\"").replace('<', "\\x3C");
    const QByteArray page = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Signed in</title>"
                            "<script>window.location = \"" + script + "\";</script></head>"
                            "<body><a href=\"" + html + "\">Continue</a></body></html>\n";
    // The length counts the bytes of the page alone, so it is taken once the page is complete.
    return "HTTP/1.0 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
           + QByteArray::number(page.size()) + "\r\nConnection: close\r\n\r\n" + page;
}

QByteArray EX_FacebookProtocol::UploadFileName(const QString& path)
{
    QByteArray name = QFileInfo(path).fileName().toUtf8();
    for (const char c : {'"', '\\', '\r', '\n'})
        name.replace(c, QByteArray());
    return name;
}
