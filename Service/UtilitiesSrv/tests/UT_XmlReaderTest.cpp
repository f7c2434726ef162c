#include "Service/UtilitiesSrv/UT_XmlReader.h"

#include "TestSupport/CvnTestFiles.h"
#include "TestSupport/CvnTestTemp.h"

#include <QBuffer>
#include <QTextCodec>
#include <QTextStream>
#include <gtest/gtest.h>

#include <algorithm>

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

// The plain scan vouches only for documents the stream reader accepts; what
// it does not vouch for is judged by the reader, with the same answer.
TEST(UT_XmlReader, the_plain_scan_vouches_only_for_what_the_reader_accepts)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        bool plain;
        bool accepted;
    };
    const Case cases[] = {
        {"form",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- a form -->\n<ui version=\"4.0\">\n"
         " <widget class='QLabel' name=\"a\">\n  <property name=\"text\"><string>Don't &amp; &lt;b&gt;"
         "</string></property>\n </widget>\n <empty/><spaced  a = \"1\"\tb='x > y /> z' ></spaced >\n</ui>\n",
         true, true},
        {"empty_comment_and_bare_root", "<!----><r/>\n<!-- after -->\n", true, true},
        {"nesting_at_the_cap", nested(256), true, true},
        {"empty_element_past_the_cap", nested(255).insert(255 * 3, "<b/>"), true, true},
        {"nesting_past_the_cap", nested(257), false, false},
        {"empty_element_one_past_the_cap", nested(256).insert(256 * 3, "<b/>"), false, false},
        {"utf8_text_value_and_comment",
         "<!-- \xc2\xb0 --><r a='90\xc2\xb0 \xe2\x82\xac \xf0\x9f\x8e\xa8'>\xc3\xa9t\xc3\xa9 \xef\xbf\xbd</r>", true, true},
        {"utf8_name", "<r\xc3\xa9/>", false, true},
        {"lone_continuation_byte", "<r a='\x80'/>", false, false},
        {"cut_character", "<r>\xc3</r>", false, false},
        {"overlong_slash", "<r a='\xc0\xaf'/>", false, false},
        {"overlong_three_bytes", "<r>\xe0\x80\xaf</r>", false, false},
        {"surrogate", "<r>\xed\xa0\x80</r>", false, false},
        {"past_the_last_code_point", "<r>\xf4\x90\x80\x80</r>", false, false},
        {"non_character_fffe", "<r>\xef\xbf\xbe</r>", false, false},
        {"latin1_declared", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a='\xe9'/>", false, true},
        {"utf8_outside_the_root", "<r/>\xc3\xa9", false, false},
        {"cdata", "<r><![CDATA[ <raw> ]]></r>", false, true},
        {"character_reference", "<r>&#x41;</r>", false, true},
        {"document_type", "<!DOCTYPE r><r/>", false, true},
        {"instruction", "<r><?pi data?></r>", false, true},
        {"prefixed_names", "<x:r xmlns:x='urn:x'/>", false, true},
        {"other_declaration", "<?xml version=\"1.0\" standalone=\"yes\"?><r/>", false, true},
        {"entity_declaration_in_a_comment", "<!-- <!ENTITY e 'x'> --><r/>", false, false},
        {"crossed_tags", "<a><b></a></b>", false, false},
        {"second_root", "<a/><b/>", false, false},
        {"text_after_the_root", "<a/>x", false, false},
        {"repeated_attribute", "<a x='1' x='2'/>", false, false},
        {"attributes_without_space", "<a x='1'y='2'/>", false, false},
        {"unquoted_value", "<a x=1/>", false, false},
        {"less_than_in_a_value", "<a x='<'/>", false, false},
        {"cdata_end_in_text", "<a>]]></a>", false, false},
        {"double_hyphen_in_a_comment", "<!-- a -- b --><a/>", false, false},
        {"comment_ending_in_a_hyphen", "<!-- a ---><a/>", false, false},
        {"undeclared_entity", "<a>&nbsp;</a>", false, false},
        {"bare_ampersand", "<a>fish & chips</a>", false, false},
        {"control_character", "<a>\x01</a>", false, false},
        {"cut_file", "<a><b>", false, false},
        {"cut_end_tag", "<a></a", false, false},
        {"space_before_the_declaration", " <?xml version=\"1.0\"?><r/>", false, false},
        {"no_element", "<!-- only -->", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UT_XmlReader::IsPlainlyWellFormed(c.bytes), c.plain) << c.name;
        EXPECT_EQ(UT_XmlReader::Check(c.bytes), c.accepted) << c.name;
        QDomDocument document;
        EXPECT_EQ(UT_XmlReader::Parse(c.bytes, document), c.accepted) << c.name;
    }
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

namespace {

// A device that cannot tell its size, as a pipe or a socket.
class Trickle : public QIODevice
{
public:
    explicit Trickle(QByteArray bytes)
        : m_bytes(std::move(bytes))
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 size) override
    {
        // A few bytes a call, so the reader has to ask again.
        const qint64 n = std::min<qint64>({size, 3, m_bytes.size() - m_at});
        std::copy_n(m_bytes.constData() + m_at, n, data);
        m_at += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_at = 0;
};

} // namespace

TEST(UT_XmlReader, a_device_is_read_to_one_byte_past_the_cap_whether_it_knows_its_size_or_not)
{
    UT_XmlLimits limits;
    limits.maxBytes = 10;
    for (const QByteArray& bytes : {QByteArray("<a/>"), QByteArray("<a>123456</a>")}) {
        SCOPED_TRACE(bytes.toStdString());
        const QByteArray expected = bytes.left(11);
        QBuffer sized;
        sized.setData("--" + bytes);
        sized.open(QIODevice::ReadOnly);
        sized.seek(2);
        EXPECT_EQ(UT_XmlReader::ReadCapped(sized, limits), expected) << "from where the device stands";
        Trickle unsized(bytes);
        EXPECT_EQ(UT_XmlReader::ReadCapped(unsized, limits), expected);
    }
}

// Fields read from the stream are what the tree gives: the first descendant
// of the tag in document order, its text() or its children written back.
TEST(UT_XmlStream, fields_read_from_the_stream_match_the_tree)
{
    const QByteArray records[] = {
        "<r><x>plain</x></r>",
        "<r><x> spaced <b>bold</b> tail </x><x>second</x></r>",
        "<r><o><x>nested <x>inner</x> more</x></o></r>",
        "<r><x>a &lt; b &amp; c &gt; ]]&gt; \"q\" 'a'</x></r>",
        "<r><x>a<!-- note -->b<![CDATA[ <raw> ]]]]><![CDATA[> ]]>c<?pi data?>d</x></r>",
        "<r><x><br/><i></i><u>  </u><a href='x&quot;y&lt;&amp;]]&gt;&#9;&#10;&#13;z'>link</a></x></r>",
        "<r><x>\xc3\xa9t\xc3\xa9 &#13; \xe4\xb8\xad</x></r>",
        "<r><x><!--c--></x></r>",
        "<r><x><b>x</b><!--c--><i/><!--d-->t<?p?></x></r>",
        "<r><x><![CDATA[a]]>b<![CDATA[c]]></x></r>",
        "<r><x/></r>",
        "<r><y>no x here</y></r>",
        "<r><x:x>prefixed</x:x><x>after</x></r>",
    };
    for (const QByteArray& bytes : records) {
        QDomDocument document;
        ASSERT_TRUE(UT_XmlReader::Parse(bytes, document)) << bytes.constData();
        const QDomNodeList found = document.documentElement().elementsByTagName(QStringLiteral("x"));
        QString markup;
        if (!found.isEmpty()) {
            QTextStream stream(&markup);
            for (QDomNode child = found.at(0).firstChild(); !child.isNull(); child = child.nextSibling())
                child.save(stream, -1);
        }

        UT_XmlStream xml(bytes);
        ASSERT_TRUE(xml.Next() && xml.Next()) << bytes.constData();
        ASSERT_EQ(xml.Token(), QXmlStreamReader::StartElement);
        std::vector<UT_XmlField> fields{UT_XmlField(QStringLiteral("x")), UT_XmlField(QStringLiteral("x"), true)};
        ASSERT_TRUE(xml.ReadFields(fields)) << bytes.constData();
        EXPECT_EQ(fields[0].found, !found.isEmpty()) << bytes.constData();
        EXPECT_EQ(fields[0].text.toStdString(), found.isEmpty() ? "" : found.at(0).toElement().text().toStdString())
            << bytes.constData();
        EXPECT_EQ(fields[1].text.toStdString(), markup.toStdString()) << bytes.constData();
        while (xml.Next()) {}
        EXPECT_TRUE(xml.Ok()) << xml.Error().toStdString();
    }
}

TEST(UT_XmlStream, refuses_what_the_reader_refuses_with_the_same_reason)
{
    for (const HostileCase& hostile : kHostile) {
        UT_XmlStream xml(hostile.bytes);
        while (xml.Next()) {}
        EXPECT_FALSE(xml.Ok()) << hostile.name;
        EXPECT_EQ(xml.Error().toStdString(), hostile.why) << hostile.name;
    }
    // A record cut short ends the fields' reading.
    UT_XmlStream cut("<r><p><x>a</x>");
    ASSERT_TRUE(cut.Next() && cut.Next());
    std::vector<UT_XmlField> fields{UT_XmlField(QStringLiteral("x"))};
    EXPECT_FALSE(cut.ReadFields(fields));
    EXPECT_FALSE(cut.Ok());
    EXPECT_EQ(cut.Error().toStdString(), "the file ends before its document does at line 1");
}

} // namespace

namespace {

// The element tree of `element` as a line per element: depth, name, attributes.
void DescribeTree(const QDomElement& element, int depth, QString& out)
{
    out += QString(depth, QLatin1Char(' ')) + element.tagName();
    const QDomNamedNodeMap attributes = element.attributes();
    QStringList pairs;
    for (int i = 0; i < attributes.count(); ++i)
        pairs << attributes.item(i).nodeName() + QLatin1Char('=') + QLatin1Char('[') + attributes.item(i).nodeValue()
                     + QLatin1Char(']');
    pairs.sort();
    out += QLatin1Char(' ') + pairs.join(QLatin1Char(' ')) + QLatin1Char('\n');
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        DescribeTree(child, depth + 1, out);
}

void DescribeTree(const UT_XmlElement& element, int depth, QString& out)
{
    out += QString(depth, QLatin1Char(' ')) + element.name;
    QStringList pairs;
    for (const auto& [name, value] : element.attributes)
        pairs << name + QLatin1Char('=') + QLatin1Char('[') + value + QLatin1Char(']');
    pairs.sort();
    out += QLatin1Char(' ') + pairs.join(QLatin1Char(' ')) + QLatin1Char('\n');
    for (const UT_XmlElement& child : element.children)
        DescribeTree(child, depth + 1, out);
}

} // namespace

// The elements alone come out as the tree gives them, whether the file is in
// the plain subset or not, and a refused file gives the tree's reason.
TEST(UT_XmlReader, elements_read_without_a_tree_match_the_tree)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"plain_definitions",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- actions -->\n<action-def>\n <mode id=\"global\">\n"
         "  <category text='File'><action id=\"a\" text=\"&amp;Open &lt;&gt; &quot;x&quot; &apos;y&apos;\"/>\n"
         "  <action id='b' text=\"it's\" platform=\"macos\"/>text<empty/></category>\n </mode>\n</action-def>\n"},
        {"plain_line_ends_and_tabs_in_values", "<r a=\"one\ntwo\r\nthree\rfour\tfive\" b='  x  '><c d=''/></r>"},
        {"plain_nesting_at_the_cap", nested(256)},
        {"character_reference", "<r a='&#x41;&#10;b'><s/></r>"},
        {"non_ascii", "<r a=\"\xc3\xa9t\xc3\xa9\"><s b='\xc3\xa9'/></r>"},
        {"non_ascii_with_entities_and_line_ends",
         "<!-- \xc2\xb0 --><r a=\"Rotate 90\xc2\xb0 C&amp;W\n\xe2\x82\xac\tx\"><s b='\xf0\x9f\x8e\xa8&lt;'/></r>"},
        {"latin1_declared", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a='\xe9'/>"},
        {"malformed_utf8", "<r a='\xc3\x28'/>"},
        {"cdata_and_instruction", "<r><![CDATA[ <raw> ]]><?pi data?><s t='1'/></r>"},
        {"document_type", "<!DOCTYPE r><r a='1'/>"},
        {"crossed_tags", "<a><b></a></b>"},
        {"repeated_attribute", "<a x='1' x='2'/>"},
        {"cut_file", "<a x='1'><b>"},
        {"nesting_past_the_cap", nested(257)},
        {"entity_declaration", "<!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>"},
        {"empty_file", ""},
    };
    CvnTestTemp temp;
    const QString path = temp.file("elements.xml");
    for (const Case& c : cases) {
        writeFile(path, c.bytes);
        QDomDocument document;
        QString treeWhy;
        const bool treeRead = UT_XmlReader::ReadFile(path, document, &treeWhy);
        UT_XmlElement root;
        QString why;
        ASSERT_EQ(UT_XmlReader::ReadElements(path, root, &why), treeRead) << c.name;
        if (!treeRead) {
            EXPECT_EQ(why, treeWhy) << c.name;
            EXPECT_TRUE(root.name.isEmpty() && root.children.empty()) << c.name;
            continue;
        }
        QString expected, actual;
        DescribeTree(document.documentElement(), 0, expected);
        DescribeTree(root, 0, actual);
        EXPECT_EQ(actual.toStdString(), expected.toStdString()) << c.name;
    }
    UT_XmlElement root;
    root.attributes.emplace_back(QStringLiteral("a"), QStringLiteral("1"));
    EXPECT_EQ(root.Attribute(QLatin1String("a")), QStringLiteral("1"));
    EXPECT_TRUE(root.Attribute(QLatin1String("b")).isNull());
    QString why;
    EXPECT_FALSE(UT_XmlReader::ReadElements(temp.file("none.xml"), root, &why));
    EXPECT_EQ(why, QStringLiteral("cannot open \"%1\"").arg(temp.file("none.xml")));
}
