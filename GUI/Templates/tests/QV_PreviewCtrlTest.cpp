// The library's preview: what it shows of each kind of entry, playback at
// the project's frame rate, its layout and its frame cache.

#include "GUI/Templates/tests/LibraryTestSupport.h"
#include "GUI/Templates/QV_PreviewCtrl.h"
#include "Service/Canvas/Offscreen/VS_RenderUtil.h"
#include "Service/Color/CM_Palette.h"
#include "Service/DragDrop/Cells/DD_CellDragServices.h"
#include "Service/DragDrop/Cells/DD_CellItrDragAdapter.h"
#include "Service/DragDrop/Drops/DD_CellDrops.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_MediaManager.h"
#include "Service/Scene/AS_MediaObj.h"
#include "Service/Scene/AS_PageLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateLibrary.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Scene/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QSlider>
#include <QToolButton>

using namespace SceneTests;

namespace {

// Each test gets a new project with one scene, one box level, a template catalogue and a visible
// preview. Helpers add an entry to the item collection and hand back its id, and the test passes
// that id to the preview.
class PreviewCtrlTest : public ::testing::Test
{
protected:
    PreviewCtrlTest()
    {
        // The services go in first, before the project and the catalogue are built on them.
        LibraryTests::InstallTemplateServices();
        project = BuildProject("scene A\n");
        // These settings are what later tests measure against: 24 gives the timer interval, and
        // 640 by 480 gives the size of the camera added to a template.
        project->SettingsChanged(24, 640, 480);
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneNamed(*project, "A");
        CM_Palette& palette = PaletteOf(*project);
        const CM_ColorId_t green = AddColour(palette, 94301, CM_Rgba(20, 170, 40, 255));
        GR_VectorDrawingObj* box = NewDrawing();
        AddFilledBox(*box, GR_Box2d(GR_Point2d(-800, -800), GR_Point2d(800, 800)), green);
        level = AddDrawnLevel(*scene, UT_String("Box"), box, 0.0, 10);
        // The media manager is handed the address of a fixture member, so the destructor has to
        // take the node out again while both still exist.
        project->GetMediaManager()->InsertTemplateNode(&root);
        preview.SetAnimationSet(project.get());
        preview.resize(200, 200);
        preview.show();
    }
    ~PreviewCtrlTest() override
    {
        // The preview lets go of its entry first, while the project, the scene and the catalogue
        // it may refer to are all still alive.
        preview.ClearSelection();
        // The catalogue is declared after the project and so is destroyed before it. Without this
        // call the manager would outlive a node it still lists.
        project->GetMediaManager()->RemoveTemplateNode(root.GetId());
        // This pointer and the settings below are static and outlive the fixture, so they are put
        // back for the tests that follow.
        CAnimationSetObj::s_pAS = nullptr;
        DB_FileIO::setCertificate(nullptr);
        DB_FileIO::setIdentityFile(UT_String());
        UT_CoreConfig::_stringConfigs.erase(UT_ConfigCore::eTemplateExtension);
    }

    // Copies the first frames of the box level into a new template and returns its item id. The
    // adapter takes an inclusive range, so Template(10) covers frames 0 to 9 and is named
    // "10.qvx".
    QV_ItemId Template(int frames)
    {
        // The cell adapter addresses levels by their visible column, so the level's id is
        // converted first.
        const AS_COVisIdx column =
            scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, level->GetLevelId());
        DD_CellItrDragAdapter cells(scene, scene->GetSPCompositionOrder(), {column}, 0, frames - 1, DD_DragMode(false));
        QV_Node* node = root.AddChild(
            std::make_unique<QV_QuorvaneTemplate>(&root, UT_String(std::to_string(frames) + ".qvx"), cells));
        return items.Add(QV_ItemElem(node));
    }
    QV_ItemId Drawing()
    {
        // A drawing's element is built in two steps: one for its level, then one that adds the
        // drawing's id to it.
        const QV_ItemElem entry(project.get(), scene->GetId(), level->GetCommonLevelId());
        return items.Add(QV_ItemElem(entry, level->GetDrawing(0u)->GetDrawingId()));
    }
    // True only when both the slider and the play button are enabled, so a false result does not
    // tell which one is off.
    bool ControlsUsable() const { return preview.GetSlider()->isEnabled() && preview.GetPlayButton()->isEnabled(); }

    // The order of these members matters: they are destroyed from last to first, so the preview
    // goes before the items it refers to, and the project goes last.
    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    AS_VectorGraphicLevelObj* level = nullptr;
    QV_CatalogRootNode root{UT_String("Lib")};
    QV_ItemCol items;
    QV_PreviewCtrl preview{items, nullptr};
};

TEST_F(PreviewCtrlTest, a_drawing_shows_one_frame_without_playback)
{
    const QV_ItemId drawing = Drawing();
    preview.SelectItem(drawing);
    EXPECT_EQ(preview.GetSelectedItemId(), drawing);
    EXPECT_EQ(preview.GetFrameCount(), 1);
    // With a single frame there is nothing to step through or play, though the picture itself must
    // be there.
    EXPECT_FALSE(ControlsUsable());
    EXPECT_FALSE(preview.GetPictureLabel()->pixmap(Qt::ReturnByValue).isNull());
}

TEST_F(PreviewCtrlTest, a_sound_file_is_never_shown)
{
    // The content is a single byte, so the entry has to be turned down for its kind and not for
    // how it sounds.
    QV_Node* sound = root.AddChild(
        std::make_unique<QV_SoundFileNode>(&root, UT_String("voice.wav"), std::vector<unsigned char>{'R'}, true));
    preview.SelectItem(items.Add(QV_ItemElem(sound)));
    // Id 0 means that nothing is selected; the refused entry's id is not kept.
    EXPECT_EQ(preview.GetSelectedItemId(), 0);
    EXPECT_FALSE(ControlsUsable());
}

TEST_F(PreviewCtrlTest, with_the_box_unchecked_the_key_is_kept_and_nothing_shown)
{
    const QV_ItemId walk = Template(10);
    // The box is cleared before the selection, so the entry is never loaded: its id is remembered
    // but the frame count stays 0.
    preview.GetEnableBox()->setChecked(false);
    preview.SelectItem(walk);
    EXPECT_EQ(preview.GetSelectedItemId(), walk);
    EXPECT_EQ(preview.GetFrameCount(), 0);
    EXPECT_TRUE(preview.GetPictureLabel()->pixmap(Qt::ReturnByValue).isNull());
    preview.GetEnableBox()->setChecked(true);
    EXPECT_EQ(preview.GetFrameCount(), 10) << "checking it again loads the entry";
}

TEST_F(PreviewCtrlTest, playback_runs_at_the_frame_rate_and_stops_on_the_last_frame)
{
    preview.SelectItem(Template(10));
    ASSERT_EQ(preview.GetFrameCount(), 10);
    EXPECT_TRUE(ControlsUsable());
    // The slider is put on frame 9, the last of ten, to show that play starts over from there.
    preview.GetSlider()->setValue(9);
    preview.GetPlayButton()->setChecked(true);
    // One frame at 24 per second lasts 1000 / 24 = 41.67 ms, which is cut down to 41 whole
    // milliseconds.
    EXPECT_EQ(preview.GetTimer().interval(), 41);
    EXPECT_EQ(preview.GetCurrentFrame(), 0) << "playing from the last frame starts again";
    // The timer's handler is called directly, so the test waits for no real time. Nine calls lead
    // from frame 0 to frame 9.
    for (int i = 0; i < 9; ++i)
        preview.OnTimeout();
    EXPECT_EQ(preview.GetCurrentFrame(), 9);
    EXPECT_TRUE(preview.GetTimer().isActive());
    // Reaching the last frame does not stop playback. The next tick does, so the last frame stays
    // up for a full interval; the play button is released along with the timer.
    preview.OnTimeout();
    EXPECT_FALSE(preview.GetTimer().isActive());
    EXPECT_FALSE(preview.GetPlayButton()->isChecked());
}

TEST_F(PreviewCtrlTest, the_frames_shown_are_the_renderers_pictures_and_a_resize_renders_anew)
{
    preview.SelectItem(Template(10));
    preview.GetSlider()->setValue(3);
    const QImage shown =
        preview.GetPictureLabel()->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(shown.size(), preview.GetPictureSize());
    // Two frames have been shown by now: frame 0 on selection and frame 3 through the slider.
    EXPECT_GE(preview.CachedFrames(), 2u);

    // The same frame is drawn again without the preview, at the size of the picture shown, to
    // serve as the expected image.
    SR_BitMapCanvasQImage canvas;
    SR_BitMapRenderer renderer(true, true, false, false, true, true, false);
    VS_FrameRenderer frames;
    frames.Setup(true, unsigned(shown.width()), unsigned(shown.height()), &canvas, nullptr, &renderer, 32);
    // The new media object belongs to the caller. The template is the catalogue's first child
    // because nothing was added before it.
    std::unique_ptr<AS_MediaObj> media(AS_MediaManager::CreateMediaObjPtr(
        *static_cast<QV_TemplateNode*>(root.GetChildren().front().get()), 0));
    ASSERT_TRUE(VS_RenderUtil::RenderMedia(frames, media.get(), 3));
    // Both images are brought to one pixel format first, since the comparison is of pixels and a
    // differing format would spoil it.
    EXPECT_EQ(shown, canvas.GetImage()->convertToFormat(QImage::Format_ARGB32));

    // Cached pictures fit only the old size. One entry is allowed afterwards, because the frame on
    // show may already have been drawn again.
    preview.resize(240, 200);
    EXPECT_LE(preview.CachedFrames(), 1u) << "the cache was emptied";
}

TEST_F(PreviewCtrlTest, a_template_gets_the_default_levels_for_the_projects_camera_before_its_frames_are_counted)
{
    preview.hide(); // nothing drawn: only the selection works on the scene
    // The setting is static, so it is in force for the selection alone and erased before any
    // assertion can leave the test early.
    UT_CoreConfig::_intConfigs[UT_ConfigCore::eStartPageLevels] = 1;
    preview.SelectItem(Template(10));
    UT_CoreConfig::_intConfigs.erase(UT_ConfigCore::eStartPageLevels);
    ASSERT_NE(preview.GetMediaObj(), nullptr);
    CDopeSheetObj* shown = preview.GetMediaObj()->GetDopeSheet();
    ASSERT_NE(shown, nullptr);
    AS_CameraLevelObj* camera = shown->GetDefaultCamera();
    ASSERT_NE(camera, nullptr);
    // The size comes from the project's settings made in the fixture.
    EXPECT_EQ(camera->GetWidth(), 640.0);
    EXPECT_EQ(camera->GetHeight(), 480.0);
    // Each page level adds one to the count, so a second set of default levels would show up as 2.
    int pages = 0;
    for (unsigned i = 0; i < unsigned(shown->GetSPCompositionOrder()->GetSize()); ++i)
        pages += dynamic_cast<AS_PageLevelObj*>(shown->GetSPCompositionOrder()->GetLevelPtr(i)) != nullptr;
    EXPECT_EQ(pages, 1) << "the configured default levels";
    // The added camera and page levels must not change the length, which stays that of the ten
    // copied frames.
    EXPECT_EQ(preview.GetFrameCount(), 10);
}

TEST_F(PreviewCtrlTest, a_small_preview_hides_its_controls)
{
    preview.SelectItem(Template(10));
    // Each size misses the limit of 75 by 60 by one pixel in one direction only, so either a
    // narrow or a low preview is enough to hide the controls.
    for (QSize size : {QSize(74, 200), QSize(200, 59)}) {
        preview.resize(size);
        EXPECT_FALSE(preview.GetSlider()->isVisible()) << size.width() << "x" << size.height();
        EXPECT_FALSE(preview.GetPictureLabel()->isVisible());
    }
    // The limit itself still counts as large enough.
    preview.resize(75, 60);
    EXPECT_TRUE(preview.GetSlider()->isVisible());
}

TEST_F(PreviewCtrlTest, a_template_whose_scene_does_not_load_is_not_shown)
{
    // These two bytes stand where a stored scene is expected, so the node exists but loading it
    // fails; the preview then ends up as with no selection.
    QV_Node* broken = root.AddChild(std::make_unique<QV_QuorvaneTemplate>(
        &root, UT_String("broken.qvx"), std::vector<unsigned char>{'n', 'o'}));
    preview.SelectItem(items.Add(QV_ItemElem(broken)));
    EXPECT_EQ(preview.GetSelectedItemId(), 0);
    EXPECT_FALSE(ControlsUsable());
}

} // namespace

#include "GUI/Templates/QV_PropertyDialog.h"
#include "Platform/Bundle/PLT_Bundle.h"

#include <QDialog>
#include <QTableWidget>

// Fills each field through its setter and reads it back from the widget itself, so the link
// between setter and label is covered too.
TEST(QV_PropertyDialog, its_labels_and_table_show_what_it_is_given)
{
    // The resource folder is set before the dialog is built. The inner block makes sure the dialog
    // is destroyed before the folder is reset.
    PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
    {
        QV_PropertyDialog dialog(nullptr);
        ASSERT_NE(dialog.GetDialog(), nullptr);
        dialog.SetFilename(QStringLiteral("walk.qvx"));
        dialog.SetType(QStringLiteral("Template File"));
        dialog.SetVersion(QStringLiteral("v8.1"));
        dialog.SetArtistName(QStringLiteral("Ann"));
        dialog.SetCopyright(QStringLiteral("(c) Studio"));
        dialog.SetSize(1234);
        // Labels are found by their object names. A name that matches no label gives a null
        // pointer, which is used at once, so a renamed label has to be renamed here as well.
        auto text = [&](const char* name) { return dialog.GetDialog()->findChild<QLabel*>(name)->text(); };
        EXPECT_EQ(text("m_filenameLabel"), QStringLiteral("walk.qvx"));
        EXPECT_EQ(text("m_typeLabel"), QStringLiteral("Template File"));
        EXPECT_EQ(text("m_versionLabel"), QStringLiteral("v8.1"));
        EXPECT_EQ(text("m_artistNameLabel"), QStringLiteral("Ann"));
        EXPECT_EQ(text("m_copyrightLabel"), QStringLiteral("(c) Studio"));
        EXPECT_EQ(text("m_sizeLabel"), QStringLiteral("1234"));
        QTableWidget* table = dialog.GetDetailsTable();
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->columnCount(), 2);
        EXPECT_EQ(table->horizontalHeaderItem(0)->text(), QStringLiteral("Element Type"));
        dialog.AddDetailElement(QStringLiteral("Drawing"), 12);
        dialog.AddDetailElement(QStringLiteral("Sound"), 3);
        ASSERT_EQ(table->rowCount(), 2);
        // Rows are added in the order of the calls, so row 1 is the sound and column 1 holds its
        // count as text.
        EXPECT_EQ(table->item(1, 1)->text(), QStringLiteral("3"));
        dialog.ClearDetailsTable();
        EXPECT_EQ(table->rowCount(), 0);
    }
    PLT_Bundle::SetResourceFolder(u"");
}
