/*
 * Tests the bridge that finds an external file converter, writes its settings file and runs it as
 * a process. Fixture tests work in a temporary program folder, to which a test may add a converter
 * bundle with a products list. Conversions start a real process, and the tests read the outcome
 * from files in the project folder, from thrown DB_Exception objects and from the messages a
 * recording handler collects. The bridge is one shared instance with static settings, so the
 * fixture drops it before and after each test.
 */
#include "Service/Persistence/QUI_ConversionInterface.h"

#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/CvnTestFiles.h"
#include "TestSupport/Utilities/TestProductConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <gtest/gtest.h>

#include <stdexcept>

#include <vector>

namespace {

QString readText(const QString& path)
{
    return QString::fromUtf8(readFile(path));
}

// Takes the place of message boxes. It keeps type, title and text in order of arrival and drops
// the other three strings, so a test can count the boxes as well as compare their wording.
struct RecordingHandler : UT_MessageHandler
{
    struct Message
    {
        MessageType type;
        std::string title;
        std::string text;
    };
    int HandleMessage(MessageType type, const UT_String& title, const UT_String& text, const UT_String&,
                      const UT_String&, const UT_String&) override
    {
        messages.push_back({type, title.utf8(), text.utf8()});
        // Every message gets the same answer at once, so no test waits for a user.
        return 1;
    }
    std::vector<Message> messages;
};

// The rows differ where the bridge has to choose. Storyboard names no platform and has an empty
// entry in the middle of its askNumberFrames list, Desk Tool is for another platform, Own Kind
// offers only an extension the program already opens, and Two Platforms names two in one element.
// Tablet's iOS is an extension as well as a platform.
const char* const kProducts = R"(<?xml version="1.0"?>
<InitConfig>
  <Product><name>Sketch Pad</name><extension>wdpd;wdpx</extension><platform>Mac</platform></Product>
  <Product><name>Storyboard</name><extension>sbd</extension><askNumberFrames>wdpd;;skg</askNumberFrames></Product>
  <Product><name>Desk Tool</name><extension>dsk</extension><platform>Windows</platform></Product>
  <Product><name>Own Kind</name><extension>qvp</extension></Product>
  <Product><name>Two Platforms</name><extension>two</extension><platform>Mac;iOS</platform></Product>
  <Product><name>Tablet</name><extension>iOS;hwpi</extension><platform>iOS</platform></Product>
</InitConfig>
)";

// Compared as a whole, both with the text of the box and with the message of the exception.
const char* const kError1273 = "The conversion processs cannot continue. [E1273]";

// A program folder with its resource folder and, when installed, the
// converter bundle beside it: the converter's executable is the stand-in
// program built with the tests.
class ConverterFixture : public ::testing::Test
{
protected:
    // The bridge looks for the bundle from the resource folder, so that folder is set before a
    // test can create the instance. Dropping the instance and the frames question removes what an
    // earlier test in the same process left behind. The test configuration supplies the defaults
    // that end up in the settings file, such as the camera size of 1280 by 720.
    void SetUp() override
    {
        QDir().mkpath(contents() + "/Resources");
        PLT_Bundle::SetResourceFolder(u16(contents() + "/Resources"));
        QUI_ConversionInterface::DeleteInstance();
        QUI_ConversionInterface::SetFramesQuestion({});
        UT_CoreConfig::Install(std::make_unique<TestProductConfig>());
    }
    // The configuration, the bridge, the question and the resource folder are global and outlive
    // the fixture object, so they are cleared here while the temporary folder still exists.
    void TearDown() override
    {
        UT_CoreConfig::Reset();
        QUI_ConversionInterface::DeleteInstance();
        QUI_ConversionInterface::SetFramesQuestion({});
        PLT_Bundle::SetResourceFolder(std::u16string());
    }

    QString contents() const { return temp.file("Celvane/Contents"); }
    QString bundle() const { return contents() + "/Quorvane File Converter 2.app"; }

    // The ASSERT macros return from the function they stand in, so this helper has to return void,
    // and a failure ends the helper but not the test that called it. The executable is a link: the
    // bundle gets the file name the bridge expects while the program stays where the build put it.
    void installConverter(const QByteArray& products = kProducts)
    {
        const QString macos = bundle() + "/Contents/MacOS";
        ASSERT_TRUE(QDir().mkpath(macos));
        ASSERT_TRUE(QFile::link(QStringLiteral(CVN_FAKE_CONVERTER), macos + "/Quorvane File Converter 2"));
        writeFile(bundle() + "/Contents/Resources/InitConfig.xml", products);
    }

    // A project folder whose name would run commands if a shell saw it.
    QString makeProject(const char* name = "Walk $(touch pwned) `touch pwned2`; & x.qvpd")
    {
        // EXPECT is used because ASSERT cannot stand in a function that returns a value. mkpath
        // also succeeds when the folder is already there, so a loop may ask for the same project
        // again.
        const QString folder = temp.file(name);
        EXPECT_TRUE(QDir().mkpath(folder));
        return folder;
    }

    // Fetches the instance on each call; a pointer kept across DeleteInstance would dangle.
    QUI_ConversionInterface* bridge() { return QUI_ConversionInterface::GetInstance(); }

    CvnTestTemp temp;
    RecordingHandler handler;
    // Takes the address of handler, so it has to stay declared after it: members are built in this
    // order and destroyed in reverse.
    UT_MsgHandlerSetter setter{&handler};
};

} // namespace

TEST_F(ConverterFixture, finds_the_converter_bundle_beside_the_resource_folder)
{
    installConverter();
    // A second bundle in the same folder, so that taking just any .app would not pass.
    writeFile(contents() + "/Other Tool.app/readme", "x");
    EXPECT_EQ(QUI_ConversionInterface::GetFileConverterPath().ToQString(), bundle());
    QString path;
    EXPECT_TRUE(QUI_ConversionInterface::TestPathToConverter(path));
    EXPECT_EQ(path, bundle());

    QString command;
    ASSERT_TRUE(QUI_ConversionInterface::GetConverterComand(command, false));
    EXPECT_EQ(command, bundle() + "/Contents/MacOS/Quorvane File Converter 2");
    // With true the same path comes back for showing, with quotes around the pieces that hold a
    // space. Only its end is compared, because the path of the temporary folder comes first and
    // differs from run to run.
    ASSERT_TRUE(QUI_ConversionInterface::GetConverterComand(command, true));
    EXPECT_TRUE(command.endsWith("/Contents/\"Quorvane File Converter 2.app\"/Contents/MacOS/"
                                 "\"Quorvane File Converter 2\""))
        << command.toStdString();
    EXPECT_TRUE(handler.messages.empty());
}

// The slashes stay outside the quotes and a piece without a space stays bare, so "/a b/c d/"
// becomes /"a b"/"c d"/ with its leading and trailing slash kept.
TEST(QUI_ConversionInterface, converter_paths_are_quoted_piece_by_piece_for_showing)
{
    EXPECT_EQ(formatConverterPath(""), "");
    EXPECT_EQ(formatConverterPath("/Applications/My Tools/conv"), "/Applications/\"My Tools\"/conv");
    EXPECT_EQ(formatConverterPath("/a b/c d/"), "/\"a b\"/\"c d\"/");
    EXPECT_EQ(formatConverterPath("/plain/path/"), "/plain/path/");
}

TEST_F(ConverterFixture, a_conversion_runs_the_converter_on_the_project_folder_with_mode_zero_and_no_shell)
{
    installConverter();
    const QString project = makeProject();

    bridge()->ConvertProjectFromFile(PL_FileSpec(UT_String(project)), UT_String("qvp"), UT_String("iOS"),
                                     UT_String(temp.file("out/Walk")));

    const QString log = readText(project + "/converter_log.txt");
    EXPECT_EQ(log.toStdString(),
              ("folder=" + project + "\nmode=0\ncwd=" + QFileInfo(project).canonicalFilePath() + "\n").toStdString());
    // touch would create its file in the working folder of the shell, so the project folder, its
    // parent and the test's own working folder are all looked at.
    EXPECT_FALSE(QFile::exists(project + "/pwned"));
    EXPECT_FALSE(QFile::exists(temp.file("pwned")));
    EXPECT_FALSE(QFile::exists("pwned"));
    EXPECT_FALSE(QFile::exists("pwned2"));
    EXPECT_TRUE(readText(project + "/conversion_settings.xml").contains("<toExtension value=\"iOS\"/>"));
    EXPECT_TRUE(handler.messages.empty());
}

TEST_F(ConverterFixture, the_settings_file_holds_the_conversion_and_the_product_defaults_in_name_order)
{
    installConverter();
    const QString project = makeProject("Walk.qvpd");
    QUI_ConversionInterface::ConversionSettings settings;
    settings.projectPath = UT_String("/projects/Walk.qvpd");
    settings.toExtension = UT_String("sbd");
    settings.fromExtension = UT_String("qvp");
    // Larger than 2147483647, the greatest signed 32-bit value, so a count printed as signed would
    // come out negative.
    settings.nbOfFrames = 4000000000u;
    settings.iosProjPath = UT_String("/out/Walk & \"Run\"");

    ASSERT_TRUE(bridge()->WriteConversionSettings(settings, PL_FileSpec(UT_String(project))));
    // The order is by character code, which puts all names with a capital first letter before
    // fromExtension. The ampersand and the quotes in the last path have to come out as entities,
    // or the attribute would end early.
    EXPECT_EQ(readText(project + "/conversion_settings.xml").toStdString(),
              "<!DOCTYPE conversion_settings>\n"
              "<converterSettings>\n"
              "  <AdjustSoundFrameLengthFromFPS value=\"0\"/>\n"
              "  <DefaultCameraHeight value=\"720\"/>\n"
              "  <DefaultCameraWidth value=\"1280\"/>\n"
              "  <DefaultFrameRate value=\"12\"/>\n"
              "  <FixedCanevasSize value=\"0\"/>\n"
              "  <OnePageElementPerPage value=\"0\"/>\n"
              "  <StartupNumberOfBitmapLevels value=\"0\"/>\n"
              "  <StartupNumberOfDrawingLevels value=\"1\"/>\n"
              "  <StartupNumberOfPageLevels value=\"0\"/>\n"
              "  <TextToolEnabled value=\"1\"/>\n"
              "  <fromExtension value=\"qvp\"/>\n"
              "  <iosProjPath value=\"/out/Walk &amp; &quot;Run&quot;\"/>\n"
              "  <nbOfFrames value=\"4000000000\"/>\n"
              "  <projectpath value=\"/projects/Walk.qvpd\"/>\n"
              "  <toExtension value=\"sbd\"/>\n"
              "</converterSettings>\n");
}

TEST_F(ConverterFixture, settings_the_configuration_lacks_are_written_as_zero_and_one)
{
    // Takes away the configuration SetUp installed. The two switches then read 1 and the drawing
    // levels 0, the reverse of what the test configuration gives, so the fallback values cannot be
    // mistaken for configured ones.
    UT_CoreConfig::Reset();
    installConverter();
    const QString project = makeProject("Bare.qvpd");
    ASSERT_TRUE(bridge()->WriteConversionSettings({}, PL_FileSpec(UT_String(project))));
    const QString text = readText(project + "/conversion_settings.xml");
    EXPECT_TRUE(text.contains("<DefaultCameraWidth value=\"0\"/>")) << text.toStdString();
    EXPECT_TRUE(text.contains("<StartupNumberOfDrawingLevels value=\"0\"/>"));
    EXPECT_TRUE(text.contains("<FixedCanevasSize value=\"1\"/>"));
    EXPECT_TRUE(text.contains("<OnePageElementPerPage value=\"1\"/>"));
}

TEST_F(ConverterFixture, a_failing_converter_turns_into_the_conversion_error)
{
    installConverter();
    struct Row
    {
        const char* name;
        const char* exitCode;
    };
    // Three ways to fail: a small code, 255, which is the largest exit code a POSIX process can
    // hand back, and an end without a regular exit. The conversion reports them all with the same
    // error.
    for (const Row& row : {Row{"exit code 3", "3"}, Row{"exit code 255", "255"}, Row{"crash", "crash"}}) {
        // Emptied for each row, so that the count of one below holds for this conversion alone.
        handler.messages.clear();
        const QString project = makeProject("Failing.qvpd");
        writeFile(project + "/fake_exit_code", row.exitCode);
        try {
            bridge()->ConvertProjectFromFile(PL_FileSpec(UT_String(project)), UT_String("qvp"), UT_String("iOS"),
                                             UT_String());
            // Reached only when the conversion returns normally; it marks the test as failed but
            // lets the remaining rows run.
            ADD_FAILURE() << row.name << ": no error";
        } catch (const DB_Exception& e) {
            EXPECT_EQ(e.GetMessage().utf8(), kError1273) << row.name;
        }
        ASSERT_EQ(handler.messages.size(), 1u) << row.name;
        EXPECT_EQ(handler.messages[0].type, UT_MessageHandler::eError);
        EXPECT_EQ(handler.messages[0].title, "Conversion error");
        EXPECT_EQ(handler.messages[0].text, kError1273);
    }
}

TEST_F(ConverterFixture, load_converter_gives_the_exit_code_or_minus_three_without_converter)
{
    const QString project = makeProject("Codes.qvpd");
    // LoadConverter is called directly here, so the settings file that a full conversion writes
    // beforehand is put in place by hand.
    writeFile(project + "/conversion_settings.xml", "x");
    EXPECT_EQ(bridge()->LoadConverter(PL_FileSpec(UT_String(project)), 0), -3);
    ASSERT_EQ(handler.messages.size(), 1u);
    EXPECT_EQ(handler.messages[0].text, "Please check available update of the application \n \n");

    installConverter();
    // The first call created the bridge while no converter was installed; a new instance starts
    // from the folder as it is now.
    QUI_ConversionInterface::DeleteInstance();
    writeFile(project + "/fake_exit_code", "42");
    EXPECT_EQ(bridge()->LoadConverter(PL_FileSpec(UT_String(project)), 0), 42);
    writeFile(project + "/fake_exit_code", "crash");
    // A crash has no exit code of its own and comes back as -1, which differs from the -3 for a
    // missing converter.
    EXPECT_EQ(bridge()->LoadConverter(PL_FileSpec(UT_String(project)), 0), -1);
    QFile::remove(project + "/fake_exit_code");
    EXPECT_EQ(bridge()->LoadConverter(PL_FileSpec(UT_String(project)), 0), 0);
}

TEST_F(ConverterFixture, without_converter_a_conversion_shows_the_update_hint_then_the_conversion_error)
{
    const QString project = makeProject("Walk.qvpd");
    EXPECT_THROW(bridge()->ConvertProjectFromFile(PL_FileSpec(UT_String(project)), UT_String("qvp"), UT_String("iOS"),
                                                  UT_String()),
                 DB_Exception);
    // The hint is the one LoadConverter shows when called alone; the conversion then adds its own
    // error box and throws.
    ASSERT_EQ(handler.messages.size(), 2u);
    EXPECT_EQ(handler.messages[0].text, "Please check available update of the application \n \n");
    EXPECT_EQ(handler.messages[1].text, kError1273);
}

TEST_F(ConverterFixture, the_frame_count_is_asked_only_when_the_target_lists_the_source)
{
    installConverter();
    const QString project = makeProject("Frames.qvpd");
    const PL_FileSpec folder{UT_String(project)};
    int asked = 0;
    // The callback holds a reference to a local variable but is stored beyond this test body, so
    // TearDown has to replace it before another conversion can ask.
    QUI_ConversionInterface::SetFramesQuestion([&](std::uint32_t& frames) {
        ++asked;
        frames = 24;
        return true;
    });

    // The target sbd belongs to Storyboard, whose askNumberFrames list names wdpd, so the question
    // comes and its 24 goes into the settings file.
    bridge()->ConvertProjectFromFile(folder, UT_String("wdpd"), UT_String("sbd"), UT_String());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(readText(project + "/conversion_settings.xml").contains("<nbOfFrames value=\"24\"/>"));

    // None of these asks: WDPD differs in case, wdp is only the beginning of a listed entry, and
    // the product for iOS has no askNumberFrames list.
    bridge()->ConvertProjectFromFile(folder, UT_String("WDPD"), UT_String("sbd"), UT_String());
    bridge()->ConvertProjectFromFile(folder, UT_String("wdp"), UT_String("sbd"), UT_String());
    bridge()->ConvertProjectFromFile(folder, UT_String("wdpd"), UT_String("iOS"), UT_String());
    EXPECT_EQ(asked, 1);
    // Each conversion writes the settings anew, so the 24 from the first one does not carry over.
    EXPECT_TRUE(readText(project + "/conversion_settings.xml").contains("<nbOfFrames value=\"0\"/>"));
    EXPECT_TRUE(handler.messages.empty());
}

TEST_F(ConverterFixture, a_declined_frame_count_cancels_without_a_box_and_without_running_the_converter)
{
    installConverter();
    const QString project = makeProject("Cancel.qvpd");
    // The source skg used below stands behind the empty entry in Storyboard's list, so the
    // question also shows that an empty entry does not end the list.
    QUI_ConversionInterface::SetFramesQuestion([](std::uint32_t&) { return false; });
    try {
        bridge()->ConvertProjectFromFile(PL_FileSpec(UT_String(project)), UT_String("skg"), UT_String("sbd"),
                                         UT_String());
        ADD_FAILURE() << "no error";
    } catch (const DB_Exception& e) {
        EXPECT_EQ(e.GetMessage().utf8(), "User Cancel");
    }
    EXPECT_TRUE(handler.messages.empty());
    EXPECT_FALSE(QFile::exists(project + "/converter_log.txt"));
}

TEST_F(ConverterFixture, an_unknown_target_kind_is_reported_once_by_the_lookup)
{
    installConverter();
    const QString project = makeProject("Unknown.qvpd");
    EXPECT_THROW(bridge()->ConvertProjectFromFile(PL_FileSpec(UT_String(project)), UT_String("qvp"), UT_String("pdf"),
                                                  UT_String()),
                 DB_Exception);
    // The failed lookup of pdf has already shown the error, and the conversion passes the
    // exception on without a second box.
    ASSERT_EQ(handler.messages.size(), 1u);
    EXPECT_EQ(handler.messages[0].title, "Conversion error");
    EXPECT_EQ(handler.messages[0].text, kError1273);
    EXPECT_FALSE(QFile::exists(project + "/converter_log.txt"));
}

TEST_F(ConverterFixture, settings_that_cannot_be_written_stop_the_conversion_before_the_converter_runs)
{
    installConverter();
    // The prefix tells a settings file that could not be written apart from a converter that
    // failed; the box and the exception both carry it.
    const char* const expected = "Cannot write config settings The conversion processs cannot continue. [E1273]";
    // A folder that does not exist, and one where the file's name is taken
    // by a folder (readable, but the file cannot be created).
    const QString blocked = makeProject("Blocked.qvpd");
    QDir().mkpath(blocked + "/conversion_settings.xml");
    for (const QString& folder : {temp.file("Missing.qvpd"), blocked}) {
        handler.messages.clear();
        try {
            bridge()->ConvertProjectFromFile(PL_FileSpec(UT_String(folder)), UT_String("qvp"), UT_String("iOS"),
                                             UT_String());
            ADD_FAILURE() << folder.toStdString() << ": no error";
        } catch (const DB_Exception& e) {
            EXPECT_EQ(e.GetMessage().utf8(), expected);
        }
        ASSERT_EQ(handler.messages.size(), 1u);
        EXPECT_EQ(handler.messages[0].text, expected);
        EXPECT_FALSE(QFile::exists(folder + "/converter_log.txt"));
    }
}

TEST_F(ConverterFixture, the_open_filter_gains_the_converters_products_for_this_platform)
{
    installConverter();
    const QString filter = "Celvane (*.qvp *.qvpd);;All files (*)";
    // The first group keeps its own kinds in front and gains those of the products, last product
    // first: Tablet, Storyboard, Sketch Pad. Each of them also gets an entry of its own in list
    // order, placed before "All files". Desk Tool, Own Kind and Two Platforms add nothing.
    EXPECT_EQ(bridge()->UpdateDocumentFilter(filter).toStdString(),
              "Celvane (*.qvp *.qvpd *.iOS *.hwpi *.sbd *.wdpd *.wdpx)"
              ";;Sketch Pad ( *.wdpd *.wdpx);;Storyboard ( *.sbd);;Tablet ( *.iOS *.hwpi);;All files (*)");
}

TEST_F(ConverterFixture, without_a_readable_products_list_the_bridge_works_with_an_empty_one)
{
    // The bundle is complete apart from its list, whose elements are never closed. Building the
    // filter tolerates that and gives it back unchanged, while asking for a single product is an
    // error.
    installConverter("<InitConfig><Product>");
    const QString filter = "Celvane (*.qvp *.qvpd);;All files (*)";
    EXPECT_TRUE(bridge()->Products().isNull());
    EXPECT_EQ(bridge()->UpdateDocumentFilter(filter), filter);
    EXPECT_THROW(bridge()->GetProductDescription(UT_String("wdpd")), DB_Exception);
    ASSERT_EQ(handler.messages.size(), 1u);
    EXPECT_EQ(handler.messages[0].text, kError1273);
}

TEST_F(ConverterFixture, the_installed_list_of_native_kinds_is_used)
{
    // The file has to exist, because a missing one is turned down whatever its extension.
    writeFile(temp.file("Walk.abc"), "x");
    QUI_ConversionInterface::SetNativeExtensions(UT_String("qvp;abc"));
    EXPECT_TRUE(QUI_ConversionInterface::IsProductTargetAppFile(PL_FileSpec(UT_String(temp.file("Walk.abc")))));
    // The list is static and TearDown does not touch it, so the test itself sets one without abc
    // for the tests that follow.
    QUI_ConversionInterface::SetNativeExtensions(UT_String("qvpd;qvp;wdp;wdv;skp;plx1;plx2;plx3;skg"));
    // A native extension is settled without creating the bridge, so the products list is not read
    // for it.
    EXPECT_FALSE(QUI_ConversionInterface::HasInstance());
}

TEST_F(ConverterFixture, files_open_when_native_or_offered_by_the_converter)
{
    installConverter();
    writeFile(temp.file("Walk.qvp"), "x");
    writeFile(temp.file("Sketch.WDPD"), "x");
    writeFile(temp.file("Sketch.wdpx"), "x");
    writeFile(temp.file("Paper.pdf"), "x");

    EXPECT_TRUE(QUI_ConversionInterface::IsProductTargetAppFile(PL_FileSpec(UT_String(temp.file("Walk.qvp")))));
    EXPECT_FALSE(QUI_ConversionInterface::HasInstance());
    // wdpx is not native, so this call has to consult the products list and creates the bridge on
    // the way.
    EXPECT_TRUE(QUI_ConversionInterface::IsProductTargetAppFile(PL_FileSpec(UT_String(temp.file("Sketch.wdpx")))));
    EXPECT_TRUE(QUI_ConversionInterface::HasInstance());
    EXPECT_TRUE(handler.messages.empty());

    // The list offers wdpd in lower case, and the comparison respects case, so this file is turned
    // down just like the pdf that no product names.
    EXPECT_FALSE(QUI_ConversionInterface::IsProductTargetAppFile(PL_FileSpec(UT_String(temp.file("Sketch.WDPD")))));
    EXPECT_FALSE(QUI_ConversionInterface::IsProductTargetAppFile(PL_FileSpec(UT_String(temp.file("Paper.pdf")))));
    ASSERT_EQ(handler.messages.size(), 2u);
    EXPECT_EQ(handler.messages[1].type, UT_MessageHandler::eError);
    EXPECT_EQ(handler.messages[1].title, "");
    EXPECT_EQ(handler.messages[1].text, "File not compatible. Please download or Update File Converter. \n[E1256]");

    handler.messages.clear();
    // The extension is native but there is no such file, so the user gets the message that names
    // the path and not the one about compatibility.
    const QString gone = temp.file("Gone.qvp");
    EXPECT_FALSE(QUI_ConversionInterface::IsProductTargetAppFile(PL_FileSpec(UT_String(gone))));
    ASSERT_EQ(handler.messages.size(), 1u);
    EXPECT_EQ(handler.messages[0].type, UT_MessageHandler::eError);
    EXPECT_EQ(
        handler.messages[0].text,
        (gone + " could not be found.\nThis file may have been moved, renamed or deleted.\n[E1118]").toStdString());
}

namespace {

// Qt takes the message handler as a plain function pointer, so the lambda that collects warnings
// cannot capture a local list and reaches this static one instead.
QStringList& ListWarnings()
{
    static QStringList warnings;
    return warnings;
}

} // namespace

// The products list ships with the converter, not with the program: a
// hostile or cut list offers nothing, and the log names it.
TEST(QUI_ConversionInterface, a_hostile_or_cut_products_list_reads_as_none_and_is_named_in_the_log)
{
    CvnTestTemp temp;
    // Each row pairs the reason the log has to give with the bytes that cause it: 40000 nested
    // elements against a limit of 256, a document type that declares an entity, and a text that
    // stops inside an element.
    const std::pair<const char*, QByteArray> shapes[] = {
        {"elements are nested deeper than 256 levels at line 1",
         QByteArray("<a>").repeated(40000) + QByteArray("</a>").repeated(40000)},
        {"entity declarations are not accepted",
         "<!DOCTYPE i [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><InitConfig><Product>&x;</Product></InitConfig>"},
        {"the file ends before its document does at line 1", "<InitConfig><Product><extension>wd"},
    };
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg)
                ListWarnings() << text;
        });
    for (const auto& [why, bytes] : shapes) {
        writeFile(temp.file("InitConfig.xml"), bytes);
        // The list is shared by all rows, so it is emptied before each read to make the count of
        // one meaningful.
        ListWarnings().clear();
        EXPECT_TRUE(ReadProductsList(temp.file("InitConfig.xml")).isNull()) << why;
        ASSERT_EQ(ListWarnings().size(), 1) << why;
        // One arg call puts in both values in a single pass, so a percent sign in the path is not
        // taken for a placeholder.
        EXPECT_EQ(ListWarnings()[0], QStringLiteral("The converter's products list cannot be read: %1 in \"%2\"")
                                         .arg(QString::fromLatin1(why), temp.file("InitConfig.xml")));
    }
    // The handler applies to the whole process and is put back before the last check, which reads
    // a good list from the same path to show that the nulls above came from the bytes.
    qInstallMessageHandler(previous);
    writeFile(temp.file("InitConfig.xml"), kProducts);
    EXPECT_FALSE(ReadProductsList(temp.file("InitConfig.xml")).isNull());
}
