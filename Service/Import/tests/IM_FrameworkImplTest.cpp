#include "Service/Import/IM_FrameworkImpl.h"
#include "Service/Import/IM_ImportMessages.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_CancellerSubject.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A folder holding copies of the test plug-ins, and a file that only
// looks like one.
class FrameworkPlugins : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QDir built(QStringLiteral(CVN_TEST_PLUGINS_DIR));
        for (const QString& name : built.entryList({"*.so"}, QDir::Files))
            ASSERT_TRUE(QFile::copy(built.filePath(name), m_dir.filePath(name)));
        QFile broken(m_dir.filePath("broken.so"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("no ELF here");
    }
    std::string Folder() const { return m_dir.path().toStdString(); }

    QTemporaryDir m_dir;
};

class FrameworkDrawingImporter : public SDK_DrawingImporter
{
public:
    explicit FrameworkDrawingImporter(const char* extension)
        : m_extension(extension)
    {
    }
    void SetCancelled(bool cancelled) override { calls.push_back(cancelled); }
    int Import(const SDK_FileSpec&, SDK_DrawingFactory&) override { return 0; }
    const char* GetFileDescription() override { return "Mine"; }
    int GetNumFileExtensions() override { return 1; }
    const char* GetExtension(int) override { return m_extension; }
    std::vector<bool> calls;

private:
    const char* m_extension;
};

} // namespace

TEST_F(FrameworkPlugins, the_plugins_of_a_folder_register_and_the_others_are_ignored)
{
    IM_FrameworkImpl framework;
    framework.ScanFolder(Folder());
    ASSERT_EQ(framework.DrawingImporters().size(), 1u) << "the stale plug-in was never initialised";
    EXPECT_STREQ((*framework.DrawingImporters().begin())->GetFileDescription(), "PDF ");
    EXPECT_EQ(framework.BitmapImporters().size(), 2u);
    EXPECT_EQ(framework.MovieImporters().size(), 1u) << "kept, and nothing else";

    UT_String filter;
    framework.GetAllDrawingImportersDialogFilter(filter);
    EXPECT_EQ(filter.ToQString(), QStringLiteral("All Supported Types (*.pdf *.ai);;Illustrator Files (*.ai);;"
                                                 "PDF (*.pdf *.ai);;All Files (*)"));
    IM_FrameworkImpl::FilterMap map;
    EXPECT_TRUE(framework.GetAllDrawingImportersDialogFilter(map));
    EXPECT_EQ(map, (IM_FrameworkImpl::FilterMap{{"PDF ", {"ai", "pdf"}}}));
    EXPECT_TRUE(framework.GetAllBitmapImportersDialogFilter(map));
    EXPECT_EQ(map, (IM_FrameworkImpl::FilterMap{
                       {"PSD File", {"psd"}}, {"Test Bitmap", {"tbmp"}}, {"Throwing Bitmap", {"tthrow"}}}));
    EXPECT_NE(framework.GetDrawingImporterFor(PL_FileSpec("/x/Drawing.PDF")), nullptr);
    EXPECT_NE(framework.GetBitmapImporterFor(PL_FileSpec("/x/a.tbmp")), nullptr);
    EXPECT_EQ(framework.GetBitmapImporterFor(PL_FileSpec("/x/a.psd")), nullptr) << "only the plug-ins' own";

    // A folder is loaded once.
    framework.ScanFolder(Folder());
    EXPECT_EQ(framework.BitmapImporters().size(), 2u);
}

TEST(IM_FrameworkImpl, without_plugins_the_filters_hold_the_illustrator_entries_and_our_psd_reader)
{
    IM_FrameworkImpl framework;
    framework.ScanFolder("/nonexistent/PlugIns");
    framework.ScanFolder(std::string());
    UT_String filter;
    framework.GetAllDrawingImportersDialogFilter(filter);
    EXPECT_EQ(filter.ToQString(), QStringLiteral("All Supported Types (*.ai);;Illustrator Files (*.ai);;All Files (*)"));
    IM_FrameworkImpl::FilterMap map{{"x", {"y"}}};
    framework.GetAllDrawingImportersDialogFilter(map);
    EXPECT_TRUE(map.empty());
    framework.GetAllBitmapImportersDialogFilter(map);
    EXPECT_EQ(map, (IM_FrameworkImpl::FilterMap{{"PSD File", {"psd"}}}));
    EXPECT_EQ(framework.GetDrawingImporterFor(PL_FileSpec("/x/a.ai")), nullptr);
}

TEST(IM_FrameworkImpl, two_importers_of_one_extension_always_give_the_same_one)
{
    IM_FrameworkImpl framework;
    FrameworkDrawingImporter a("svg"), b("SVG");
    framework.RegisterDrawingImporter(&a);
    framework.RegisterDrawingImporter(&b);
    framework.RegisterDrawingImporter(&b);
    EXPECT_EQ(framework.DrawingImporters().size(), 2u);
    SDK_DrawingImporter* first = framework.GetDrawingImporterFor(PL_FileSpec("/x/one.svg"));
    ASSERT_NE(first, nullptr);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(framework.GetDrawingImporterFor(PL_FileSpec("/x/other.Svg")), first);
    framework.UnregisterDrawingImporter(first);
    EXPECT_NE(framework.GetDrawingImporterFor(PL_FileSpec("/x/one.svg")), first);
}

TEST(IM_FrameworkImpl, paths_reach_importers_cut_to_1023_units_outside_surrogate_pairs)
{
    struct Case
    {
        const char* name;
        std::u16string path;
        std::size_t kept;
    };
    const std::u16string pair = u"\U0001F3A8";
    const Case cases[] = {{"long", std::u16string(1500, u'a'), 1023},
                          {"pair across the cut", std::u16string(1022, u'a') + pair + u"bc", 1022},
                          {"pair before the cut", std::u16string(1021, u'a') + pair + u"bc", 1023},
                          {"short", u"/tmp/a.psd", 10}};
    for (const Case& c : cases) {
        SDK_FileSpec spec;
        IM_FrameworkImpl::ToFileSpec(UT_String(c.path), spec);
        std::size_t n = 0;
        while (spec.path[n])
            ++n;
        EXPECT_EQ(n, c.kept) << c.name;
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(spec.path), n), c.path.substr(0, c.kept)) << c.name;
    }
}

TEST(IM_MessageHandlerImpl, the_report_lists_each_feature_once_in_order)
{
    IM_MessageHandlerImpl handler;
    handler.HandleUnsupportedFeatureWarning(SDK_MessageHandler::eEvenOddRuleFilling);
    handler.HandleUnsupportedFeatureWarning(SDK_MessageHandler::eEvenOddRuleFilling);
    handler.HandleUnsupportedFeatureWarning(SDK_MessageHandler::eText);
    handler.HandleUnsupportedFeatureWarning(SDK_MessageHandler::UnsupportedFeature(9));
    UT_String text;
    int count = -1;
    handler.GetReport(text, count);
    EXPECT_EQ(text.ToQString(), QStringLiteral("\nUnsupported Features:\nText\nEven-Odd Rule Filling\n\n"));
    EXPECT_EQ(count, 2);
    const unsigned short message[] = {'h', 'i', 0};
    handler.HandleMessage(SDK_MessageHandler::eWarning, message);
    handler.HandleMessage(SDK_MessageHandler::eWarning, message);
    EXPECT_EQ(handler.GetMessages().size(), 1u);
    handler.Reset();
    handler.GetReport(text, count);
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(handler.GetMessages().empty());
}

TEST(Import_MessageHandler, keeps_each_message_once_and_answers_questions_with_no_button)
{
    Import_MessageHandler handler;
    UT_MsgHandlerSetter setter(&handler);
    EXPECT_EQ(UT_MessageBox(UT_MessageHandler::eWarning, UT_String(), UT_String("Bad path")), 1);
    EXPECT_EQ(UT_MessageBox(UT_MessageHandler::eWarning, UT_String(), UT_String("Bad path")), 1);
    EXPECT_EQ(UT_MessageBox(UT_MessageHandler::eInformation, UT_String(), UT_String("Go on?"), UT_String("Yes"),
                            UT_String("No")),
              0);
    UT_String text("Before\n");
    int count = 0;
    EXPECT_TRUE(handler.GetMessages(text, count));
    EXPECT_EQ(text.ToQString(), QStringLiteral("Before\nBad path\n"));
    EXPECT_EQ(count, 1);
}

TEST(IM_CancellationAdapter, tells_the_importer_when_it_starts_and_when_the_user_cancels)
{
    FrameworkDrawingImporter importer("x");
    UT_CancellerSubject subject;
    {
        IM_CancellationAdapter adapter(&importer, &subject);
        subject.UpdateObserverForCancel();
    }
    subject.UpdateObserverForCancel(); // no longer listening
    EXPECT_EQ(importer.calls, (std::vector<bool>{false, true}));
    IM_CancellationAdapter none(nullptr, &subject);
    subject.UpdateObserverForCancel();
}
