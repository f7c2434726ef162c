/*
 * Checks how WM_Config reads a server description and a list of contexts from an XML file, which
 * problems it reports, and how contexts are added and removed by id. The file-based tests write a
 * small document into a temporary folder, build a config from its path, and compare the values
 * read and the lines caught by WM_TestLines. The collector is created before the config because
 * reports come while the constructor runs.
 */
#include "GUI/WebMessage/WM_Config.h"
#include "GUI/WebMessage/tests/WM_TestLines.h"

#include "TestSupport/CvnTestTemp.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The file name is fixed and the file is truncated, so a second call with the same folder replaces
// the first document. The local QFile closes on return, which flushes the bytes before a config
// reads the path.
QString Write(const CvnTestTemp& temp, const QByteArray& bytes)
{
    const QString path = temp.file("wmessageconfig.xml");
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
    return path;
}

const QByteArray kServer = "<server><host>msg.example</host><urlPath>/m.php</urlPath>"
                           "<argFormat>?p=#PRODUCTID#</argFormat><refreshrate>24</refreshrate></server>";

} // namespace

TEST(WM_Config, a_missing_or_empty_file_gives_no_server_and_no_contexts)
{
    CvnTestTemp temp;
    // A null path, a file that was never created and a document with unclosed tags end alike: one
    // report and nothing read.
    for (const QString& path : {QString(), temp.file("none.xml"), Write(temp, "<config><server>")}) {
        WM_TestLines lines;
        const WM_Config config(path);
        EXPECT_TRUE(config.contexts().empty());
        EXPECT_TRUE(config.host().isNull());
        EXPECT_EQ(config.refreshRate(), 0);
        EXPECT_EQ(lines.lines, QStringList{"Config file is missing or invalid"});
    }
}

TEST(WM_Config, reads_the_server_and_the_direct_context_children_in_order)
{
    CvnTestTemp temp;
    WM_TestLines lines;
    const WM_Config config(Write(temp, "<anything>" + kServer
                                           + "<contexts><!-- c --><context id='1' sdesc='start' reqArg='st' fileName='s.wmi'/>"
                                             "text<other id='5'/><group><context id='6'/></group>"
                                             "<context id='x' reqArg='bad'/><context id='1' reqArg='again'/>"
                                             "<context id='2' reqArg='quit' fileName='q.wmi'/></contexts></anything>"));
    EXPECT_EQ(config.host(), "msg.example");
    EXPECT_EQ(config.urlPath(), "/m.php");
    EXPECT_EQ(config.argFormat(), "?p=#PRODUCTID#");
    EXPECT_EQ(config.refreshRate(), 24);
    std::vector<std::pair<int, QString>> read;
    for (const WM_Context& c : config.contexts())
        read.emplace_back(c.id, c.reqArg);
    // The id 'x' is no number and becomes 0, while 5 belongs to another element and 6 sits one
    // level too deep.
    const std::vector<std::pair<int, QString>> expected = {{1, "st"}, {0, "bad"}, {2, "quit"}};
    EXPECT_EQ(read, expected) << "the repeated id 1 is refused and the first kept; a nested context is not read";
    EXPECT_TRUE(lines.has("Trying to add a new web message context, but a existing context have the same ID"));
    EXPECT_TRUE(lines.lines.filter("\"addContext( WM_Context( ID.toInt(), sdesc, reqArg, fileName ) )\"").size() == 1);
}

TEST(WM_Config, missing_parts_keep_their_defaults_and_are_reported)
{
    CvnTestTemp temp;
    {
        WM_TestLines lines;
        const WM_Config config(Write(temp, "<config><server><host>h</host></server></config>"));
        EXPECT_EQ(config.host(), "h");
        EXPECT_EQ(config.refreshRate(), 0);
        for (const char* line : {"Missing Server urlPath in config file", "Missing Server argFormat in config file",
                                 "Missing Server _refreshrate in config file", "Missing Contexts node in config file"})
            EXPECT_TRUE(lines.has(line)) << line;
    }
    {
        WM_TestLines lines;
        const WM_Config config(Write(temp, "<config>" + kServer
                                               + "<server><host>second</host></server><contexts/></config>"));
        EXPECT_EQ(config.host(), "msg.example") << "the first server wins";
        ASSERT_FALSE(lines.lines.isEmpty());
        // The comparison stops at the opening parenthesis, so it does not depend on what is
        // printed after it.
        EXPECT_TRUE(lines.lines[0].startsWith("WM_ASSERT: \"list.count() == 1\" in GUI/WebMessage/WM_Config ("))
            << lines.lines[0].toStdString();
    }
    {
        WM_TestLines lines;
        const WM_Config config(Write(temp, "<config><contexts/></config>"));
        EXPECT_TRUE(lines.has("Missing Server node in config file"));
        // A missing server node is reported as a whole, with no further line about its host.
        EXPECT_FALSE(lines.has("Missing Server host in config file"));
    }
}

TEST(WM_Config, contexts_can_be_added_and_removed_by_id)
{
    WM_TestLines lines;
    // The braces matter: with QString() in parentheses this line would declare a function instead
    // of a config.
    WM_Config config(QString{});
    EXPECT_TRUE(config.addContext(WM_Context(3, "a", "b", "c")));
    EXPECT_TRUE(config.addContext(WM_Context(1, "d", "e", "f")));
    // The id alone decides: the other three values differ from the first entry and the call is
    // still refused.
    EXPECT_FALSE(config.addContext(WM_Context(3, "x", "y", "z")));
    EXPECT_FALSE(config.removeContext(9));
    ASSERT_EQ(config.contexts().size(), 2u);
    EXPECT_EQ(config.contexts().back().id, 1) << "added at the end";
    EXPECT_TRUE(config.removeContext(3));
    EXPECT_EQ(config.contexts().front().reqArg, "e");
}
