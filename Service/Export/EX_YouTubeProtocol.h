#pragma once

// EX_YouTubeProtocol: the texts exchanged with the video-sharing service,
// apart from the network: the category list it sends, its sign-in answer,
// the sign-in form and the metadata part of an upload. Every reader takes
// the service's bytes as they come and never reads past them.

#include <QByteArray>
#include <QString>

#include <vector>

namespace EX_YouTubeProtocol {

struct Category
{
    QString term;  // sent to the service
    QString label; // shown to the user
};

// The assignable categories of an "app:categories" document, in order.
std::vector<Category> ExtractCategories(const QByteArray& document);

enum class ReplyKind
{
    Empty,             // nothing came (a failed request)
    Categories,        // the category list
    BadAuthentication, // wrong account or password
    Authenticated,     // token and account name
    Errors,            // the service reports errors
    Malformed,         // a sign-in answer too short to use
    Other,
};

struct Reply
{
    ReplyKind kind = ReplyKind::Other;
    QByteArray token;
    QByteArray user;
};

// What the body of a reply is, tested in the service's order: empty, the
// categories, a bad sign-in, a token ("Auth=<token>\n<12-character
// prefix><user>"), errors. A token answer with fewer than two lines or a
// second line of fewer than 12 characters is Malformed.
Reply ClassifyReply(const QByteArray& body);

// "hl" of the category request for the user's preferred language.
QString Language(const QString& preferred);

// The sign-in form: Email, Passwd, service and source, percent-encoded.
QByteArray SignInBody(const QString& account, const QString& password, const QString& source);

// The upload's multipart text before and after the movie's bytes. In the
// texts "&", "<" and ">" become entities.
constexpr const char* kBoundary = "99a3299";
QByteArray BuildHeader(const QString& title, const QString& description, const QString& categoryTerm,
                       const QString& tags);
QByteArray BuildFooter();

// A header value built from a name: CR and LF removed.
QByteArray HeaderValue(const QByteArray& value);

} // namespace EX_YouTubeProtocol
