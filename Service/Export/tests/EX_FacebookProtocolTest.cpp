// The social-video service's texts read from outside: the browser's
// redirect, the token answer, the upload answer and the error words.
#include "Service/Export/EX_FacebookProtocol.h"

#include <QList>

#include <gtest/gtest.h>

// The parameter's name has to match as a whole, so "xcode=1" is passed over and "code=Q" is taken.
// The value is decoded: "A%2FB+C" gives "A/B C". A refusal, a request with no parameters and an
// empty text all give an empty code.
TEST(EX_FacebookProtocol, the_code_is_the_redirects_code_parameter)
{
    const std::pair<const char*, const char*> cases[] = {
        {"GET /?code=XYZ&state=1 HTTP/1.1\r\nHost: localhost\r\n\r\n", "XYZ"},
        {"GET /?code=XYZ HTTP/1.1\r\n", "XYZ"},
        {"GET /?state=1&code=A%2FB+C HTTP/1.1\r\n", "A/B C"},
        {"GET /?xcode=1&code=Q HTTP/1.1\r\n", "Q"},
        {"GET /?error=access_denied&error_description=Permissions+error& HTTP/1.1\r\n", ""},
        {"GET / HTTP/1.1\r\n", ""},
        {"GET /?code=", ""},
        {"", ""},
    };
    for (const auto& [request, code] : cases)
        EXPECT_EQ(EX_FacebookProtocol::ParseLoginReply(request), QString::fromLatin1(code)) << request;
}

// Unlike the login code, the token comes back undecoded: "AbC123%7Cx" keeps its "%7C". It is found
// behind other fields too, and the name without an equals sign yields an empty token.
TEST(EX_FacebookProtocol, the_token_runs_from_the_equals_sign_to_the_first_ampersand)
{
    const std::pair<const char*, const char*> cases[] = {
        {"access_token=T&expires=5", "T"},
        {"access_token=T", "T"},
        {"access_token=AbC123%7Cx&expires=5183999", "AbC123%7Cx"},
        {"expires=5&access_token=late", "late"},
        {"no token here", ""},
        {"access_token", ""},
    };
    for (const auto& [reply, token] : cases)
        EXPECT_EQ(EX_FacebookProtocol::ParseAccessTokenReply(reply), QString::fromLatin1(token)) << reply;
}

TEST(EX_FacebookProtocol, the_upload_answer_and_the_error_words)
{
    EXPECT_TRUE(EX_FacebookProtocol::IsUploadAnswer("{\"id\":\"10150\"}"));
    EXPECT_FALSE(EX_FacebookProtocol::IsUploadAnswer("{\"error\":{\"message\":\"bad\"}}"));
    EXPECT_FALSE(EX_FacebookProtocol::IsUploadAnswer("id=3"));
    struct Case
    {
        const char* text;
        bool fromService;
        const char* shown;
    };
    // With fromService set, a text holding error_description gets the login wording, and the
    // description ends at an ampersand or at the end of the text, with each plus turned into a
    // space. Other service texts are shown whole under the general heading. The program's own
    // messages pass unchanged.
    const Case cases[] = {
        {"GET /?error=x&error_description=Permissions+error& HTTP/1.1", true, "Facebook login error: \nPermissions error"},
        {"&error_description=No+more", true, "Facebook login error: \nNo more"},
        {"{\"error\":\"bad\"}", true, "Facebook error: \n{\"error\":\"bad\"}"},
        {"", true, "Facebook error: \n"},
        {"Ours.\n[E1233]", false, "Ours.\n[E1233]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EX_FacebookProtocol::ErrorMessage(QString::fromUtf8(c.text), c.fromService), QString::fromUtf8(c.shown))
            << c.text;
}

TEST(EX_FacebookProtocol, the_token_request_and_the_answer_to_the_browser)
{
    // Each value is percent-encoded, so the ampersand in the code "a&b" travels as "%26" and can't
    // start a new parameter.
    EXPECT_EQ(EX_FacebookProtocol::TokenRequestBody("123456789012345", "http://localhost:45854/",
                                                    "0123456789abcdef0123456789abcdef", "a&b"),
              QByteArray("client_id=123456789012345&redirect_uri=http%3A%2F%2Flocalhost%3A45854%2F"
                         "&client_secret=0123456789abcdef0123456789abcdef&code=a%26b"));
    const QByteArray answer = EX_FacebookProtocol::RedirectAnswer("https://www.example.org/home?a=1&b=\"2\"");
    EXPECT_TRUE(answer.startsWith("HTTP/1.0 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"));
    // The page starts after the blank line, 4 bytes past the first "\r\n\r\n".
    const QByteArray page = answer.mid(answer.indexOf("\r\n\r\n") + 4);
    // The header's name, colon and space take 16 characters; the number after them must equal the
    // body's length in bytes.
    EXPECT_EQ(answer.mid(answer.indexOf("Content-Length: ") + 16).split('\r').first().toInt(), page.size());
    // Quotes become "%22" in both places, so they can't end the string or the attribute early. The
    // ampersand stays plain in the script but is written "&amp;" in the link.
    EXPECT_TRUE(page.contains("window.location = \"https://www.example.org/home?a=1&b=%222%22\";"));
    EXPECT_TRUE(page.contains("<a href=\"https://www.example.org/home?a=1&amp;b=%222%22\">"));
    // Anything but a web address goes nowhere.
    EXPECT_TRUE(EX_FacebookProtocol::RedirectAnswer("javascript:alert(1)").contains("about:blank"));
}

TEST(EX_FacebookProtocol, the_upload_names_the_movie_by_its_file_name_alone)
{
    EXPECT_EQ(EX_FacebookProtocol::UploadFileName(QStringLiteral("/home/ann/Clients/Acme/walk.mp4")),
              QByteArray("walk.mp4"));
    // Quotes and line breaks are dropped, so the name can neither close a quoted header value nor
    // begin a header line of its own; the remaining characters stay in order.
    EXPECT_EQ(EX_FacebookProtocol::UploadFileName(QStringLiteral("/tmp/a \"b\"\r\nX-Evil: 1.mp4")),
              QByteArray("a bX-Evil: 1.mp4"));
    EXPECT_EQ(EX_FacebookProtocol::UploadFileName(QString::fromUtf8("/tmp/caf\xc3\xa9.mp4")),
              QByteArray("caf\xc3\xa9.mp4"));
}
