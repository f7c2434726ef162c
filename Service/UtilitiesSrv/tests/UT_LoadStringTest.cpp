/*
 * Looks strings up in small tables written to a temporary resource folder. Before each test the
 * fixture writes two tables and their override tables under en.lproj, points the bundle at that
 * folder with English preferred, and sets a known application name. The tests then go from plain
 * lookup and overrides to packed keys, nested and runaway macros, Qt translators and a single
 * macro pass. Folder, languages and application name belong to the whole process, so the fixture
 * resets them afterwards. The test that installs a translator or a product configuration takes it
 * out itself.
 */
#include "Service/UtilitiesSrv/UT_LoadString.h"

#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/CvnDiagnostics.h"
#include "TestSupport/CvnTestTemp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTranslator>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Collects the debug output of one test.
class DebugCapture
{
public:
    DebugCapture()
    {
        // Set before the handler goes in, so that the first message already has a list to land in.
        s_lines = &m_lines;
        m_previous = qInstallMessageHandler(&DebugCapture::handler);
    }
    ~DebugCapture()
    {
        // The old handler returns before the pointer is cleared. Captures must not overlap: they
        // share one static pointer, and the end of an inner one would leave the outer one
        // collecting nothing more.
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    // Counts lines, not occurrences: a line that holds the part twice still adds one.
    int count(const QString& part) const
    {
        int n = 0;
        for (const QString& line : m_lines)
            n += line.contains(part) ? 1 : 0;
        return n;
    }
    const QStringList& lines() const { return m_lines; }

private:
    // Built before the constructor body runs and destroyed after the destructor body, so it is in
    // place for as long as the handler is installed.
    CvnDiagnosticsOn m_diagnostics;
    // Qt takes a plain function pointer here, so the handler has no object and reaches the list
    // through the static pointer. Messages are kept and not passed on to the previous handler.
    static void handler(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        if (s_lines)
            s_lines->append(text);
    }
    static inline QStringList* s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous;
};

// A configuration whose product name differs from the application name set by the fixture, so the
// resolved macro shows which of the two was read. The other overrides only make the class
// concrete.
class NamedProduct : public UT_ConfigCore
{
public:
    UT_String GetDefaultDrawingLevelName(int) const override { return UT_String(); }
    UT_String BuildProductNameText() const override { return UT_String("Configured Name"); }
    int GetProductNumber() const override { return 0; }
    int GetProductNumberMac() const override { return 0; }
    int GetVersionNumber() const override { return 0; }
    int GetVersionMajor() const override { return 0; }
    int GetVersionMinor() const override { return 0; }
    int GetVersionPatch() const override { return 0; }
    UT_String GetVersionText() const override { return UT_String("1"); }
    UT_String GetMacBundleIdentifier() const override { return UT_String(); }
    UT_String GetMacVersionShortString() const override { return UT_String(); }
    UT_String Build_DD_MimeType() const override { return UT_String(); }
    // The pen style lives above this library; nothing here asks for it.
    std::list<CPenStyle> GetDefaultPenStyleLst() override { throw std::logic_error("no pen styles here"); }
};

// Answers for one pair of context and source text. For everything else it returns a null string,
// which Qt takes as "no translation here".
class ContextHelpTranslator : public QTranslator
{
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (QByteArray(context) == "Context Help" && QByteArray(source) == "Translate me")
            return QStringLiteral("Translated by Qt");
        return QString();
    }
    // No translation file is loaded, so the base class would report the translator as empty, and
    // installTranslator() returns false for an empty one.
    bool isEmpty() const override { return false; }
};

class LoadStringTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Outer, Inner and Leaf nest three deep. Self names itself, Ping and Pong name each other,
        // and Double brings two of its own macros back for each one replaced. Unclosed has a macro
        // start without an end.
        write("Localizable", "\"Open\" = \"Open default\";\n"
                             "\"Both\" = \"Both default\";\n"
                             "\"CaseOnly\" = \"Case default\";\n"
                             "\"Twice\" = \"%#APPLICATION_NAME#% and %#APPLICATION_NAME#%\";\n"
                             "\"Outer\" = \"[%#Inner#%]\";\n"
                             "\"Inner\" = \"in-%#Leaf#%\";\n"
                             "\"Leaf\" = \"leaf\";\n"
                             "\"Self\" = \"self %#Self#%\";\n"
                             "\"Double\" = \"%#Double#% %#Double#%\";\n"
                             "\"Ping\" = \"ping %#Pong#%\";\n"
                             "\"Pong\" = \"pong %#Ping#%\";\n"
                             "\"Unclosed\" = \"left %#alone\";\n"
                             "\"Shared\" = \"from default\";\n"
                             "\"Translate me\" = \"Translate me\";\n");
        // The CaseOnly text equals its key except for letter case, which the lookup treats as not
        // translated. OverrideOnly has no entry in the default table.
        write("overwr_Localizable", "\"Both\" = \"Both override\";\n"
                                    "\"CaseOnly\" = \"caseONLY\";\n"
                                    "\"OverrideOnly\" = \"override text\";\n");
        // Open has a different text here than in Localizable, so a result tells which table was
        // read. Shared is missing here, which forces E1's macro to the default table.
        write("Errors", "\"E1\" = \"Error one uses %#Shared#%\";\n"
                        "\"Open\" = \"Open in Errors\";\n");
        write("overwr_Errors", "\"E2\" = \"Error two overridden\";\n");
        PLT_Bundle::SetResourceFolder(temp.path().toStdU16String());
        PLT_Bundle::SetPreferredLanguages({"en"});
        // Kept so that TearDown() can put back whatever name the test program runs under.
        m_appName = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(QStringLiteral("Celvane"));
    }
    void TearDown() override
    {
        QCoreApplication::setApplicationName(m_appName);
        PLT_Bundle::SetResourceFolder(u"");
        PLT_Bundle::SetPreferredLanguages({});
    }
    // Writes one table into the folder of the preferred language. A failed open leaves only this
    // function and SetUp() runs on, but googletest then skips the test body because a fatal
    // failure was recorded.
    void write(const char* table, const QByteArray& body)
    {
        QDir().mkpath(temp.file("en.lproj"));
        QFile f(temp.file(QStringLiteral("en.lproj/%1.strings").arg(table)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(body);
    }
    CvnTestTemp temp;
    QString m_appName;
};

// One lookup and its expected text. The lookup has already run when the row is built, so a loop
// over rows only compares.
struct StringRow
{
    const char* name;
    UT_String result;
    UT_String expected;
};

} // namespace

TEST_F(LoadStringTest, override_tables_win_only_with_a_real_translation)
{
    // For CaseOnly the override table does hold an entry, "caseONLY", but it matches the key when
    // case is ignored, so the search goes on to "Case default". When no table has the key, the key
    // itself is the result.
    const StringRow rows[] = {
        {"only in the default table", UT_LoadString(UT_String("Open")), "Open default"},
        {"in both tables", UT_LoadString(UT_String("Both")), "Both override"},
        {"override differs only in case", UT_LoadString(UT_String("CaseOnly")), "Case default"},
        {"only in the override table", UT_LoadString(UT_String("OverrideOnly")), "override text"},
        {"missing everywhere gives the key", UT_LoadString(UT_String("No such key")), "No such key"},
        {"empty key", UT_LoadString(UT_String()), ""},
        {"named table", UT_LoadString(UT_String("Open"), "Errors"), "Open in Errors"},
        {"named table's override", UT_LoadString(UT_String("E2"), "Errors"), "Error two overridden"},
        {"missing table gives the key", UT_LoadString(UT_String("Open"), "NoTable"), "Open"},
    };
    for (const StringRow& r : rows)
        EXPECT_EQ(r.result, r.expected) << r.name;
}

TEST_F(LoadStringTest, the_packed_form_names_its_table_after_a_zero_byte)
{
    // Key and table name are two zero-terminated strings in one array: "E2\0Errors" asks for E2 in
    // the table Errors.
    EXPECT_EQ(UT_LoadString("E2\0Errors"), UT_String("Error two overridden"));
    EXPECT_EQ(UT_LoadString("Open\0Errors"), UT_String("Open in Errors"));
    EXPECT_EQ(UT_LoadString("Open"), UT_String("Open default"));
    // The written zero and the literal's own terminator leave an empty table name, which means the
    // default table.
    const char noTable[] = "Both\0";
    EXPECT_EQ(UT_LoadString(noTable), UT_String("Both override"));
    // A pointer carries no array size, so only the key up to the first zero is used.
    const char* pointer = "Open";
    EXPECT_EQ(UT_LoadString(pointer), UT_String("Open default"));
}

TEST_F(LoadStringTest, macros_resolve_through_nested_lookups)
{
    // Outer resolves one level at a time: "[%#Inner#%]", then "[in-%#Leaf#%]", then "[in-leaf]". A
    // key found in no table becomes the text, and its macros are still resolved. A macro name is
    // looked up like a key, so the unknown Nobody comes back as its own name.
    const StringRow rows[] = {
        {"product name twice", UT_LoadString(UT_String("Twice")), "Celvane and Celvane"},
        {"nested macros", UT_LoadString(UT_String("Outer")), "[in-leaf]"},
        {"macro missing from a named table comes from the default table", UT_LoadString(UT_String("E1"), "Errors"),
         "Error one uses from default"},
        {"unclosed macro start stays", UT_LoadString(UT_String("Unclosed")), "left %#alone"},
        {"macro in the key itself", UT_LoadString(UT_String("Made by %#APPLICATION_NAME#%")), "Made by Celvane"},
        {"unknown macro becomes its name", UT_LoadString(UT_String("a %#Nobody#% b")), "a Nobody b"},
    };
    for (const StringRow& r : rows)
        EXPECT_EQ(r.result, r.expected) << r.name;
}

TEST_F(LoadStringTest, a_recursive_macro_returns_the_table_text_and_is_reported_once)
{
    // None of these ever runs out of macros. The expected result is the text as it stands in the
    // table, not the partly expanded one: Self must not come back as "self self %#Self#%".
    struct Case
    {
        const char* key;
        const char* tableText;
    } cases[] = {{"Self", "self %#Self#%"},
                 {"Ping", "ping %#Pong#%"},
                 // Doubles on every pass: stopped by the size bound long before the pass limit.
                 {"Double", "%#Double#% %#Double#%"}};
    for (const Case& c : cases) {
        // A new capture for each case, so the counts start from zero.
        DebugCapture capture;
        EXPECT_EQ(UT_LoadString(UT_String(c.key)), UT_String(c.tableText)) << c.key;
        // This counts reports of any content. The next check shows that the single report also
        // carries the key and the unexpanded text.
        EXPECT_EQ(capture.count("RECUSRIVE STRING MACRO ( ID:"), 1) << c.key;
        EXPECT_EQ(
            capture.count(QStringLiteral("RECUSRIVE STRING MACRO ( ID:\"%1\", String:\"%2\"").arg(c.key, c.tableText)),
            1)
            << capture.lines().join('\n').toStdString();
    }
    // The next lookup starts with a fresh count.
    EXPECT_EQ(UT_LoadString(UT_String("Outer")), UT_String("[in-leaf]"));
}

TEST_F(LoadStringTest, installed_translators_replace_the_table_text)
{
    ContextHelpTranslator translator;
    QCoreApplication::installTranslator(&translator);
    // This entry's text equals its key, so the check holds whichever of the two is handed to the
    // translator.
    EXPECT_EQ(UT_LoadString(UT_String("Translate me")), UT_String("Translated by Qt"));
    // The translator returns a null string for this entry, so the table text stands.
    EXPECT_EQ(UT_LoadString(UT_String("Open")), UT_String("Open default"));
    // Translators are installed for the whole application, so it is removed here and the last
    // check shows the table text again.
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(UT_LoadString(UT_String("Translate me")), UT_String("Translate me"));
}

TEST_F(LoadStringTest, one_macro_pass_replaces_every_occurrence_of_the_first_macro)
{
    // Leaf is the first macro, so both its occurrences go in one pass while Inner is left for a
    // later one. The return value tells whether a macro was replaced.
    UT_String text("%#Leaf#%, %#Inner#% and %#Leaf#%");
    EXPECT_TRUE(TranslateAndResolveMacros(text, nullptr));
    EXPECT_EQ(text, UT_String("leaf, %#Inner#% and leaf"));
    // A start without an end is no macro: the call returns false and leaves the text alone.
    UT_String none("no macro %# here");
    EXPECT_FALSE(TranslateAndResolveMacros(none, nullptr));
    EXPECT_EQ(none, UT_String("no macro %# here"));
    // A start directly followed by an end still counts as a macro with an empty name. It is
    // removed and the call returns true.
    UT_String empty("a%##%b");
    EXPECT_TRUE(TranslateAndResolveMacros(empty, nullptr));
    EXPECT_EQ(empty, UT_String("ab"));
}

TEST_F(LoadStringTest, the_product_name_macro_reads_the_installed_configuration)
{
    // The configuration takes over the object through the unique_ptr.
    UT_Config<UT_ConfigCore>::Install(std::make_unique<NamedProduct>());
    EXPECT_EQ(UT_LoadString(UT_String("Twice")), UT_String("Configured Name and Configured Name"));
    // Without the reset, later tests in this process would still see "Configured Name". The checks
    // above do not stop the test when they fail, so this line is reached even then.
    UT_Config<UT_ConfigCore>::Reset();
    EXPECT_EQ(UT_LoadString(UT_String("Twice")), UT_String("Celvane and Celvane"));
}
