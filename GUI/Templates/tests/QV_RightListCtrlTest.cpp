// The library's item list: what it lists for each kind of element, its
// names, modes and sorting, renaming with the library's rules, the panes'
// refresh calls, and the thumbnails of its large-icon mode.

#include "GUI/Templates/tests/LibraryTestSupport.h"
#include "GUI/Templates/QV_PreviewCtrl.h"
#include "GUI/Templates/QV_RightListCtrl.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Service/Canvas/Offscreen/VS_RenderUtil.h"
#include "Service/DragDrop/Cells/DD_CellDragServices.h"
#include "Service/DragDrop/Cells/DD_CellItrDragAdapter.h"
#include "Service/DragDrop/Drops/DD_CellDrops.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_MediaManager.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_LeftTreeCtrlIntr.h"
#include "Service/Templates/QV_TemplateLibrary.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/CvnTestFiles.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Scene/SceneTestSupport.h"
#include "Service/Color/CM_Palette.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QPixmapCache>

using namespace SceneTests;

namespace {

// Encodes a picture of one colour in memory and returns the file's bytes, so entries can have real
// image content without a file on disk.
std::vector<unsigned char> Png(QColor colour)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The image can be written only to a device that is already open; the buffer then grows the
    // byte array it was given.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

// A left pane that only answers its selection.
struct FakeLeftPane : QV_LeftTreeCtrlIntr
{
    // Tests set this to the same id they pass to the list's Update, as the two panes of a real
    // browser would agree on what is selected.
    QV_ItemId selected = 0;
    int reloads = 0;
    void SetRightPane(QV_RightListCtrl*) override {}
    void ConnectToAnimationSet(CAnimationSetObj*) override {}
    void CrtlSyncToSpecificRootNodes(const std::list<UT_String>&) override {}
    void CrtlSyncToRootNodes(bool) override {}
    void CrtlSyncToSoundTemplatesRootNodes() override {}
    void CreateCatalog(const QV_TemplateMgr::CatalogRootType&) override {}
    // The answers of false report that this pane changed nothing, so the refresh calls act on the
    // list alone.
    bool RemoveQVItem(QV_Node*, const UT_Id&) override { return false; }
    bool InsertQVItem(QV_Node*, const UT_Id&) override { return false; }
    bool SetParentNameAndSort(QV_Node*, const UT_Id&) override { return false; }
    void OpenTemplateLibrary() override {}
    QV_ItemId GetSelectedItemId() const override { return selected; }
    void ReloadRoot() override { ++reloads; }
};

class RightListCtrlTest : public ::testing::Test
{
protected:
    RightListCtrlTest()
    {
        LibraryTests::InstallTemplateServices();
        // Scene A has the level Walk with three drawings for the tests of project elements. The
        // box used by the templates is added only when a test needs it.
        project = BuildProject("scene A\nvector Walk: A B C\nscene B\n");
        CAnimationSetObj::s_pAS = project.get();
        // Paths of templates and their thumbnails are resolved against this folder, so what a test
        // writes to the temporary folder is what the list finds.
        root.SetTemplateFolder(PL_FileSpec(UT_String(temp.path())));
        root.SetSavePath(UT_String("Lib.qvc"));
        project->GetMediaManager()->InsertTemplateNode(&root);
        list.ConnectToAnimationSet(project.get());
        list.SetLeftPane(&left);
    }
    ~RightListCtrlTest() override
    {
        // The rows refer to nodes of the catalogue, so they go first, before anything they point
        // to is taken away.
        list.ClearListCtrl();
        // Renames leave undo steps about catalogue nodes. The catalogue is destroyed before the
        // project, so the steps are dropped while the nodes still exist.
        project->GetUndoRedoManager()->ClearAll();
        project->GetMediaManager()->RemoveTemplateNode(root.GetId());
        CAnimationSetObj::s_pAS = nullptr;
        DB_FileIO::setCertificate(nullptr);
        DB_FileIO::setIdentityFile(UT_String());
        UT_CoreConfig::_stringConfigs.erase(UT_ConfigCore::eTemplateExtension);
        // Some tests switch these two settings. They are static and are erased here, so a test
        // need not clean up even when it fails halfway.
        UT_Config<GUT_ConfigGUI>::_boolConfigs.erase(GUT_ConfigGUI::eTemplateCategories);
        UT_Config<GUT_ConfigGUI>::_boolConfigs.erase(GUT_ConfigGUI::eTemplateItemPictures);
    }

    // Adds a template holding three frames of a green box, under the given catalogue or else the
    // root. The tree owns the node; the pointer returned is for the test's use.
    QV_QuorvaneTemplate* AddTemplate(const char* name, QV_CatalogNode* parent = nullptr)
    {
        parent = parent ? parent : &root;
        CDopeSheetObj* scene = SceneNamed(*project, "A");
        // The box level is made on the first call and shared by later ones, so each template has
        // the same picture and the scene does not grow.
        if (!LevelNamed(*scene, "Box")) {
            CM_Palette& palette = PaletteOf(*project);
            const CM_ColorId_t green = AddColour(palette, 94201, CM_Rgba(20, 170, 40, 255));
            GR_VectorDrawingObj* box = NewDrawing();
            AddFilledBox(*box, GR_Box2d(GR_Point2d(-800, -800), GR_Point2d(800, 800)), green);
            AddDrawnLevel(*scene, UT_String("Box"), box, 0.0, 3);
        }
        const AS_COVisIdx column = scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(
            AS_COVisIdx::eGroup1, LevelNamed(*scene, "Box")->GetLevelId());
        // Frames 0 to 2 inclusive, the whole length of the box level.
        DD_CellItrDragAdapter cells(scene, scene->GetSPCompositionOrder(), {column}, 0, 2, DD_DragMode(false));
        return static_cast<QV_QuorvaneTemplate*>(
            parent->AddChild(std::make_unique<QV_QuorvaneTemplate>(parent, UT_String(name), cells)));
    }
    QV_Node* AddSound(const char* name)
    {
        // The content is really a picture. That is enough here, because tests using this entry
        // look at its name, type and order and never play it.
        return root.AddChild(std::make_unique<QV_SoundFileNode>(&root, UT_String(name), Png(Qt::red), true));
    }
    QV_Node* AddImage(const char* name)
    {
        return root.AddChild(std::make_unique<QV_ImageFileNode>(&root, UT_String(name), Png(Qt::blue), true));
    }
    // Makes the catalogue the selection of both panes: the left one has to report the id that the
    // list is told to show.
    void ShowRoot()
    {
        left.selected = items.Add(QV_ItemElem(&root));
        list.Update(left.selected);
    }
    // Collects the first column in the order of the rows. GetRow returns null past the last row,
    // which ends the loop.
    QStringList Names() const
    {
        QStringList names;
        for (std::size_t i = 0; list.GetRow(i); ++i)
            names << list.GetRow(i)->text(0);
        return names;
    }
    // The row of the entry of that name (library entries show theirs
    // without the file's extension).
    QV_RightListCtrlItem* Row(const char* name) const
    {
        // The comparison uses the entry's full name and not the text in the column:
        // Row("walk.qvx") finds the row that shows "walk". Null is returned when no entry has the
        // name.
        for (std::size_t i = 0; list.GetRow(i); ++i)
            if (list.GetItemText(list.GetRow(i)).ToQString() == QLatin1String(name))
                return list.GetRow(i);
        return nullptr;
    }
    // Does what the in-place editor does at the end of an edit: the row is selected and the signal
    // carries the typed text. The row must exist, and column 0 is the name.
    void Rename(const char* from, const char* to)
    {
        list.setSelected(Row(from), true);
        emit list.itemRenamed(Row(from), 0, QString::fromUtf8(to));
    }

    CvnTestTemp temp;
    std::unique_ptr<CAnimationSetObj> project;
    QV_CatalogRootNode root{UT_String("Lib")};
    QV_ItemCol items;
    FakeLeftPane left;
    // Declared last and so destroyed first, before the items and the left pane it works with.
    QV_RightListCtrl list{1, items, nullptr, nullptr, nullptr, false, false};
};

TEST_F(RightListCtrlTest, the_lists_are_named_by_browser_instance)
{
    EXPECT_EQ(list.objectName(), QStringLiteral("Template Browser Right List Ctrl"));
    // The second browser gets its number at the end of the name, the first gets none, so the two
    // lists can be told apart.
    QV_RightListCtrl second(2, items, nullptr, nullptr, nullptr, false, false);
    EXPECT_EQ(second.objectName(), QStringLiteral("Template Browser Right List Ctrl2"));
    // With categories turned off even instance 2 uses the plain name. The name is set on
    // construction, so the setting has to change before the third list is made.
    UT_Config<GUT_ConfigGUI>::_boolConfigs[GUT_ConfigGUI::eTemplateCategories] = false;
    QV_RightListCtrl bare(2, items, nullptr, nullptr, nullptr, false, false);
    EXPECT_EQ(bare.objectName(), QStringLiteral("Template Browser Right List Ctrl"));
}

TEST_F(RightListCtrlTest, a_catalogue_lists_its_leaves_sorted_and_names_the_unreadable_ones_once)
{
    // This sub-catalogue stands among the root's children and must be missing from the list below.
    auto* sub = static_cast<QV_CatalogNode*>(root.AddChild(std::make_unique<QV_CatalogNode>(&root, UT_String("Sub"), true)));
    AddTemplate("walk.qvx");
    AddSound("voice.wav");
    AddImage("Back.png");
    // Two templates are marked as unreadable. They still get rows; what they share is one message
    // naming both.
    AddTemplate("broken1.qvx")->FailToLoad();
    AddTemplate("broken2.qvx")->FailToLoad();
    // The handler must be in place before the list is filled, since the message appears during
    // that call.
    RecordingMessageHandler messages;
    ShowRoot();
    EXPECT_EQ(Names(), (QStringList{"Back", "broken1", "broken2", "voice", "walk"})) << "the Type column names the kind";
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text,
              UT_String("Could not load these template files: broken1.qvx, broken2.qvx.\n[E1154]"));
    EXPECT_EQ(Row("walk.qvx")->text(1), QStringLiteral("Template File"));
    EXPECT_EQ(Row("voice.wav")->text(1), QStringLiteral("Sound File"));

    left.selected = items.Add(QV_ItemElem(sub));
    list.Update(left.selected);
    EXPECT_TRUE(Names().isEmpty()) << "sub-catalogues are the tree's";
}

TEST_F(RightListCtrlTest, project_elements_list_the_drawings_of_a_drawing_level_only)
{
    CDopeSheetObj* a = SceneNamed(*project, "A");
    AS_DrawingLevelObj* walk = DrawingLevelNamed(*a, "Walk");
    // An element with a scene and a level stands for the level. Its rows are named after level and
    // drawing, so drawing A of Walk reads "Walk-A".
    const QV_ItemElem level(project.get(), a->GetId(), walk->GetCommonLevelId());
    list.Update(items.Add(level));
    EXPECT_EQ(Names(), (QStringList{"Walk-A", "Walk-B", "Walk-C"}));

    // A level id of -1 means no level, which makes this the element of the scene itself.
    list.Update(items.Add(QV_ItemElem(project.get(), a->GetId(), AS_CommonLevelId(-1))));
    EXPECT_TRUE(Names().isEmpty()) << "a scene";
    list.Update(items.Add(QV_ItemElem(level, walk->GetDrawing(0u)->GetDrawingId())));
    EXPECT_TRUE(Names().isEmpty()) << "a drawing";
    // Id 0 is no element at all; the list has to empty itself and not keep the rows of the last
    // one.
    list.Update(0);
    EXPECT_TRUE(Names().isEmpty());
    EXPECT_FALSE(list.IsGeneratingThumbnails());
}

TEST_F(RightListCtrlTest, details_are_for_library_elements_only)
{
    AddTemplate("walk.qvx");
    ShowRoot();
    // Allowed here because the list is showing a library catalogue.
    list.OnViewDetails();
    EXPECT_EQ(list.mode(), UI_MultipleListView::DetailsMode);
    CDopeSheetObj* a = SceneNamed(*project, "A");
    left.selected = items.Add(QV_ItemElem(project.get(), a->GetId(), DrawingLevelNamed(*a, "Walk")->GetCommonLevelId()));
    list.Update(left.selected);
    EXPECT_EQ(list.mode(), UI_MultipleListView::ListMode) << "showing a project element leaves details";
    // A direct request is turned down too, so details cannot come back while a project element is
    // shown.
    list.OnViewDetails();
    EXPECT_EQ(list.mode(), UI_MultipleListView::ListMode);
}

TEST_F(RightListCtrlTest, sorting_by_version_puts_what_is_no_template_first)
{
    AddTemplate("a.qvx");
    AddSound("b.wav");
    AddTemplate("c.qvx");
    AddImage("d.png");
    ShowRoot();
    // Column 4 is the version. Templates have one, sounds and images do not, so the sound sorts
    // before the template and the result is -1.
    EXPECT_EQ(list.Compare(Row("b.wav"), Row("a.qvx"), 4), -1);
    EXPECT_EQ(list.Compare(Row("a.qvx"), Row("d.png"), 4), 1);
    // Two entries without a version are equal, whatever their kind or name, so the result has to
    // be 0.
    EXPECT_EQ(list.Compare(Row("b.wav"), Row("d.png"), 4), 0);
}

TEST_F(RightListCtrlTest, a_refresh_orders_both_views_by_name_without_case_and_uses_thumbnail_files_beside_templates)
{
    // The names are added out of order and in mixed case. Sorting by character codes would give
    // Alpha, Delta, beta, charlie, so the expected order proves that case is ignored.
    for (const char* name : {"beta.qvx", "Alpha.qvx", "charlie.qvx", "Delta.qvx"}) {
        QV_QuorvaneTemplate* node = AddTemplate(name);
        // Without a save path a node has no place in the template folder, and no thumbnail file
        // could be found beside it.
        node->SetSavePath(node->GetName());
    }
    QImage red(80, 80, QImage::Format_ARGB32);
    red.fill(Qt::red);
    // The thumbnail's name is the template's full file name plus its own ending. It is written
    // before the list is shown, so the first fill already finds it.
    ASSERT_TRUE(red.save(temp.file("beta.qvx.qvthumb"), "PNG"));
    ShowRoot();
    const QStringList expected{"Alpha", "beta", "charlie", "Delta"};
    EXPECT_EQ(Names(), expected);
    QStringList details;
    // The details view keeps rows of its own, so its order is checked separately from that of the
    // icon view.
    for (int i = 0; i < list.GetListView()->topLevelItemCount(); ++i)
        details << list.GetListView()->topLevelItem(i)->text(0);
    EXPECT_EQ(details, expected);

    EXPECT_TRUE(Row("beta.qvx")->m_thumbnailDone) << "its file is as new as the template";
    EXPECT_FALSE(Row("Alpha.qvx")->m_thumbnailDone);
    const auto* beta = static_cast<QV_FileNode*>(list.NodeOf(Row("beta.qvx")));
    // Column 3 shows the file's modification date, in day, month, year order.
    EXPECT_EQ(Row("beta.qvx")->text(3),
              QDateTime::fromSecsSinceEpoch(beta->GetModifTime()).toString(QStringLiteral("dd/MM/yyyy")));

    // A file that appears after a refresh is seen by the next one.
    ASSERT_TRUE(red.save(temp.file("Delta.qvx.qvthumb"), "PNG"));
    list.RefreshAllItem(false);
    // Delta had no picture at the first fill, so the flag can only have come from looking at the
    // folder again.
    EXPECT_TRUE(Row("Delta.qvx")->m_thumbnailDone);
}

// One row of the rename table: what the user types for walk.qvx and what has to come of it. The
// name only labels the test.
struct RenameCase
{
    const char* name;
    const char* typed;
    const char* result; // the node's name after
    const char* message; // the code shown, or ""
};

// Combines the list fixture with the table, so each case runs on a fresh project and catalogue.
class RightListRename : public RightListCtrlTest, public ::testing::WithParamInterface<RenameCase>
{};

TEST_P(RightListRename, applies_the_librarys_naming_rules)
{
    const RenameCase& c = GetParam();
    QV_QuorvaneTemplate* walk = AddTemplate("walk.qvx");
    // The second template is there to be collided with; its capital letter serves the case that
    // differs in case only.
    AddTemplate("Run.qvx");
    ShowRoot();
    RecordingMessageHandler messages;
    Rename("walk.qvx", c.typed);
    EXPECT_EQ(walk->GetName(), UT_String(c.result));
    // An empty string stands for no message, so the checks below need not index an empty list.
    const std::string shown = messages.shown.empty() ? "" : messages.shown[0].text.ToQString().toStdString();
    if (*c.message)
        EXPECT_NE(shown.find(c.message), std::string::npos) << shown;
    else
        EXPECT_TRUE(messages.shown.empty()) << shown;
    // A refused or pointless rename leaves the name walk.qvx and must leave no undo step. Each
    // successful one leaves exactly one.
    EXPECT_EQ(project->GetUndoRedoManager()->GetUndoCount(), std::string(c.result) == "walk.qvx" ? 0u : 1u);
}

// Typing "stride" has no dot, so it becomes stride.qvx, while "my.walk" stays as typed. The
// extension is added before names are compared: "walk" becomes walk.qvx, the present name, and
// nothing happens; "Run" becomes Run.qvx, which is taken. Each case's name becomes part of the
// test's name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    List, RightListRename,
    ::testing::Values(RenameCase{"without_a_dot_the_extension_is_kept", "stride", "stride.qvx", ""},
                      RenameCase{"a_dot_keeps_the_typed_name", "my.walk", "my.walk", ""},
                      RenameCase{"the_same_name_does_nothing", "walk.qvx", "walk.qvx", ""},
                      RenameCase{"the_name_as_shown_does_nothing", "walk", "walk.qvx", ""},
                      RenameCase{"an_empty_name_is_refused", "", "walk.qvx", "[E1156]"},
                      RenameCase{"a_name_in_use_is_refused", "Run", "walk.qvx", "[E1157]"},
                      RenameCase{"a_name_in_use_by_case_only_is_refused", "run.qvx", "walk.qvx", "[E1157]"},
                      RenameCase{"invalid_characters_are_refused", "wa:lk", "walk.qvx", "[E1158]"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RightListCtrlTest, a_rename_is_one_undo_step_and_the_row_shows_the_new_name)
{
    QV_QuorvaneTemplate* walk = AddTemplate("walk.qvx");
    ShowRoot();
    Rename("walk.qvx", "stride");
    EXPECT_EQ(walk->GetName(), UT_String("stride.qvx"));
    EXPECT_EQ(Names(), QStringList{"stride"}) << "the name the user typed";
    // Undo has to reach the row as well as the node: the test makes no refresh call before it
    // reads the names again.
    ASSERT_TRUE(project->GetUndoRedoManager()->Undo());
    EXPECT_EQ(walk->GetName(), UT_String("walk.qvx"));
    EXPECT_EQ(Names(), QStringList{"walk"});
}

TEST_F(RightListCtrlTest, drawing_renames_check_the_level)
{
    CDopeSheetObj* a = SceneNamed(*project, "A");
    AS_DrawingLevelObj* walk = DrawingLevelNamed(*a, "Walk");
    left.selected = items.Add(QV_ItemElem(project.get(), a->GetId(), walk->GetCommonLevelId()));
    list.Update(left.selected);
    RecordingMessageHandler messages;
    // Drawing B already exists in the level, so the rename is refused with a message of the
    // information kind.
    Rename("Walk-A", "B");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.ToQString().indexOf("[E1160]"), -1);
    EXPECT_EQ(messages.shown[0].type, UT_MessageHandler::eInformation);
    // A slash is not allowed in a drawing's name. The row is still found as Walk-A, which shows
    // that the first attempt changed nothing.
    Rename("Walk-A", "bad/name");
    EXPECT_NE(messages.shown.back().text.ToQString().indexOf("[E1159]"), -1);
    Rename("Walk-A", "Z");
    // Only the third attempt succeeds, and its step is the latest on the undo stack.
    EXPECT_EQ(project->GetUndoRedoManager()->GetUndoLabel(), UT_String("Rename Drawing"));
    // The level's cells follow the drawing, so the first cell now reads Z and the other two are as
    // before.
    EXPECT_EQ(CellsOf(*walk), "Z B C");
}

TEST_F(RightListCtrlTest, removing_an_entry_makes_the_one_before_current)
{
    AddTemplate("a.qvx");
    QV_Node* b = AddTemplate("b.qvx");
    QV_Node* c = AddTemplate("c.qvx");
    ShowRoot();
    // Only the list is told of the removal. The node stays in the catalogue, so its pointer is
    // still valid for the call and after it.
    list.RefreshForRemove(root.GetId(), c->GetId(), c);
    EXPECT_EQ(Names(), (QStringList{"a", "b"}));
    EXPECT_EQ(list.GetNodeSelected(), b);
    // The selection is cleared so that the result below comes from the second removal and not from
    // the first.
    list.clearSelection();
    QV_Node* a = root.GetChildren().front().get();
    // The first row has none before it, so the list selects nothing itself, though b.qvx is still
    // there.
    list.RefreshForRemove(root.GetId(), a->GetId(), a);
    EXPECT_EQ(Names(), QStringList{"b"});
    EXPECT_EQ(list.GetNodeSelected(), nullptr) << "the first entry leaves the choice to the view";
}

TEST_F(RightListCtrlTest, the_thumbnail_pass_renders_one_template_per_tick_in_large_icons_only)
{
    AddTemplate("walk.qvx");
    AddTemplate("run.qvx");
    AddSound("voice.wav");
    ShowRoot();
    EXPECT_FALSE(list.IsGeneratingThumbnails()) << "list mode renders nothing";
    EXPECT_FALSE(Row("walk.qvx")->m_thumbnailDone);

    // Changing to large icons starts the pass; the change alone renders nothing, so the position
    // is still 0.
    list.OnViewLargeIcon();
    EXPECT_TRUE(list.IsGeneratingThumbnails());
    // The total counts every row, the sound included, though only templates are rendered.
    EXPECT_EQ(list.GetThumbnailTotal(), 3);
    EXPECT_EQ(list.GetThumbnailPosition(), 0);
    EXPECT_TRUE(list.GetThumbnailTimer().isActive());
    // Ticks are called by hand in place of the timer. Each moves the position by one row, so two
    // ticks leave it at 2 of 3.
    list.OnGenerateThumbnails();
    list.OnGenerateThumbnails();
    EXPECT_EQ(list.GetThumbnailPosition(), 2);
    // The third tick deals with the last row, ends the pass and stops the timer.
    list.OnGenerateThumbnails();
    EXPECT_FALSE(list.IsGeneratingThumbnails());
    EXPECT_FALSE(list.GetThumbnailTimer().isActive());

    // The product writes no thumbnail files: the pictures are cached under
    // the file names they would have.
    EXPECT_FALSE(QFile::exists(temp.file("walk.qvx.qvthumb")));
    QPixmap cached;
    // The cache's key is the full path of the thumbnail file. The cache is shared by the whole
    // process, but the temporary folder keeps the key apart from others.
    ASSERT_TRUE(QPixmapCache::find(temp.file("walk.qvx.qvthumb"), &cached));
    EXPECT_EQ(cached.size(), QSize(80, 80));
    // The picture is frame 0 of the template framed by the camera, as the
    // renderer draws it.
    {
        // The expected picture is rendered here without the list, with an 80 by 80 canvas to match
        // the cached size.
        SR_BitMapCanvasQImage canvas;
        SR_BitMapRenderer renderer(true, true, false, false, true, true, false);
        VS_FrameRenderer frames;
        frames.Setup(true, 80, 80, &canvas, nullptr, &renderer, 32);
        std::unique_ptr<AS_MediaObj> media(
            AS_MediaManager::CreateMediaObjPtr(*static_cast<QV_TemplateNode*>(list.NodeOf(Row("walk.qvx"))), 0));
        // The background is the list's own base colour, so that the icon blends into the view; a
        // fixed white would differ under another palette.
        const QColor base = list.palette().color(QPalette::Base);
        ASSERT_TRUE(VS_RenderUtil::RenderMediaAsSceneOrDrawing(
            &canvas, VS_RGBA(uint8_t(base.red()), uint8_t(base.green()), uint8_t(base.blue()), 255), &renderer, frames,
            media.get(), 0, true, true));
        EXPECT_EQ(cached.toImage().convertToFormat(QImage::Format_ARGB32),
                  canvas.GetImage()->convertToFormat(QImage::Format_ARGB32));
        // Two empty pictures would also be equal. Counting the pixels that differ from the
        // background proves that the box was really drawn.
        int drawn = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x)
                drawn += canvas.GetImage()->pixel(x, y) != base.rgb();
        EXPECT_GT(drawn, 0) << "the drawing shows";
    }
    // Removing the template drops its picture.
    QV_Node* node = list.NodeOf(Row("walk.qvx"));
    // The node is looked up before this call, because its row is gone afterwards.
    list.RefreshForRemove(root.GetId(), node->GetId(), node);
    EXPECT_FALSE(QPixmapCache::find(temp.file("walk.qvx.qvthumb"), &cached));
}

TEST_F(RightListCtrlTest, an_image_entry_named_like_a_template_keeps_its_picture_through_large_icons_and_removal)
{
    // A user's picture "walk.png" (older than the template) beside the
    // template "walk.qvx" in one library folder, with thumbnail files on.
    UT_Config<GUT_ConfigGUI>::_boolConfigs[GUT_ConfigGUI::eTemplateItemPictures] = true;
    // The picture has a size and a pattern of its own, so a thumbnail written over it could not go
    // unnoticed.
    QImage picture(120, 90, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            picture.setPixel(x, y, qRgb(200, 30, 30));
    ASSERT_TRUE(picture.save(temp.file("walk.png"), "PNG"));
    QFile image(temp.file("walk.png"));
    ASSERT_TRUE(image.open(QIODevice::ReadWrite));
    // The file's bytes are kept for the comparison at the end of the pass.
    const QByteArray users = image.readAll();
    // The time is set through the open file, and far back, so that the template file written below
    // is clearly newer. A picture older than its template is the one a thumbnail pass would want
    // to renew.
    ASSERT_TRUE(image.setFileTime(QDateTime::fromSecsSinceEpoch(946684800), QFileDevice::FileModificationTime));
    image.close();
    auto* entry = static_cast<QV_FileNode*>(AddImage("walk.png"));
    // The save path ties the node to the file on disk; until then the two only share a name.
    entry->SetSavePath(UT_String("walk.png"));
    QV_QuorvaneTemplate* walk = AddTemplate("walk.qvx");
    walk->SetSavePath(UT_String("walk.qvx"));
    // The content does not matter. The file is there to give the template a modification time to
    // compare with.
    QFile data(temp.file("walk.qvx"));
    ASSERT_TRUE(data.open(QIODevice::WriteOnly));
    data.write("template");
    data.close();

    ShowRoot();
    list.OnViewLargeIcon();
    // Two entries need two ticks. The limit of 4 keeps the test from running forever if the pass
    // does not end; the assertion after it reports that case.
    for (int tick = 0; tick < 4 && list.IsGeneratingThumbnails(); ++tick)
        list.OnGenerateThumbnails();
    ASSERT_FALSE(list.IsGeneratingThumbnails());
    // Bytes are compared, not pixels, so even saving the same picture again in another encoding
    // would fail.
    EXPECT_EQ(readFile(temp.file("walk.png")), users) << "the user's picture is untouched";
    // Read from the file, which exists here because the setting for thumbnail files is on.
    const QImage thumbnail(temp.file("walk.qvx.qvthumb"), "PNG");
    EXPECT_EQ(thumbnail.size(), QSize(80, 80)) << "the template's picture has a name of its own";

    // The template goes: its thumbnail with it at the next save, the
    // picture of the entry never.
    root.DeleteChild(walk);
    // The list of deletions holds file names relative to the template folder. Nothing is removed
    // from disk yet; this is what the next save would delete.
    EXPECT_EQ(root.GetDelList().count(UT_String("walk.qvx.qvthumb")), 1u);
    EXPECT_EQ(root.GetDelList().count(UT_String("walk.png")), 0u);
}

TEST_F(RightListCtrlTest, a_thumbnail_an_older_library_recorded_as_png_is_never_deleted_with_its_template)
{
    QV_QuorvaneTemplate* walk = AddTemplate("walk.qvx");
    walk->SetSavePath(UT_String("walk.qvx"));
    // The template is made to name walk.png as its thumbnail, with a full path. The deletion list
    // uses names within the folder, so that is the form looked up below.
    walk->SetThumbnailSavePath(UT_String(temp.file("walk.png")));
    // The node belongs to the catalogue, so the pointer must not be used after this.
    root.DeleteChild(walk);
    EXPECT_EQ(root.GetDelList().count(UT_String("walk.png")), 0u);
}

} // namespace

#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/Scene/AS_DopeSheetSoundCell.h"
#include "Service/Scene/AS_SoundFileManager.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Sound/SE_SoundBuffer.h"
#include "Service/Sound/SE_SoundPlayerManagerAbstract.h"

namespace {

// Records what the list asks of the sound players.
struct RecordingPlayers : SE_SoundPlayerManagerAbstract
{
    // The current manager is remembered before this one takes its place, and the destructor puts
    // it back. Such objects therefore have to be destroyed in the reverse order of their making.
    RecordingPlayers()
        : previous(m_impl)
    {
        m_impl = this;
    }
    ~RecordingPlayers() override { m_impl = previous; }
    // This overload has no stop offset. It records -2, so a call through it cannot be mistaken for
    // a request to play to the end, which is -1.
    void PlayerStart(SE_SoundBufferIntrf* clip, float) override { started.push_back({clip, -2}); }
    // Only this overload marks the clip as playing, because it is the one whose stop offset the
    // test looks at.
    void PlayerStart(SE_SoundBufferIntrf* clip, int stopOffset, int, float) override
    {
        started.push_back({clip, stopOffset});
        playing = clip;
    }
    void PlayerStop(SE_SoundBufferIntrf*) override {}
    float PlayerGetCurrentTime(SE_SoundBufferIntrf*) override { return -1; }
    // A null clip is never playing, even though the field is also null when nothing plays.
    bool PlayerIsPlaying(SE_SoundBufferIntrf* clip) override { return clip && clip == playing; }
    void PlayerStopAll() override
    {
        ++stops;
        playing = nullptr;
    }
    void NotifSoundStopped(SE_SoundPlayerIntrf*) override {}
    bool IsFormatSupported(const UT_String&) override { return true; }

    SE_SoundPlayerManagerAbstract* previous;
    // Each start is kept as the clip and its stop offset, in order, and is never cleared, so tests
    // compare the growing count.
    std::vector<std::pair<SE_SoundBufferIntrf*, int>> started;
    SE_SoundBufferIntrf* playing = nullptr;
    int stops = 0;
};

} // namespace

TEST_F(RightListCtrlTest, a_sound_template_plays_to_its_end_and_two_levels_play_nothing)
{
    // A local of the test, so it is gone and the former manager is back before the fixture is torn
    // down.
    RecordingPlayers players;
    // At 24 frames a second the frame numbers and the times given for the clip below agree.
    project->SettingsChanged(24, 640, 480);
    // The sound level takes column 0 of the new scene and the drawing level column 1, which the
    // two templates below select.
    AddToProject(*project, "scene S\nsound Voice:\nvector Lips: A\n");
    CDopeSheetObj* s = SceneNamed(*project, "S");
    auto* voice = dynamic_cast<AS_SoundLevel*>(LevelNamed(*s, "Voice"));
    ASSERT_NE(voice, nullptr);
    // 8000 samples at 8000 a second on one channel make exactly one second of sound.
    const std::vector<unsigned char> wav = PLA_EncodeWav(8000, 1, std::vector<float>(8000, 0.25f));
    UT_SharedPtr<SE_SoundData> sound = project->GetSoundFileManager()->CreateWithPtr(
        UT_String("tone.wav"), wav.data(), static_cast<unsigned long>(wav.size()), false);
    SE_SoundBufferDesc d;
    // The clip runs over frames 0 to 24, or 0 to 1 second, and is played once.
    d.m_startFrame = 0;
    d.m_stopFrame = 24;
    d.m_startTime = 0;
    d.m_stopTime = 1;
    d.m_loopCount = 1;
    // The cell goes into the level before the template is made, since the template is built from
    // the scene's cells at that moment.
    voice->SetSoundCellList({AS_DopeSheetSoundCell(SE_SoundBufferFactoryAbstract::m_impl->Create(sound, d))});
    // Only the sound's column and only frame 0 are taken, so the template is one frame long while
    // its sound lasts a second.
    DD_CellItrDragAdapter cells(s, s->GetSPCompositionOrder(), {AS_COVisIdx(AS_COVisIdx::eGroup1, 0)}, 0, 0,
                                DD_DragMode(false));
    auto* node = static_cast<QV_QuorvaneTemplate*>(
        root.AddChild(std::make_unique<QV_QuorvaneTemplate>(&root, UT_String("tone.qvx"), cells)));

    list.PlaySoundFromTemplate(node);
    ASSERT_EQ(players.started.size(), 1u) << "the one-frame sound template plays";
    // If the template's length decided, playback would stop after one frame. The offset of -1 asks
    // for the whole clip.
    EXPECT_EQ(players.started[0].second, -1) << "to the end of its sound";
    EXPECT_TRUE(list.IsSoundFromTemplatePlaying());
    list.StopPlayingSoundFromTemplate();
    EXPECT_FALSE(list.IsSoundFromTemplatePlaying());
    // Stopping goes through the call that stops all players, and only once.
    EXPECT_EQ(players.stops, 1);

    // The same sound again, now with the drawing level beside it, so the number of levels is what
    // makes the difference.
    DD_CellItrDragAdapter both(s, s->GetSPCompositionOrder(),
                               {AS_COVisIdx(AS_COVisIdx::eGroup1, 0), AS_COVisIdx(AS_COVisIdx::eGroup1, 1)}, 0, 0,
                               DD_DragMode(false));
    auto* two = static_cast<QV_QuorvaneTemplate*>(
        root.AddChild(std::make_unique<QV_QuorvaneTemplate>(&root, UT_String("lips.qvx"), both)));
    list.PlaySoundFromTemplate(two);
    EXPECT_EQ(players.started.size(), 1u) << "two visible levels play nothing";
    // This template has a single level, but it holds drawings, so one level is not enough by
    // itself for something to play.
    list.PlaySoundFromTemplate(AddTemplate("walk.qvx"));
    EXPECT_EQ(players.started.size(), 1u) << "a drawing template plays nothing";
}
