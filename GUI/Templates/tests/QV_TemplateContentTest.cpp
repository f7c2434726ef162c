// A template's content while its scene is open: an older template file is
// written anew in the current version when its library is saved, from the
// scene the project's media manager builds of it; an undo stream keeps the
// bytes as they are.

#include "GUI/Templates/tests/LibraryTestSupport.h"
#include "Service/DragDrop/Cells/DD_CellDragServices.h"
#include "Service/DragDrop/Cells/DD_CellItrDragAdapter.h"
#include "Service/DragDrop/DD_DragLevel.h"
#include "Service/DragDrop/Drops/DD_CellDrops.h"
#include "Service/DragDrop/DD_DragUtil.h"
#include "Service/Geometry/GR_DrawingObj.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_BufferFile.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/DB_SaveLog.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_QuorvaneTemplateFile.h"
#include "Service/Templates/QV_TemplateLibrary.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Templates/OlderTemplates.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QFile>

using namespace SceneTests;

namespace {

const char* const kOlder = "v7.0";

class TemplateContentTest : public ::testing::Test
{
protected:
    TemplateContentTest()
    {
        LibraryTests::InstallTemplateServices();
        project = BuildProject("scene Main\n");
        CAnimationSetObj::s_pAS = project.get();
        root.SetTemplateFolder(PL_FileSpec(UT_String(temp.path())));
        root.SetSavePath(UT_String("Lib.qvc"));
    }
    ~TemplateContentTest() override
    {
        CAnimationSetObj::s_pAS = nullptr;
        DB_FileIO::setCertificate(nullptr);
        DB_FileIO::setIdentityFile(UT_String());
        UT_CoreConfig::_stringConfigs.erase(UT_ConfigCore::eTemplateExtension);
    }

    // The bytes of a template file of the level "Walk" (drawings A B A) at
    // that version; an older one holds the peg "Move" instead (drawings
    // read at an older version are in that version's format, which this
    // program does not write).
    static std::vector<unsigned char> WalkTemplate(const std::string& version)
    {
        const bool older = QV_Version::StoreVersionOf(version) < QV_Version::kVersionSigned;
        auto source = BuildProject(older ? "scene Main\npeg Move: rot 0=0 2=30\n" : "scene Main\nvector Walk: A B A\n");
        CDopeSheetObj* scene = SceneNamed(*source, "Main");
        DD_CellItrDragAdapter cells(scene, scene->GetSPCompositionOrder(), {AS_COVisIdx(AS_COVisIdx::eGroup1, 0)}, 0,
                                    2, DD_DragMode(false));
        DD_DragInfo parts = DD_DragUtil::GetDragInfo(cells);
        DB_MemFile file;
        CPersistentStore store(&file, true);
        store.SetFileVersion(QV_Version::StoreVersionOf(version));
        QV_QuorvaneTemplateWriter(store, QV_Version::kSignature(), UT_String("(c) Old Studio"), UT_String("Bob"),
                                  version, parts.descriptors, parts.levels, parts.bitmaps);
        return std::vector<unsigned char>(file.GetBuffer(), file.GetBuffer() + file.GetLength());
    }
    // Each drawing of the level by name with its content in the current
    // form.
    static std::map<std::string, std::vector<unsigned char>> DrawingsOf(AS_DrawingLevelObj& level)
    {
        std::map<std::string, std::vector<unsigned char>> contents;
        for (auto d = level.BeginDrawing(); d != level.EndDrawing(); ++d) {
            const CPersistentObjBase* content = d->second->GetDrawingObj();
            DB_MemFile mem;
            if (content) {
                CPersistentStore out(&mem, false);
                out.StoreObject(content);
            }
            contents[d->second->GetNameSuffix().utf8()] =
                std::vector<unsigned char>(mem.GetBuffer(), mem.GetBuffer() + mem.GetLength());
        }
        return contents;
    }
    static std::map<std::string, std::vector<unsigned char>> DrawingsOfScene(const QV_QuorvaneTemplate& node)
    {
        AS_MediaObj* media = node.GetMediaObj(true, true);
        AS_DrawingLevelObj* walk =
            media && media->GetDopeSheet() ? DrawingLevelNamed(*media->GetDopeSheet(), "Walk") : nullptr;
        return walk ? DrawingsOf(*walk) : std::map<std::string, std::vector<unsigned char>>();
    }

    QV_QuorvaneTemplate* SavedTemplate(const std::vector<unsigned char>& bytes)
    {
        QFile file(temp.file("Walk.qvx"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        file.close();
        auto node = std::make_unique<QV_QuorvaneTemplate>(&root, UT_String("Walk.qvx"),
                                                          PL_FileSpec(UT_String(temp.file("Walk.qvx"))), false);
        node->SetSavePath(UT_String("Walk.qvx"));
        // As a library read from its catalogue holds it: no bytes yet.
        node->ReleaseIfNotModified();
        return static_cast<QV_QuorvaneTemplate*>(root.AddChild(std::move(node)));
    }
    // The library saved as the program saves it, through the save journal.
    void SaveLibrary()
    {
        SmPtr<DB_SaveLog> journal = CDatabaseManager::GetSaveLog();
        CDatabaseManager::StoreTemplateRoot(journal->AddNewFileEntry(PL_FileSpec(UT_String(temp.file("Lib.qvc")))),
                                            &root);
        ASSERT_TRUE(journal->Execute());
    }
    // The saved library read back from its catalogue file.
    std::unique_ptr<QV_CatalogRootNode> Reopened() const
    {
        std::unique_ptr<QV_CatalogRootNode> read(
            CDatabaseManager::LoadTemplateRoot(PL_FileSpec(UT_String(temp.file("Lib.qvc")))));
        if (read)
            read->SetTemplateFolder(PL_FileSpec(UT_String(temp.path())));
        return read;
    }
    static QV_QuorvaneTemplate* FirstTemplate(const QV_CatalogRootNode& library)
    {
        const auto& children = library.GetChildren();
        return children.empty() ? nullptr : dynamic_cast<QV_QuorvaneTemplate*>(children.front().get());
    }
    static QByteArray AsBytes(const std::vector<unsigned char>& bytes)
    {
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()));
    }
    QByteArray OnDisk() const
    {
        QFile file(temp.file("Walk.qvx"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The cells of "Walk" in the scene the template builds.
    static std::string CellsOfScene(const QV_QuorvaneTemplate& node)
    {
        AS_MediaObj* media = node.GetMediaObj(true, true);
        if (!media || !media->GetDopeSheet())
            return "no scene";
        AS_DrawingLevelObj* walk = DrawingLevelNamed(*media->GetDopeSheet(), "Walk");
        return walk ? CellsOf(*walk) : "no level";
    }

    // Whether the scene the template builds has a level of that name.
    static bool SceneHasLevel(const QV_QuorvaneTemplate& node, const char* name)
    {
        AS_MediaObj* media = node.GetMediaObj(true, true);
        return media && media->GetDopeSheet() && LevelNamed(*media->GetDopeSheet(), name);
    }

    CvnTestTemp temp;
    std::unique_ptr<CAnimationSetObj> project;
    QV_CatalogRootNode root{UT_String("Lib")};
};

} // namespace

TEST_F(TemplateContentTest, an_open_template_is_written_anew_from_its_scene_when_its_library_is_saved)
{
    QV_QuorvaneTemplate* walk = SavedTemplate(WalkTemplate("v8.1"));
    const UT_Id version = walk->GetVersionId();
    ASSERT_NE(walk->GetMediaObj(true, true), nullptr);
    // The scene changes: the drawing of its second frame becomes C.
    CDopeSheetObj* scene = walk->GetMediaObj(false, false)->GetDopeSheet();
    ASSERT_NE(scene, nullptr);
    AS_DrawingLevelObj* level = DrawingLevelNamed(*scene, "Walk");
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(CellsOf(*level), "A B A");
    AddToScene(*scene, "vector Run: C C\n");

    // An undo stream keeps the file as it is.
    const QByteArray before = OnDisk();
    {
        DB_MemFile file;
        CPersistentStore store(&file, true);
        ASSERT_TRUE(store.IsStream1File());
        store.StoreObject(walk);
    }
    EXPECT_EQ(OnDisk(), before);

    ASSERT_NO_FATAL_FAILURE(SaveLibrary());
    EXPECT_NE(OnDisk(), before);
    EXPECT_EQ(walk->GetVersionId(), version);
    const std::unique_ptr<QV_CatalogRootNode> read = Reopened();
    ASSERT_NE(read, nullptr);
    QV_QuorvaneTemplate* again = FirstTemplate(*read);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetVersion(), "v8.1");
    EXPECT_EQ(again->GetCopyright(), UT_String("(c) Old Studio"));
    EXPECT_EQ(again->GetArtistName(), UT_String("Bob"));
    EXPECT_EQ(CellsOfScene(*again), "A B A");
    EXPECT_TRUE(SceneHasLevel(*again, "Run")) << "the scene's change is in the file";
}

TEST_F(TemplateContentTest, an_older_template_opens_its_scene_on_save_and_loses_nothing)
{
    const std::vector<unsigned char> old = WalkTemplate(kOlder);
    QV_QuorvaneTemplate* walk = SavedTemplate(old);
    ASSERT_EQ(walk->GetVersion(), kOlder);
    ASSERT_EQ(walk->GetStoreVersion(), QV_Version::StoreVersionOf(kOlder));
    ASSERT_NO_FATAL_FAILURE(SaveLibrary());
    // Saving opened its scene; a scene of pegs alone gives no cells back
    // to write, so the file stays as it was and still reads.
    ASSERT_NE(walk->GetMediaObj(false, false), nullptr);
    EXPECT_TRUE(walk->GetMediaObj(false, false)->IsLoaded());
    EXPECT_TRUE(SceneHasLevel(*walk, "Move"));
    EXPECT_EQ(OnDisk(), AsBytes(old));
    EXPECT_NE(walk->ConvertToDragObject(), nullptr);
}

// A "v7.0" template of drawings, as that version wrote it: saving its
// library opens it and writes it as "v8.1", signed, and the file reopens
// with the same cells and drawings.
TEST_F(TemplateContentTest, a_v7_0_template_with_drawings_is_rewritten_as_v8_1_and_keeps_its_drawings)
{
    auto source = BuildProject("scene Main\nvector Walk: A B A\n");
    CDopeSheetObj* scene = SceneNamed(*source, "Main");
    const auto made = DrawingsOf(*DrawingLevelNamed(*scene, "Walk"));
    ASSERT_EQ(made.size(), 2u);
    const std::vector<unsigned char> old =
        TemplateTests::OlderTemplateOf(*scene, {AS_COVisIdx(AS_COVisIdx::eGroup1, 0)}, 0, 2, kOlder,
                                       UT_String("(c) Old Studio"), UT_String("Bob"));
    QV_QuorvaneTemplate* walk = SavedTemplate(old);
    ASSERT_EQ(walk->GetVersion(), kOlder);
    ASSERT_NO_FATAL_FAILURE(SaveLibrary());
    const QByteArray rewritten = OnDisk();
    EXPECT_NE(rewritten, AsBytes(old));
    {
        DB_BufferFile file;
        file.SetView(reinterpret_cast<const unsigned char*>(rewritten.constData()), unsigned(rewritten.size()));
        CPersistentStore store(&file, true);
        QV_QuorvaneTemplateReader reader(store, QV_QuorvaneTemplateReader::eHeaderAndBody);
        ASSERT_TRUE(reader.IsValid());
        EXPECT_EQ(reader.GetFileVersion(), "v8.1");
        EXPECT_EQ(reader.GetCopyright(), UT_String("(c) Old Studio"));
        EXPECT_EQ(reader.GetArtistName(), UT_String("Bob"));
        EXPECT_NE(reader.GetLevelList(false), nullptr) << "signed and verified";
    }

    const std::unique_ptr<QV_CatalogRootNode> read = Reopened();
    ASSERT_NE(read, nullptr);
    QV_QuorvaneTemplate* again = FirstTemplate(*read);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetVersion(), "v8.1");
    EXPECT_EQ(CellsOfScene(*again), "A B A");
    EXPECT_EQ(DrawingsOfScene(*again), made);
}

TEST_F(TemplateContentTest, a_current_template_saved_unopened_keeps_its_file)
{
    const std::vector<unsigned char> current = WalkTemplate("v8.1");
    QV_QuorvaneTemplate* walk = SavedTemplate(current);
    ASSERT_NO_FATAL_FAILURE(SaveLibrary());
    EXPECT_EQ(OnDisk(), AsBytes(current));
    EXPECT_EQ(walk->GetMediaObj(false, false), nullptr) << "nothing opened its scene";
}

TEST_F(TemplateContentTest, an_open_scene_is_the_content_of_its_template)
{
    QV_QuorvaneTemplate* walk = SavedTemplate(WalkTemplate("v8.1"));
    AS_MediaObj* media = walk->GetMediaObj(true, true);
    ASSERT_NE(media, nullptr);
    ASSERT_TRUE(media->IsLoaded());
    EXPECT_FALSE(walk->HasBuffer()) << "the scene replaces the bytes";
    // The bytes come back from the scene.
    std::unique_ptr<DD_DragObject> drag = walk->ConvertToDragObject();
    ASSERT_NE(drag, nullptr);
    std::unique_ptr<QV_Node> copy = walk->DuplicateNode();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(CellsOfScene(static_cast<QV_QuorvaneTemplate&>(*copy)), "A B A");
}
