#include "Service/UtilitiesSrv/UT_XmlReader.h"

#include "TestSupport/CvnTestFiles.h"
#include "TestSupport/CvnTestTemp.h"

#include <QTextCodec>
#include <gtest/gtest.h>

namespace {

QByteArray nested(int levels)
{
    return QByteArray("<a>").repeated(levels) + QByteArray("</a>").repeated(levels);
}

// One 50 KB entity referenced a thousand times: 51 KB that would expand to
// 50 million characters.
QByteArray quadratic()
{
    return "<!DOCTYPE r [<!ENTITY e \"" + QByteArray(50 * 1024, 'x') + "\">]><r>" + QByteArray("&e;").repeated(1000)
           + "</r>";
}

QByteArray laughs()
{
    QByteArray dtd = "<!DOCTYPE lolz [<!ENTITY lol0 \"lol\">";
    for (int i = 1; i < 10; ++i)
        dtd += QByteArray("<!ENTITY lol") + QByteArray::number(i) + " \""
               + (QByteArray("&lol") + QByteArray::number(i - 1) + ";").repeated(10) + "\">";
    return dtd + "]><lolz>&lol9;</lolz>";
}

QByteArray utf16(const QByteArray& text)
{
    return QTextCodec::codecForName("UTF-16")->fromUnicode(QString::fromUtf8(text));
}

struct HostileCase
{
    const char* name;
    QByteArray bytes;
    const char* why;
};

const HostileCase kHostile[] = {
    {"deep_nesting_of_40000_levels", nested(40000), "elements are nested deeper than 256 levels at line 1"},
    {"quadratic_entity_blow_up", quadratic(), "entity declarations are not accepted"},
    {"billion_laughs", laughs(), "entity declarations are not accepted"},
    {"billion_laughs_in_utf16", utf16(laughs()), "entity declarations are not accepted at line 1"},
    {"parameter_entities", "<!DOCTYPE r [<!ENTITY % p \"x\"> %p;]><r/>", "entity declarations are not accepted"},
    {"external_entity", "<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r>&x;</r>",
     "entity declarations are not accepted"},
    {"undeclared_entity_of_an_external_subset", "<!DOCTYPE r SYSTEM \"r.dtd\"><r>&x;</r>",
     "the entity \"x\" is not accepted at line 1"},
    {"attribute_of_32_mb", "<r a=\"" + QByteArray(32 * 1024 * 1024, 'a') + "\"/>",
     "the file is larger than 8388608 bytes"},
    {"long_attribute_under_the_size_cap", "<r a=\"" + QByteArray(2 * 1024 * 1024, 'a') + "\"/>",
     "an attribute is longer than 1048576 characters at line 1"},
    {"cut_file", "<menu-def><menu text='Edit'>", "the file ends before its document does at line 1"},
    {"cut_inside_a_tag", "<menu-def><men", "the file ends before its document does at line 1"},
    {"empty_file", "", "the file ends before its document does at line 1"},
    {"declaration_only", "<?xml version=\"1.0\"?>\n", "the file ends before its document does at line 2"},
};

class HostileShapes : public ::testing::TestWithParam<HostileCase>
{};

TEST_P(HostileShapes, are_refused_with_a_reason)
{
    QDomDocument document;
    QString why;
    EXPECT_FALSE(UT_XmlReader::Parse(GetParam().bytes, document, &why));
    EXPECT_EQ(why.toStdString(), GetParam().why);
    EXPECT_TRUE(document.isNull());
    EXPECT_FALSE(UT_XmlReader::Check(GetParam().bytes));
}

INSTANTIATE_TEST_SUITE_P(Table, HostileShapes, ::testing::ValuesIn(kHostile),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UT_XmlReader, nesting_up_to_the_cap_is_read)
{
    QDomDocument document;
    ASSERT_TRUE(UT_XmlReader::Parse(nested(256), document));
    int depth = 0;
    for (QDomElement e = document.documentElement(); !e.isNull(); e = e.firstChildElement())
        ++depth;
    EXPECT_EQ(depth, 256);
    EXPECT_FALSE(UT_XmlReader::Parse(nested(257), document));
}

// Benign documents come out as the document object model's own parser makes
// them: whitespace between elements dropped, entities and character
// references resolved, CDATA, comments and instructions kept.
TEST(UT_XmlReader, benign_documents_read_as_the_object_model_reads_them)
{
    const QByteArray cases[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<menu-def>\n  <menu text='&amp;Edit' id=\"7\">\n"
        "    <element action='editCopy'/>\n  </menu>\n</menu-def>\n",
        "<r><!-- note --><s name='a &lt; b'>one &amp; two&#x41;<![CDATA[ <raw> ]]></s><?pi data?></r>",
        "<!DOCTYPE conversion_settings>\n<converterSettings><a value=\"1\"/></converterSettings>",
        "<x:r xmlns:x='urn:x' x:a='1'><x:c>t</x:c></x:r>",
        "<r>\xc3\xa9t\xc3\xa9 <b>bold</b> tail</r>",
    };
    for (const QByteArray& bytes : cases) {
        QDomDocument expected;
        ASSERT_TRUE(expected.setContent(bytes)) << bytes.constData();
        QDomDocument document;
        QString why;
        ASSERT_TRUE(UT_XmlReader::Parse(bytes, document, &why)) << why.toStdString();
        EXPECT_EQ(document.toString().toStdString(), expected.toString().toStdString());
    }
}

TEST(UT_XmlReader, a_file_is_named_in_the_reason)
{
    CvnTestTemp temp;
    const QString path = temp.file("cut.xml");
    writeFile(path, "<tutorials><tutorial");
    QDomDocument document;
    QString why;
    EXPECT_FALSE(UT_XmlReader::ReadFile(path, document, &why));
    EXPECT_EQ(why, QStringLiteral("the file ends before its document does at line 1 in \"%1\"").arg(path));
    EXPECT_FALSE(UT_XmlReader::ReadFile(temp.file("none.xml"), document, &why));
    EXPECT_EQ(why, QStringLiteral("cannot open \"%1\"").arg(temp.file("none.xml")));

    writeFile(path, "<tutorials name='n'/>");
    ASSERT_TRUE(UT_XmlReader::ReadFile(path, document, &why));
    EXPECT_EQ(document.documentElement().attribute("name"), "n");
}

} // namespace
