#include "GUI/ProjectDialogs/Tutorials/NU_Tutorials.h"

#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/CvnTestFiles.h"
#include "TestSupport/CvnTestTemp.h"

#include <gtest/gtest.h>

TEST(NU_Tutorials, a_list_file_gives_its_name_and_tutorials_in_order)
{
    CvnTestTemp temp;
    writeFile(temp.file("list.xml"), R"(<tutorials name="Basics">
        <tutorial id="101" caption="First steps" target="https://example.org/first"/>
        <other/>
        <tutorial id="102" caption="Sample" target="/tmp/sample.cvn"/>
      </tutorials>)");
    const NU_Tutorials list(UT_String(temp.file("list.xml")));
    EXPECT_EQ(list.objectName(), QStringLiteral("Basics"));
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.tutorial(0).tutorialID(), 101);
    EXPECT_EQ(list.tutorial(0).caption(), UT_String("First steps"));
    EXPECT_TRUE(list.tutorial(0).isTargetURL());
    EXPECT_EQ(list.tutorial(1).target(), UT_String("/tmp/sample.cvn"));
    EXPECT_FALSE(list.tutorial(1).isTargetURL());
    EXPECT_EQ(list.tutorial(5).tutorialID(), 0);
}

TEST(NU_Tutorials, unreadable_or_foreign_files_give_an_empty_list)
{
    CvnTestTemp temp;
    writeFile(temp.file("broken.xml"), "<tutorials");
    writeFile(temp.file("other.xml"), "<menus/>");
    for (const char* name : {"missing.xml", "broken.xml", "other.xml"}) {
        const NU_Tutorials list(UT_String(temp.file(name)));
        EXPECT_EQ(list.count(), 0) << name;
        EXPECT_TRUE(list.objectName().isEmpty());
    }
}

TEST(NU_Tutorial, a_target_is_a_url_by_its_scheme_or_its_html_ending)
{
    const struct
    {
        const char* target;
        bool url;
    } rows[] = {
        {"http://a", true}, {"https://a", true}, {"/docs/index.html", true}, {"/docs/page.htm", true},
        {"HTTP://a", false}, {"/docs/page.HTML", false}, {"/docs/scene.cvn", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(NU_Tutorial(1, UT_String("c"), UT_String(row.target)).isTargetURL(), row.url) << row.target;
}

TEST(NU_Tutorial, a_target_is_a_project_of_this_program_by_its_extension)
{
    UT_Config<UT_ConfigCore>::Reset();
    UT_Config<UT_ConfigCore>::_stringConfigs[UT_ConfigCore::eProjectExtension] = UT_String("qvp");
    UT_Config<UT_ConfigCore>::_stringConfigs[UT_ConfigCore::ePackageExtension] = UT_String("qvpd");
    const std::pair<const char*, bool> cases[] = {
        {"/p/Walk.qvp", true},       {"/p/Walk.qvpd", true}, {"/p/Walk.qvpd/", true}, {"/p/WALK.QVP", true},
        {"/p/Manual.pdf", false},    {"/p/qvp", false},      {"", false},
    };
    for (const auto& [target, expected] : cases)
        EXPECT_EQ(NU_Tutorial(1, UT_String("c"), UT_String(target)).isTargetAppFile(), expected) << target;
    EXPECT_FALSE(NU_Tutorial(1, UT_String("c"), UT_String("/p/Walk.qvp")).isOnCloud());
    EXPECT_TRUE(NU_Tutorial(1, UT_String("c"), UT_String("/p/Walk.qvp"), true).isOnCloud());
    UT_Config<UT_ConfigCore>::Reset();
}

namespace {

QStringList& Warnings()
{
    static QStringList warnings;
    return warnings;
}

} // namespace

// A cut or hostile list gives no tutorials, and the log names the file and
// what is wrong with it; a missing file is no fault worth a word.
TEST(NU_Tutorials, a_cut_or_hostile_list_is_named_in_the_log)
{
    CvnTestTemp temp;
    writeFile(temp.file("cut.xml"), "<tutorials name=\"Basics\"><tutorial id=\"1\" caption=\"A\"");
    writeFile(temp.file("deep.xml"), QByteArray("<a>").repeated(40000) + QByteArray("</a>").repeated(40000));
    writeFile(temp.file("laughs.xml"), "<!DOCTYPE t [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
                                       "<tutorials name=\"&b;\"/>");
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg)
                Warnings() << text;
        });
    for (const char* name : {"cut.xml", "deep.xml", "laughs.xml", "missing.xml"}) {
        Warnings().clear();
        const NU_Tutorials list(UT_String(temp.file(name)));
        EXPECT_EQ(list.count(), 0) << name;
        if (std::string(name) == "missing.xml") {
            EXPECT_TRUE(Warnings().isEmpty());
            continue;
        }
        ASSERT_EQ(Warnings().size(), 1) << name;
        EXPECT_TRUE(Warnings()[0].startsWith("The add-on list cannot be read: ")) << Warnings()[0].toStdString();
        EXPECT_TRUE(Warnings()[0].endsWith("in \"" + temp.file(name) + "\"")) << Warnings()[0].toStdString();
    }
    qInstallMessageHandler(previous);
}
