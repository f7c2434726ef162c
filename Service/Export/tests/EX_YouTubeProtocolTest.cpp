// The video-sharing service's texts: categories, sign-in answers, the
// sign-in form and the upload's metadata part.
#include "Service/Export/EX_YouTubeProtocol.h"

#include "TestSupport/CvnTestTemp.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace yt = EX_YouTubeProtocol;

TEST(EX_YouTubeProtocol, only_assignable_categories_are_offered_in_the_services_order)
{
    // Three categories, of which "Old" has no assignable mark and "Comedy" has no label, so one
    // document covers the filter and the missing attribute.
    const QByteArray document =
        "<?xml version='1.0' encoding='UTF-8'?>"
        "<app:categories xmlns:app='http://www.w3.org/2007/app' xmlns:atom='http://www.w3.org/2005/Atom' "
        "xmlns:yt='http://gdata.youtube.com/schemas/2007'>"
        "<atom:category term='Film' label='Film &amp; Animation'><yt:assignable/></atom:category>"
        "<atom:category term='Old' label='Old'/>"
        "<atom:category term='Comedy'><yt:assignable/></atom:category>"
        "</app:categories>";
    const auto categories = yt::ExtractCategories(document);
    ASSERT_EQ(categories.size(), 2u);
    EXPECT_EQ(categories[0].term, QString("Film"));
    EXPECT_EQ(categories[0].label, QString("Film & Animation"));
    EXPECT_EQ(categories[1].term, QString("Comedy"));
    // A missing label stays empty; the term is not put in its place.
    EXPECT_EQ(categories[1].label, QString());
    // A document without categories and text that is not XML both give an empty list rather than
    // an error.
    EXPECT_TRUE(yt::ExtractCategories("<feed/>").empty());
    EXPECT_TRUE(yt::ExtractCategories("not xml <").empty());
}

TEST(EX_YouTubeProtocol, replies_are_told_apart_in_the_services_order)
{
    // An Auth line is enough only with a YouTubeUser line after it. Alone, or followed by a line
    // such as "short", the reply counts as malformed, and the token and user both stay empty
    // although a token was sent.
    struct Case
    {
        const char* body;
        yt::ReplyKind kind;
        const char* token;
        const char* user;
    } cases[] = {
        {"", yt::ReplyKind::Empty, "", ""},
        {"<atom:category term='x'/>", yt::ReplyKind::Categories, "", ""},
        {"Error=BadAuthentication\n", yt::ReplyKind::BadAuthentication, "", ""},
        {"Auth=TOKEN123\nYouTubeUser=meuser\n", yt::ReplyKind::Authenticated, "TOKEN123", "meuser"},
        {"Auth=TOKEN123", yt::ReplyKind::Malformed, "", ""},
        {"Auth=TOKEN123\nshort\n", yt::ReplyKind::Malformed, "", ""},
        {"<errors/>", yt::ReplyKind::Errors, "", ""},
        {"<entry/>", yt::ReplyKind::Other, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const yt::Reply reply = yt::ClassifyReply(c.body);
        // Compared as integers so that a failure prints readable numbers.
        EXPECT_EQ(int(reply.kind), int(c.kind));
        EXPECT_EQ(reply.token, QByteArray(c.token));
        EXPECT_EQ(reply.user, QByteArray(c.user));
    }
}

TEST(EX_YouTubeProtocol, the_language_and_the_sign_in_form)
{
    EXPECT_EQ(yt::Language("fr"), QString("fr-FR"));
    EXPECT_EQ(yt::Language("jp"), QString("ja-JP"));
    EXPECT_EQ(yt::Language("cn_t"), QString("zh-TW"));
    // A language outside the known ones falls back to en-US.
    EXPECT_EQ(yt::Language("de"), QString("en-US"));
    // In a form body a bare + would be read as a space and a bare & would start a new field, so
    // they become %2B and %26. Spaces are written as %20.
    EXPECT_EQ(yt::SignInBody("me+1@example.org", "p&ss word", "Celvane 1"),
              QByteArray("Email=me%2B1%40example.org&Passwd=p%26ss%20word&service=youtube&source=Celvane%201"));
}

TEST(EX_YouTubeProtocol, the_metadata_part_escapes_markup_and_is_well_formed_xml)
{
    const QByteArray header = yt::BuildHeader("a<b & c", "about \"it\"", "Film", "x&y");
    // The same boundary has to open the metadata part, open the video part and, with two more
    // dashes, close the message in the footer. The header ends in a blank line because the video's
    // bytes follow it directly.
    EXPECT_TRUE(header.startsWith("--99a3299\nContent-Type: application/atom+xml; charset=UTF-8\n\n<?xml version= \"1.0\"?><entry "));
    EXPECT_TRUE(header.contains("<media:title type=\"plain\">a&lt;b &amp; c</media:title>"));
    EXPECT_TRUE(header.contains("<media:keywords>x&amp;y</media:keywords>"));
    EXPECT_TRUE(header.endsWith("</entry>\n--99a3299\nContent-Type: video/mp4\nContent-Transfer-Encoding: binary\n\n"));
    EXPECT_EQ(yt::BuildFooter(), QByteArray("\n--99a3299--"));
    // Line breaks are taken out because a header value containing one would end its line and start
    // another header.
    EXPECT_EQ(yt::HeaderValue("a\r\nb\nc"), QByteArray("abc"));

    // Comes after the text checks, so they have run even where xmllint is not installed.
    const QString xmllint = QStandardPaths::findExecutable("xmllint");
    if (xmllint.isEmpty())
        GTEST_SKIP() << "no xmllint";
    const int start = header.indexOf("<?xml");
    // Adds 8, the length of "</entry>", to keep the closing tag. The multipart lines around the
    // entry are not XML and are cut off.
    const int end = header.indexOf("</entry>") + 8;
    CvnTestTemp temp;
    QFile part(temp.file("entry.xml"));
    ASSERT_TRUE(part.open(QIODevice::WriteOnly));
    part.write(header.mid(start, end - start));
    // Closing flushes the data, which xmllint must find on disk when it starts.
    part.close();
    QProcess lint;
    lint.start(xmllint, {"--noout", temp.file("entry.xml")});
    ASSERT_TRUE(lint.waitForFinished(10000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
}
