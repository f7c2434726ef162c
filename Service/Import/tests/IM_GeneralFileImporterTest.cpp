#include "Service/Import/IM_GeneralFileImporter.h"
#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/DragDrop/Drops/DD_FileDragAdapter.h"
#include "Service/Import/IM_ImportProvider.h"
#include "Service/Scene/AS_MediaManager.h"
#include "Service/Scene/UT_ImportProviderAbstract.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "TestSupport/Swf/CvnSwfBuilder.h"

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/DragDrop/Drops/DD_CellDrops.h"
#include "Service/Import/IM_BitmapFactoryImpl.h"
#include "Service/Import/IM_FrameworkImpl.h"
#include "Service/Media/MMX_BitmapSystemQT.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_BaseLevelElement.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "Service/UtilitiesSrv/UT_Progress.h"
#include "TestSupport/Import/PsdBuilder.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace SceneTests;

namespace {

// The program's plug-in folder is the test plug-ins' during this run.
const bool kImporterPluginsSet = qputenv("CELVANE_PLUGINS", CVN_TEST_PLUGINS_DIR);

class ImporterMessages : public UT_MessageHandler
{
public:
    int HandleMessage(MessageType, const UT_String&, const UT_String& text, const UT_String& button1,
                      const UT_String&, const UT_String&) override
    {
        shown.push_back(text);
        if (!button1.empty())
            ++questions;
        return answer;
    }
    std::vector<UT_String> shown;
    int questions = 0;
    int answer = 1;
};

class ImporterProgress : public UT_Progress
{
public:
    void SetRange(unsigned, unsigned, unsigned) override {}
    unsigned GetLower() const override { return 0; }
    unsigned GetUpper() const override { return 0; }
    unsigned GetStep() const override { return 1; }
    void NextStep() override
    {
        ++steps;
        if (cancelAfter >= 0 && steps >= cancelAfter)
            cancelled = true;
    }
    bool Cancelled() const override { return cancelled; }
    void SetPos(unsigned) override {}
    unsigned GetPos() const override { return 0; }
    void PeekAndPump() override {}
    void SetMsg(const UT_String&) override {}
    void setCaption(const UT_String&) override {}
    void Show() override {}
    void Hide() override {}
    int steps = 0;
    int cancelAfter = -1;
    bool cancelled = false;
};

class ImporterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kImporterPluginsSet);
        MMX_BitmapSystemQT::Install();
        DD_InstallCellDrops();
        IM_GeneralFileImporter::Install();
        project = BuildProject("scene Main\nimage Back: A\nsound Voice:\nvector Walk: A\n");
        CAnimationSetObj::s_pAS = project.get();
        project->SettingsChanged(24, 640, 480);
        scene = SceneNamed(*project, "Main");
        AS_GlobalCellIteratorObservable::GetInstance().Initialize(scene, scene->GetSPCompositionOrder());
        importer().ClearError();
    }
    void TearDown() override
    {
        importer().ClearError();
        CAnimationSetObj::s_pAS = nullptr;
    }
    static IM_GeneralFileImporter& importer() { return IM_GeneralFileImporter::GetInstance(); }

    AS_CellIterator At(const char* level, int frame) const
    {
        AS_CellIterator it(scene, scene->GetSPCompositionOrder());
        const AS_COVisIdx column = scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(
            AS_COVisIdx::eGroup1, LevelNamed(*scene, level)->GetLevelId());
        it.SetCurrentPos(frame, column);
        it.SetSelectionToCurrentPos();
        return it;
    }
    AS_BaseLevelElement* Element(const char* name) const
    {
        return dynamic_cast<AS_BaseLevelElement*>(LevelNamed(*scene, name));
    }
    QString Png(const char* name, int width, int height)
    {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(qRgba(10, 20, 30, 255));
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    QString Write(const char* name, const std::string& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), qint64(bytes.size()));
        return path;
    }
    static std::vector<PL_FileSpec> Files(const QStringList& paths)
    {
        std::vector<PL_FileSpec> files;
        for (const QString& p : paths)
            files.emplace_back(UT_String(p));
        return files;
    }
    int Levels() const { return int(scene->GetSPCompositionOrder()->GetSize()); }

    QTemporaryDir dir;
    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
};

// Three layers of a 1,280 x 960 document: the second hidden.
PsdTest::Document ThreeLayers()
{
    PsdTest::Document d;
    d.width = 1280, d.height = 960;
    d.layers.push_back(PsdTest::SolidLayer(0, 0, 960, 1280, 1, 2, 3));
    d.layers.push_back(PsdTest::SolidLayer(0, 0, 480, 640, 4, 5, 6));
    d.layers.back().flags = 2;
    d.layers.push_back(PsdTest::SolidLayer(240, 320, 720, 960, 7, 8, 9));
    for (PsdTest::Layer& l : d.layers)
        l.rle = true;
    d.layers[0].name = "Sky";
    d.layers[1].name = "A rather long layer name";
    d.layers[2].name = "Tree";
    return d;
}

} // namespace

TEST(IM_GeneralFileImporterTables, filters_list_each_extension_once_in_the_documented_form)
{
    IM_GeneralFileImporter importer;
    importer.SetTables({{16, {{"JPEG", {"jpeg", "jpg"}}, {"PNG", {"png"}}}}, {256, {{"Wave", {"wav"}}}}}, {});
    UT_String filter;
    importer.GetAllFilterForImport(filter, 69905);
    EXPECT_EQ(filter.ToQString(), QStringLiteral("All Supported Files (*.jpeg *.jpg *.png *.wav );;"
                                                 "Supported Image Formats (*.jpeg *.jpg *.png );;"
                                                 "JPEG (*.jpeg *.jpg );;PNG (*.png );;Wave (*.wav )"));
    importer.GetAllFilterForImport(filter, 0);
    EXPECT_EQ(filter.ToQString(), QStringLiteral("All Supported Files ()"));
    EXPECT_FALSE(importer.IsFormatSupported(UT_String("png"), 0));
    EXPECT_TRUE(importer.IsFormatSupported(UT_String("JPG"), 16));
    EXPECT_FALSE(importer.IsFormatSupported(UT_String("wav"), 16));

    importer.SetTables({{16, {{"A", {"png"}}, {"B", {"png"}}}}}, {});
    importer.GetAllFilterForImport(filter, 16);
    EXPECT_EQ(filter.ToQString(), QStringLiteral("All Supported Files (*.png );;Supported Image Formats (*.png );;"
                                                 "A (*.png );;B ()"));
}

TEST_F(ImporterTest, the_built_tables_hold_the_bitmap_system_the_sounds_and_the_plugins)
{
    EXPECT_TRUE(importer().IsFormatSupported(UT_String("PSD"), 50));
    EXPECT_TRUE(importer().IsFormatSupported(UT_String("tbmp"), 50)) << "a bitmap plug-in's extension";
    EXPECT_TRUE(importer().IsFormatSupported(UT_String("png"), 16));
    EXPECT_TRUE(importer().IsFormatSupported(UT_String("wav"), 256));
    EXPECT_TRUE(importer().IsFormatSupported(UT_String("pdf"), 4096)) << "the drawing plug-in's";
    EXPECT_TRUE(importer().IsFormatSupported(UT_String("swf"), 1)) << "the SWF import's filter";
    EXPECT_TRUE(importer().IsFormatSupported(UT_String("mov"), 65536)) << "the movie reader's";
    EXPECT_FALSE(importer().IsFormatSupported(UT_String("mov"), 16 | 256)) << "a movie is neither image nor sound";
    UT_String filter;
    importer().GetAllFilterForImport(filter, 69905);
    EXPECT_TRUE(filter.ToQString().startsWith("All Supported Files (")) << filter.utf8();
    EXPECT_TRUE(filter.ToQString().contains("*.png ")) << filter.utf8();
    EXPECT_TRUE(filter.ToQString().contains("*.wav ")) << filter.utf8();
    EXPECT_TRUE(filter.ToQString().contains("*.mov ")) << filter.utf8();
    EXPECT_TRUE(filter.ToQString().contains("PDF  (*.ai *.pdf )")) << filter.utf8();
}

TEST_F(ImporterTest, show_error_numbers_the_entries_under_the_heading_once)
{
    ImporterMessages messages;
    UT_MsgHandlerSetter setter(&messages);
    importer().ShowError(UT_String("H"));
    EXPECT_TRUE(messages.shown.empty()) << "nothing to show";
    std::vector<PL_FileSpec> none;
    EXPECT_FALSE(importer().ImportImageFile(none, AS_GlobalCellIteratorObservable::GetInstance(), nullptr, true,
                                            nullptr, false));
    EXPECT_TRUE(importer().GetErrors().empty());
    EXPECT_EQ(IM_GeneralFileImporter::ErrorReport(UT_String("H"), {UT_String("A"), UT_String("B")}).ToQString(),
              QStringLiteral("H\n1- A\n2- B"));
    AS_CellIterator back = At("Back", 0);
    importer().ImportFlashFile(Files({"/x/a.swf"}), back, nullptr, true, nullptr);
    importer().ImportMovieFile(Files({"/x/b.mov"}), back, nullptr, 24.f, true, nullptr, true, true);
    // The missing movie itself is reported at once (once a run, [E1211]).
    const std::size_t before = messages.shown.size();
    EXPECT_LE(before, 1u);
    importer().ShowError(UT_String("H"));
    ASSERT_EQ(messages.shown.size(), before + 1);
    EXPECT_EQ(messages.shown.back().ToQString(),
              QStringLiteral("H\n1- The file a.swf is an invalid Flash file or it is protected.\n[E1217]\n"
                             "2- Cannot import file b.mov.\n[E1216]"));
    EXPECT_TRUE(importer().GetErrors().empty());
}

TEST_F(ImporterTest, images_go_one_a_frame_and_only_the_first_scales_the_element_to_the_scene)
{
    const QString wide = Png("wide.png", 1280, 4);
    const QString other = Png("other.png", 320, 4);
    UT_ComplexCommand group;
    AS_CellIterator back = At("Back", 0);
    ASSERT_TRUE(importer().ImportImageFile(Files({wide, other, dir.filePath("missing.png")}), back, &group, true,
                                           nullptr, true));
    EXPECT_EQ(CellsOf(*DrawingLevelNamed(*scene, "Back")).size(), std::string("x x A").size());
    // The scaling comes first, then one image command per picture.
    ASSERT_EQ(group.GetCommandCount(), 3u);
    EXPECT_NE(dynamic_cast<UT_ComplexCommand*>(group.GetCommand(0)), nullptr);
    EXPECT_DOUBLE_EQ(Element("Back")->GetPegStaticScaleEW(), 2.0);
    EXPECT_DOUBLE_EQ(Element("Back")->GetPegStaticScaleNS(), 2.0);
    ASSERT_EQ(importer().GetErrors().size(), 1u);
    EXPECT_EQ(importer().GetErrors()[0].ToQString(), QStringLiteral("Cannot import file missing.png.\n[E1215]"));
    delete group.Execute();
    EXPECT_DOUBLE_EQ(Element("Back")->GetPegStaticScaleEW(), 1.0);
    // A cell without a bitmap gives no scaling.
    EXPECT_EQ(importer().ScaleBitmapLevelToSceneRes(At("Back", 5), project.get()), nullptr);
    EXPECT_EQ(importer().ScaleBitmapLevelToSceneRes(At("Walk", 0), project.get()), nullptr);
}

TEST_F(ImporterTest, a_picture_from_memory_that_cannot_be_placed_is_a_failure)
{
    AS_CellIterator walk = At("Walk", 0);
    EXPECT_FALSE(importer().ImportImageFromBuffer(new BM_PixelMap<BM_PixelRgba32>(2, 2), walk, true, nullptr));
    ASSERT_EQ(importer().GetErrors().size(), 1u);
    EXPECT_EQ(importer().GetErrors()[0], UT_String("Camera Capture Import Failed"));
    AS_CellIterator back = At("Back", 0);
    const std::size_t steps = project->GetUndoRedoManager()->GetUndoCount();
    EXPECT_TRUE(importer().ImportImageFromBuffer(new BM_PixelMap<BM_PixelRgba32>(2, 2), back, true, nullptr));
    EXPECT_EQ(project->GetUndoRedoManager()->GetUndoCount(), steps + 1);
}

TEST_F(ImporterTest, a_sound_over_thirty_million_bytes_asks_first)
{
    // Not sounds at all: only whether the question comes matters here.
    const QString exact = dir.filePath("exact.wav");
    const QString over = dir.filePath("over.wav");
    for (const auto& [path, size] : {std::pair{exact, 30000000ll}, std::pair{over, 30000001ll}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(size));
    }
    ImporterMessages messages;
    messages.answer = 2;
    UT_MsgHandlerSetter setter(&messages);
    AS_CellIterator voice = At("Voice", 0);
    EXPECT_FALSE(importer().ImportSoundFile(Files({exact, over}), voice, nullptr, true, nullptr));
    EXPECT_EQ(messages.questions, 1);
    ASSERT_EQ(importer().GetErrors().size(), 1u) << "the refused one is skipped without an entry";
    EXPECT_EQ(importer().GetErrors()[0].ToQString(), QStringLiteral("Cannot import file exact.wav.\n[E1218]"));
}

TEST_F(ImporterTest, every_element_kind_is_made_under_its_name)
{
    struct Case
    {
        int kind;
        const char* name;
    };
    const Case cases[] = {{0, "K0"}, {1, "K1"}, {2, "K2"}, {3, "K3"}, {4, "K4"}, {5, "K5"}, {6, "K6"},
                          {7, "K7"}, {8, "K8"}, {10, "K10"}, {11, "K11"}, {20, "K20"}, {21, "K21"}, {22, "K22"}, {23, "K23"}};
    for (const Case& c : cases) {
        AS_CellIterator at = At("Walk", 0);
        EXPECT_TRUE(importer().AddElement(1, UT_String(c.name), c.kind, false, 1, at, true, nullptr, true)) << c.kind;
        EXPECT_NE(LevelNamed(*scene, c.name), nullptr) << c.kind;
        EXPECT_EQ(importer().NumberOfAddedLevels(), 1) << c.kind;
    }
}

TEST_F(ImporterTest, layers_of_a_document_become_the_cell_and_new_elements_placed_and_hidden)
{
    const QString path = Write("A rather long file name.psd", ThreeLayers().Build());
    AS_CellIterator back = At("Back", 0);
    UT_ComplexCommand group;
    std::vector<PL_FileSpec> flatten;
    const int before = Levels();
    ASSERT_TRUE(importer().ImportPhotoshopFile(Files({path}), back, false, true, true, &group, flatten, true, nullptr))
        << (importer().GetErrors().empty() ? std::string() : importer().GetErrors()[0].utf8());
    EXPECT_EQ(importer().NumberOfAddedLevels(), 3);
    EXPECT_EQ(Levels(), before + 2);
    // Each new element carries its layer's name, cut to 16 characters; the
    // element the first layer went into keeps its own.
    AS_BaseLevelElement* second = Element("A rather long la");
    AS_BaseLevelElement* third = Element("Tree");
    ASSERT_NE(second, nullptr);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(Element("Sky"), nullptr);
    // The first layer fills the document: scale to scene doubles it.
    EXPECT_DOUBLE_EQ(Element("Back")->GetPegStaticScaleEW(), 2.0);
    EXPECT_DOUBLE_EQ(Element("Back")->GetOffsetEW(), 0.0);
    EXPECT_DOUBLE_EQ(Element("Back")->GetOffsetNS(), 0.0);
    AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
    int hidden = 0;
    for (int i = 0; i < order->GetSize(); ++i)
        hidden += !order->IsSceneVisible(i);
    EXPECT_EQ(hidden, 1) << "the hidden layer's element";
    delete group.Execute();
    EXPECT_EQ(Levels(), before) << "the group takes everything back";
}

TEST_F(ImporterTest, documents_that_cannot_keep_layers_or_are_too_large_are_listed)
{
    PsdTest::Document deep = ThreeLayers();
    deep.depth = 16;
    const QString deepPath = Write("deep.psd", deep.Build());
    AS_CellIterator back = At("Back", 0);
    std::vector<PL_FileSpec> flatten;
    EXPECT_FALSE(importer().ImportPhotoshopFile(Files({deepPath}), back, false, true, true, nullptr, flatten, false,
                                                nullptr));
    ASSERT_EQ(flatten.size(), 1u);
    ASSERT_EQ(importer().GetErrors().size(), 1u);
    EXPECT_TRUE(importer().GetErrors()[0].ToQString().startsWith("This PSD mode is not supported."));
    importer().ClearError();

    PsdTest::Document huge = ThreeLayers();
    huge.width = 30000, huge.height = 30000;
    huge.layers.clear();
    huge.withLayerSection = false;
    huge.merged = {{0}, {0}, {0}};
    const QString hugePath = Write("huge.psd", std::string(huge.Build()).substr(0, 200));
    flatten.clear();
    EXPECT_FALSE(importer().ImportPhotoshopFile(Files({hugePath}), back, false, true, true, nullptr, flatten, false,
                                                nullptr));
    EXPECT_TRUE(flatten.empty());
    ASSERT_EQ(importer().GetErrors().size(), 1u);
    EXPECT_TRUE(importer().GetErrors()[0].ToQString().contains("[E1218]"));
}

TEST_F(ImporterTest, cancelling_between_two_files_keeps_the_first_files_elements)
{
    const QString first = Write("first.psd", ThreeLayers().Build());
    const QString second = Write("second.psd", ThreeLayers().Build());
    ImporterProgress progress;
    progress.cancelAfter = 1;
    AS_CellIterator back = At("Back", 0);
    std::vector<PL_FileSpec> flatten;
    const int before = Levels();
    importer().ImportPhotoshopFile(Files({first, second}), back, false, true, true, nullptr, flatten, false, &progress);
    EXPECT_EQ(Levels(), before + 2);
    EXPECT_NE(Element("Tree"), nullptr) << "named after the first file's layer";
    EXPECT_EQ(Element("Tree(1)"), nullptr) << "the second file brought none";
}

TEST_F(ImporterTest, the_element_made_for_the_file_takes_its_first_layers_name_undone_with_the_import)
{
    const QString path = Write("named.psd", ThreeLayers().Build());
    AS_CellIterator back = At("Back", 0);
    UT_ComplexCommand group;
    std::vector<PL_FileSpec> flatten;
    ASSERT_TRUE(importer().ImportPhotoshopFile(Files({path}), back, true, true, true, &group, flatten, false, nullptr));
    EXPECT_EQ(Element("Back"), nullptr);
    EXPECT_NE(Element("Sky"), nullptr);
    delete group.Execute();
    EXPECT_NE(Element("Back"), nullptr) << "the name goes back with the import";
}

TEST_F(ImporterTest, a_plugins_own_bitmap_format_goes_to_the_plugin_and_a_throw_is_that_files_failure)
{
    const QString mine = Write("two.tbmp", "anything");
    const QString thrower = Write("bad.tthrow", "anything");
    AS_CellIterator back = At("Back", 0);
    std::vector<PL_FileSpec> flatten;
    UT_ComplexCommand group;
    EXPECT_TRUE(importer().ImportPhotoshopFile(Files({mine}), back, false, true, true, &group, flatten, false, nullptr));
    EXPECT_FALSE(group.IsEmpty());
    EXPECT_FALSE(importer().ImportPhotoshopFile(Files({thrower}), back, false, true, true, &group, flatten, false,
                                                nullptr));
    ASSERT_EQ(importer().GetErrors().size(), 1u);
    EXPECT_TRUE(importer().GetErrors()[0].ToQString().contains("bad.tthrow")) << importer().GetErrors()[0].utf8();
}

TEST(IM_BitmapFactoryImpl, placements_become_offsets_in_scene_units)
{
    IM_BitmapFactoryImpl factory(nullptr);
    const SDK_RGBA_Base<unsigned char> pixels[2] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    const unsigned short name[] = {'/', 'a', '.', 'p', 's', 'd', 0};
    factory.AddBitmap(name, 2, 1, {0, 0, 1, 1}, true, pixels, 0.75);
    factory.AddBitmap(name, 2, 1, {0.5, 0.25, 0.5, 0.5}, false, pixels, 0.75);
    ASSERT_EQ(factory.GetEntries().size(), 2u);
    const IM_BitmapFactoryImpl::ScaleOffset& a = factory.GetEntries()[0].placement;
    EXPECT_DOUBLE_EQ(a.offsetX, 0.0);
    EXPECT_DOUBLE_EQ(a.offsetY, 0.0);
    EXPECT_DOUBLE_EQ(a.scaleX, 1.0);
    const IM_BitmapFactoryImpl::ScaleOffset& b = factory.GetEntries()[1].placement;
    EXPECT_DOUBLE_EQ(b.offsetX, 0.5 * 5000 * 0.75);
    EXPECT_DOUBLE_EQ(b.offsetY, 0.25 * -5000 * 0.75);
    EXPECT_FALSE(b.visible);
    EXPECT_EQ(factory.GetEntries()[1].name, UT_String("/a.psd"));
    EXPECT_EQ(factory.GetEntries()[0].bitmap->GetWidth(), 2u);
    EXPECT_FALSE(factory.CancelImport());
}

// Documents our reader refuses by mode are imported flat through the
// bitmap system. With the KDE image plug-ins (kimageformat-plugins) Qt reads
// 16-bit, CMYK, indexed and Lab documents; without them each is reported.
TEST_F(ImporterTest, sixteen_bit_and_cmyk_documents_are_imported_flat_or_reported)
{
    const QString convert = QStandardPaths::findExecutable("convert-im6.q16");
    if (convert.isEmpty())
        GTEST_SKIP() << "ImageMagick 6 is not installed";
    const bool qtReadsPsd = QImageReader::supportedImageFormats().contains("psd");
    for (const QStringList& extra : {QStringList{"-compress", "RLE"}, QStringList{"-colorspace", "CMYK", "-depth", "8"}}) {
        const QString path = dir.filePath(extra.contains("CMYK") ? "cmyk.psd" : "deep.psd");
        QProcess p;
        p.start(convert, QStringList{"-size", "64x32", "gradient:red-blue"} + extra + QStringList{path});
        ASSERT_TRUE(p.waitForFinished(60000));
        importer().ClearError();
        AS_CellIterator back = At("Back", 0);
        UT_ComplexCommand group;
        const bool done = importer().AddAndInsertIllustratorFile(50, Files({path}), true, &group, back, true, nullptr,
                                                                 true, false, false, false);
        ASSERT_FALSE(importer().GetErrors().empty()) << "the layers could not be kept: said so";
        EXPECT_TRUE(importer().GetErrors()[0].ToQString().contains("This PSD mode is not supported"));
        if (qtReadsPsd) {
            EXPECT_TRUE(done) << path.toStdString();
            EXPECT_FALSE(group.IsEmpty());
            delete group.Execute();
        } else {
            EXPECT_FALSE(done);
            EXPECT_TRUE(importer().GetErrors().back().ToQString().contains("[E1215]"));
        }
    }
}

namespace {

std::string SwfOfTwoSquares()
{
    using namespace CvnSwf;
    const Matrix a = Translate(0, 0), b = Translate(4000, 0);
    Header h;
    h.frames = 2;
    const Bytes file = Movie(h, {SolidRectShape(1, 0, 0, 1000, 1000, 0xFF0000FF),
                                 SolidRectShape(2, 0, 0, 500, 500, 0x00FF00FF), PlaceObject2(1, 1, &a),
                                 PlaceObject2(2, 2, &b), ShowFrame(), ShowFrame(), End()});
    return std::string(file.begin(), file.end());
}

} // namespace

TEST_F(ImporterTest, a_swf_file_becomes_levels_in_one_undo_step_and_a_bad_one_is_listed)
{
    const std::string before = Digest(*project);
    const int levels = scene->GetNumberOfLevel();
    UT_ComplexCommand group;
    AS_CellIterator back = At("Back", 0);
    ASSERT_TRUE(importer().ImportFlashFile(Files({Write("hop.swf", SwfOfTwoSquares())}), back, &group, true,
                                           nullptr));
    EXPECT_TRUE(importer().GetErrors().empty());
    EXPECT_EQ(scene->GetNumberOfLevel(), levels + 2) << "a level and its clone";
    EXPECT_NE(LevelNamed(*scene, "hop"), nullptr);
    ASSERT_EQ(group.GetCommandCount(), 1u);
    delete group.Execute();
    EXPECT_EQ(Digest(*project), before);

    std::string locked = SwfOfTwoSquares();
    locked.insert(21, std::string("\x00\x06", 2)); // Protect, right after the header
    AS_CellIterator again = At("Back", 0);
    EXPECT_FALSE(importer().ImportFlashFile(Files({Write("locked.swf", locked)}), again, nullptr, true, nullptr));
    ASSERT_EQ(importer().GetErrors().size(), 1u);
    EXPECT_EQ(importer().GetErrors()[0].ToQString(),
              QStringLiteral("The file locked.swf is an invalid Flash file or it is protected.\n[E1217]"));
    EXPECT_EQ(Digest(*project), before);
}

TEST_F(ImporterTest, a_swf_movie_of_the_library_dropped_as_new_levels_imports_and_undoes)
{
    UT_ImportProviderAbstract* installed = UT_ImportProviderAbstract::_instance;
    UT_ImportProviderAbstract::_instance = &IM_ImportProvider::GetInstance();
    const QString path = Write("walk.swf", SwfOfTwoSquares());
    QV_CatalogRootNode library{UT_String("Local")};
    auto* node = dynamic_cast<QV_MovieFileNode*>(library.AddChild(std::make_unique<QV_MovieFileNode>(
        &library, UT_String("walk.swf"), PL_FileSpec(UT_String(path.toStdString())), false)));
    ASSERT_NE(node, nullptr);
    // The library may have announced the node to the open project already.
    project->GetMediaManager()->InsertTemplateNode(node);
    const std::string before = Digest(*project);
    const int levels = scene->GetNumberOfLevel();
    ImporterMessages messages;
    UT_MsgHandlerSetter install(&messages);
    AS_SPCompositionOrder& order = *scene->GetSPCompositionOrder();
    DD_DropMode mode;
    mode.SetDrop(DD_DropMode::eCopy, true);
    mode.SetDrop(DD_DropMode::eMove, false);
    mode.SetDrop(DD_DropMode::eLink, false);
    DD_FileDragAdapter drag(new DD_DragFile(node->GetId(), node->GetName()), node->CreateDragFileDescriptor(),
                            nullptr, nullptr, nullptr);
    std::unique_ptr<UT_Command> reverse(drag.DropToDopsheetObject(
        *scene, order, mode, true, AS_COVisIdx(AS_COVisIdx::eGroup1, order.GetVisibleSize(AS_COVisIdx::eGroup1)), 0,
        false, project.get(), true));
    for (const UT_String& text : messages.shown)
        ADD_FAILURE() << text.utf8();
    ASSERT_NE(reverse, nullptr);
    EXPECT_EQ(scene->GetNumberOfLevel(), levels + 2);
    EXPECT_NE(LevelNamed(*scene, "walk 2"), nullptr);
    delete reverse->Execute();
    EXPECT_EQ(Digest(*project), before);
    project->GetMediaManager()->RemoveTemplateNode(node->GetId());
    UT_ImportProviderAbstract::_instance = installed;
}
