#include "GUI/WebMessage/WM_Error.h"
#include "GUI/WebMessage/WM_ImageMap.h"
#include "GUI/WebMessage/WM_WebMessage.h"
#include "GUI/WebMessage/WM_WebMessageData.h"
#include "GUI/WebMessage/tests/WM_TestLines.h"

#include <QDate>
#include <QDomDocument>
#include <QPoint>
#include <gtest/gtest.h>

namespace {

QByteArray Message(const QString& item, const QString& result = QStringLiteral("1"))
{
    return QStringLiteral("<reply><result>%1</result>%2</reply>").arg(result, item).toUtf8();
}

QByteArray Item(const QString& id, const QString& extra, const QString& source = QStringLiteral("http://h/p.png"),
                const QString& map = QStringLiteral("<map/>"))
{
    return Message(QStringLiteral("<item><id>%1</id>%2<source>%3</source>%4</item>").arg(id, extra, source, map));
}

QDomElement Area(const QString& xml)
{
    static QDomDocument document; // the elements live as long as their document
    document.setContent(xml);
    return document.documentElement();
}

} // namespace

TEST(WM_WebMessageData, reads_the_reply_documents_the_server_and_the_resources_give)
{
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const QString yesterday = QDate::currentDate().addDays(-1).toString(Qt::ISODate);
    struct Case
    {
        const char* name;
        QByteArray document;
        bool loads;
        bool valid;
        bool empty;
        bool outOfDate;
        int id;
    };
    const Case cases[] = {
        {"result 0: no message", Message({}, "0"), true, false, true, false, 0},
        {"no result", QByteArray("<reply><item/></reply>"), false, false, true, false, 0},
        {"result not a number", Message({}, "x"), false, false, true, false, 0},
        {"not XML at all", QByteArray("<html><body>502"), false, false, true, false, 0},
        {"a whole message", Item("7", {}), true, true, false, false, 7},
        {"no item", Message({}), false, false, false, false, 0},
        {"id not a number", Item("seven", {}), false, false, false, false, 0},
        {"no expiration", Item("3", {}), true, true, false, false, 3},
        {"expiration not a date", Item("3", "<expiration>soon</expiration>"), true, true, false, false, 3},
        {"expires today", Item("3", "<expiration>" + today + "</expiration>"), true, true, false, false, 3},
        {"expired yesterday", Item("3", "<expiration>" + yesterday + "</expiration>"), true, true, false, true, 3},
        {"empty source", Item("4", {}, ""), false, false, false, false, 4},
        {"relative picture name", Item("4", {}, "start.png"), true, true, false, false, 4},
        // The record is read up to the missing map; callers go by the load's answer.
        {"no map", Item("5", {}, "a.png", ""), false, true, false, false, 5},
        {"bad area skipped",
         Item("6", {}, "a.png", "<map><area shape='rect' href='x'>1,2,3</area><area shape='circle' href='y'>1,2,3</area></map>"),
         true, true, false, false, 6},
    };
    for (const Case& c : cases) {
        WM_TestLines lines;
        WM_WebMessageData data;
        EXPECT_EQ(data.loadFromXml(c.document), c.loads) << c.name;
        EXPECT_EQ(data.isValid(), c.valid) << c.name;
        EXPECT_EQ(data.isEmpty(), c.empty) << c.name;
        EXPECT_EQ(data.isOutOfDate(), c.outOfDate) << c.name;
        EXPECT_EQ(data.uniqueID(), c.id) << c.name;
        QByteArray stored;
        EXPECT_TRUE(data.storeToXml(stored));
        EXPECT_EQ(stored, c.document) << c.name << ": the bytes are kept, loaded or not";
    }
    WM_WebMessageData skipped(Item("6", {}, "a.png",
                                   "<map><area shape='rect' href='x'>1,2,3</area><area shape='circle' href='y'>1,2,3</area></map>"));
    EXPECT_EQ(skipped.imageMap().areas().size(), 1u);
}

TEST(WM_WebMessageData, messages_are_the_same_when_their_ids_are_and_copies_keep_everything)
{
    const WM_WebMessageData a(Item("9", {}, "http://a/x.png", "<map><area shape='rect' href='l'>0,0,9,9</area></map>"));
    const WM_WebMessageData b(Item("9", "<expiration>2001-01-01</expiration>", "other.png"));
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == WM_WebMessageData(Item("10", {})));
    WM_WebMessage message(a, QPixmap());
    WM_WebMessage copy = message;
    EXPECT_EQ(copy.info().imageUrl(), "http://a/x.png");
    QString href, alt;
    EXPECT_TRUE(copy.info().imageMap().test(QPoint(9, 9), href, alt));
    EXPECT_EQ(href, "l");
}

TEST(WM_WebMessage, a_message_without_a_picture_is_built_and_reported)
{
    WM_TestLines lines;
    const WM_WebMessage message(WM_WebMessageData(Item("1", {})), QPixmap());
    EXPECT_EQ(message.info().uniqueID(), 1);
    ASSERT_EQ(lines.lines.size(), 1);
    EXPECT_TRUE(lines.lines[0].startsWith("WM_ASSERT: \"!_image.isNull()\" in GUI/WebMessage/WM_WebMessage ("))
        << lines.lines[0].toStdString();
}

TEST(WM_ImageMap, areas_take_exact_shapes_and_counts_and_the_first_holder_of_a_point_wins)
{
    struct AreaCase
    {
        const char* xml;
        bool added;
    };
    const AreaCase areas[] = {
        {"<area shape='rect' href='first' alt='A'>0,0,10,10</area>", true},
        {"<area shape='rect' href='second'>5,5,20,20</area>", true},
        {"<area shape='circle' href='round'>100,100,5</area>", true},
        {"<area shape='rect' href='backwards'>50,0,40,10</area>", true},
        {"<area shape='rect' href='gaps'>1,,2,3,4</area>", true},
        {"<area shape='rect' href='three'>1,2,3</area>", false},
        {"<area shape='rect'>0,0,1,1</area>", false},
        {"<area shape='rect' href=''>200,200,210,210</area>", true},
        {"<area shape='RECT' href='upper'>0,0,1,1</area>", false},
        {"<area shape='rect' href='word'>0,a,1,1</area>", false},
        {"<link shape='rect' href='tag'>0,0,1,1</link>", false},
        {"<area shape='circle' href='far'>2000000000,2000000000,2000000000</area>", true},
    };
    WM_ImageMap map;
    for (const AreaCase& c : areas) {
        WM_TestLines lines;
        EXPECT_EQ(map.addArea(Area(c.xml)), c.added) << c.xml;
    }
    struct Probe
    {
        QPoint point;
        const char* href; // nullptr: no area
    };
    const Probe probes[] = {
        {{0, 0}, "first"},     {{10, 10}, "first"},  {{7, 7}, "first"},    {{20, 20}, "second"},
        {{105, 100}, "round"}, {{104, 104}, nullptr}, {{45, 5}, nullptr},   {{205, 205}, ""},
        {{2, 3}, "first"},     {{-1, -1}, nullptr},  {{2000000000, 0}, "far"},
    };
    for (const Probe& p : probes) {
        QString href = "stale", alt = "stale";
        EXPECT_EQ(map.test(p.point, href, alt), p.href != nullptr) << p.point.x() << "," << p.point.y();
        EXPECT_EQ(href, p.href ? QString(p.href) : QString()) << p.point.x() << "," << p.point.y();
        if (!p.href) {
            EXPECT_TRUE(alt.isEmpty());
        }
    }
    QString href, alt;
    map.test({1, 1}, href, alt);
    EXPECT_EQ(alt, "A");
    EXPECT_EQ(map.areas()[4].coords[0], 1) << "empty pieces are skipped: 1,,2,3,4 reads 1 2 3 4";
}

TEST(WM_Error, texts_and_messages_of_every_type)
{
    const std::pair<WM_Error::Type, const char*> texts[] = {
        {WM_Error::NoError, "Unknown error"},
        {WM_Error::UnknownError, "Unknown error"},
        {WM_Error::HostNotFound, "Host not found"},
        {WM_Error::ConnectionRefused, "Connection to server refused"},
        {WM_Error::UnexpectedClose, "Server has close connection unexpectly"},
        {WM_Error::InvalidResponse, "Invalid response from server"},
        {WM_Error::WrongContentLength, "Invalid response length from sereur"},
        {WM_Error::Aborted, "Connection aborted"},
        {WM_Error::FileCorrupted, "Received file corupted"},
    };
    for (const auto& [type, text] : texts)
        EXPECT_EQ(WM_Error::toString(type), text) << int(type);
    EXPECT_EQ(WM_Error(0, 4).type(), WM_Error::NoError);
    EXPECT_EQ(WM_Error(1, 4).type(), WM_Error::UnknownError);
    EXPECT_EQ(WM_Error(3, 4).type(), WM_Error::ConnectionRefused);
    EXPECT_EQ(WM_Error(7, 4).type(), WM_Error::Aborted);
    EXPECT_EQ(WM_Error(8, 4).type(), WM_Error::UnknownError) << "authentication and later codes";
    EXPECT_EQ(WM_Error(WM_Error::HostNotFound, 12).userFriendlyMessage(),
              "An error occurred while receiving request (id = 12) because of the error: Host not found");
    EXPECT_EQ(WM_Error(WM_Error::Aborted, 0).userFriendlyMessage(), "An error occurred : Connection aborted");
}
