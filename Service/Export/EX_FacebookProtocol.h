#pragma once

// The social-video service's texts: the browser's redirect to our local
// listener, the token exchange and its answer, the upload's answer and the
// words of an error. Everything here is read from outside the program.

#include <QByteArray>
#include <QList>
#include <QString>

namespace EX_FacebookProtocol {

// The authorisation code of the redirect's request line ("GET /?code=XYZ&
// state=1 HTTP/1.1"): the query's `code` parameter, decoded; empty when
// there is none.
QString ParseLoginReply(const QByteArray& request);
// The access token of the token answer: what follows "access_token=" up to
// the first "&"; empty when the answer has none.
QString ParseAccessTokenReply(const QByteArray& reply);
// Whether an answer is the upload's: it holds the word id in double quotes.
bool IsUploadAnswer(const QByteArray& reply);
// The error box's text: the text itself when it is ours; from the service,
// its "&error_description=" part (pluses as blanks) after "Facebook login
// error: \n", or else the whole text after "Facebook error: \n".
QString ErrorMessage(const QString& text, bool fromService);
// The token exchange's form body.
QByteArray TokenRequestBody(const QString& appId, const QString& redirect, const QString& secret,
                            const QString& code);
// The answer to the browser once the redirect is in: a page that sends it
// on to the service's home page.
QByteArray RedirectAnswer(const QString& homePage);
// The movie's name as the upload's part header gives it: the file's name
// alone (the folders it lies in are the user's business), UTF-8, without
// the quotes, backslashes and line breaks that would end the header.
QByteArray UploadFileName(const QString& path);

} // namespace EX_FacebookProtocol
