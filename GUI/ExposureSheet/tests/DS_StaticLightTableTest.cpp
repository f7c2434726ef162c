// The static light table and its strip: what gets pinned from the sheet's
// selection and by key, the thumbnails kept up to date, the strip's
// commands, click zones and scene notifications, and the item's layout.

#include "GUI/ExposureSheet/DS_SLTListBox.h"
#include "GUI/ExposureSheet/DS_StaticLightTableControl.h"

#include "GUI/Widgets/UI_QuorvaneStyle.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/Color/CM_PaletteListObserverInterface.h"
#include "Service/Commands/DC_LevelCommands.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <QImage>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Both levels are built from the text in SetUp: Walk holds A on frames 0 and 1 and B on frame 2,
// while Run holds R on frame 0. Expected names, keys and counts in the tests follow from that
// layout, so changing the text changes them too.
class StaticLightTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
        project = SceneTests::BuildProject("scene Main\nvector Walk: A A B\nvector Run: R\n");
        // The global borrows the project and does not own it, which is why TearDown clears it
        // before the unique_ptr frees the project.
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneTests::SceneNamed(*project, "Main");
        project->SetCurrentDopeSheet(scene);
        walk = SceneTests::DrawingLevelNamed(*scene, "Walk");
        run = SceneTests::DrawingLevelNamed(*scene, "Run");
        // The cell iterator is a singleton shared by all tests, so it has to be bound to this
        // scene's composition order before Select can move it or the strip can read a selection
        // from it.
        AS_GlobalCellIteratorObservable::GetInstance().Initialize(scene, scene->GetSPCompositionOrder());
        strip = std::make_unique<DS_SLTListBox>(nullptr);
        strip->SetLightTableCtrl(&table);
        strip->SetAnimationSet(project.get());
    }
    void TearDown() override
    {
        // The strip goes first, while the table, the project and the iterator it was connected to
        // still exist; the globals are cleared only afterwards.
        strip.reset();
        AS_GlobalCellIteratorObservable::GetInstance().ResetCompOrder();
        CAnimationSetObj::s_pAS = nullptr;
        PLT_Bundle::SetResourceFolder(u"");
    }
    // Selects frames of the level's column.
    void Select(AS_DrawingLevelObj* level, int first, int last) const
    {
        // The level id is turned into a column index within eGroup1, and that index serves both
        // ends of the selection, so it stays one column wide. Both frames are included:
        // Select(walk, 0, 2) covers three cells.
        AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
        const AS_COVisIdx at =
            scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, level->GetLevelId());
        cells.SetCurrentPos(first, at);
        cells.SetSelection(first, at, last, at);
    }
    // The frame only serves to look up the drawing and is not part of the key, so frames 0 and 1
    // of Walk give equal keys. The frame must hold a drawing, since the result is dereferenced at
    // once.
    AS_DrawingKey KeyOf(AS_DrawingLevelObj* level, int frame) const
    {
        return AS_DrawingKey(scene->GetId(), level->GetCommonLevelId(),
                             level->GetDrawing(unsigned(frame))->GetDrawingId());
    }
    // Reads the strip's rows from top to bottom, not the table's elements, so it shows the order
    // on screen, which may differ from the table's.
    std::vector<QString> Names() const
    {
        std::vector<QString> names;
        for (int row = 0; row < strip->count(); ++row)
            names.push_back(strip->ItemAt(row)->GetElement()->GetName().ToQString());
        return names;
    }

    std::unique_ptr<CAnimationSetObj> project;
    // Borrowed from the project; a level pointer is good only until its level is removed.
    CDopeSheetObj* scene = nullptr;
    AS_DrawingLevelObj* walk = nullptr;
    AS_DrawingLevelObj* run = nullptr;
    // Declared before the strip, so it is still there whenever the strip is destroyed.
    DS_StaticLightTableControl table;
    // Made once the resource folder is set, for its pictures and menus.
    std::unique_ptr<DS_SLTListBox> strip;
};

} // namespace

TEST_F(StaticLightTableTest, the_same_selection_pinned_twice_pins_each_drawing_once_and_starts_the_check)
{
    // Three cells but two drawings, because A is held for two frames; the second pass over the
    // same cells must not add a row or an element either.
    Select(walk, 0, 2);
    ASSERT_TRUE(strip->OnAddDopeSheetSelection());
    EXPECT_EQ(Names(), (std::vector<QString>{"Walk-A", "Walk-B"}));
    EXPECT_TRUE(strip->GetCheckTimer()->isActive());
    // In milliseconds, so pinned drawings are checked every five seconds.
    EXPECT_EQ(strip->GetCheckTimer()->interval(), 5000);
    ASSERT_TRUE(strip->OnAddDopeSheetSelection());
    EXPECT_EQ(strip->count(), 2);
    EXPECT_EQ(table.GetElements().size(), 2u);
    const DS_StaticLightTableElement* a = table.Find(KeyOf(walk, 0));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->IsVisible());
    EXPECT_EQ(a->GetOverlay(), 0u) << "under the current drawing at first";
    ASSERT_NE(a->GetThumbnail(), nullptr);
    EXPECT_EQ(a->GetThumbnail()->size(), QSize(64, 61));
}

TEST_F(StaticLightTableTest, a_drawing_pinned_by_key_starts_no_check_and_a_key_without_a_drawing_adds_nothing)
{
    strip->AddDrawing(KeyOf(run, 0));
    EXPECT_EQ(Names(), (std::vector<QString>{"Run-R"}));
    EXPECT_FALSE(strip->GetCheckTimer()->isActive());
    // No drawing of Run has id 999. Together with the repeated key after it, this leaves the count
    // at 1.
    strip->AddDrawing(AS_DrawingKey(scene->GetId(), run->GetCommonLevelId(), 999));
    strip->AddDrawing(KeyOf(run, 0));
    EXPECT_EQ(strip->count(), 1);
    EXPECT_EQ(table.Add_Element(nullptr, KeyOf(walk, 0), UT_String("A"), 0, nullptr, true), nullptr);
}

TEST_F(StaticLightTableTest, an_edited_drawing_gets_a_new_thumbnail_at_the_next_check_and_a_colour_change_remakes_all)
{
    Select(walk, 0, 2);
    ASSERT_TRUE(strip->OnAddDopeSheetSelection());
    DS_StaticLightTableElement* a = table.Find(KeyOf(walk, 0));
    DS_StaticLightTableElement* b = table.Find(KeyOf(walk, 2));
    ASSERT_TRUE(a && b);
    // Thumbnails are compared by address: a remade one is a different object. The old pointers are
    // only compared, never followed, once a remake may have happened.
    const CThumbnail* aBefore = a->GetThumbnail();
    const CThumbnail* bBefore = b->GetThumbnail();
    // Called directly, so the test need not wait for the interval to pass.
    strip->OnTimer();
    EXPECT_EQ(a->GetThumbnail(), aBefore) << "nothing changed";
    GR_DrawingObj* drawing = walk->GetDrawing(0u)->GetDrawingObj();
    ASSERT_NE(drawing, nullptr);
    // Marks the drawing as edited without changing its strokes. The next check then remakes A's
    // thumbnail and leaves the element holding the drawing's current stamp.
    drawing->UpdateModificationFlags();
    strip->OnTimer();
    EXPECT_NE(a->GetThumbnail(), aBefore) << "the edited drawing";
    EXPECT_EQ(a->GetStamp(), drawing->GetModificationStamp());
    EXPECT_EQ(b->GetThumbnail(), bBefore) << "the other one";

    // Taken afresh because A already differs from aBefore; comparing with that one would pass even
    // if the colour change did nothing. B has not been remade yet, so bBefore still serves.
    const CThumbnail* aNow = a->GetThumbnail();
    // No OnTimer call follows: the colour notification itself remakes the thumbnails, without
    // waiting for a check.
    CM_GlobalColorEditorObservable.UpdateAllObserver(nullptr, CM_ColorUpdateData{CM_ColorId_t(7)});
    EXPECT_NE(a->GetThumbnail(), aNow);
    EXPECT_NE(b->GetThumbnail(), bBefore);
}

TEST_F(StaticLightTableTest, the_strip_commands_act_on_the_item_a_menu_opened_on)
{
    Select(walk, 0, 2);
    ASSERT_TRUE(strip->OnAddDopeSheetSelection());
    strip->AddDrawing(KeyOf(run, 0));
    auto visible = [this] {
        int shown = 0;
        for (const DS_StaticLightTableElement* element : table.GetElements())
            shown += element->IsVisible();
        return shown;
    };
    // Index -1 stands for a menu opened on no item. Commands on a single element must then leave
    // all three pins alone.
    strip->SetCurrentIndex(-1);
    strip->OnShowHideElement();
    strip->OnHideAllOthers();
    strip->OnRemove();
    EXPECT_EQ(visible(), 3) << "no item: the element commands do nothing";
    EXPECT_EQ(strip->count(), 3);

    // Row 1 is Walk-B. The index stays there through the show and overlay commands, so the later
    // OnRemove takes out Walk-B and leaves Walk-A and Run-R.
    strip->SetCurrentIndex(1);
    strip->OnHideAllOthers();
    EXPECT_EQ(visible(), 1);
    EXPECT_TRUE(strip->ItemAt(1)->GetElement()->IsVisible());
    strip->OnShowAll();
    EXPECT_EQ(visible(), 3);
    strip->OnOverLayAll();
    for (const DS_StaticLightTableElement* element : table.GetElements())
        EXPECT_EQ(element->GetOverlay(), 1u);
    strip->OnRemove();
    EXPECT_EQ(Names(), (std::vector<QString>{"Walk-A", "Run-R"}));
    EXPECT_EQ(table.Find(KeyOf(walk, 2)), nullptr);
    // The check has been running since the selection was pinned, so this also shows that emptying
    // the strip stops it.
    strip->OnRemoveAll();
    EXPECT_EQ(strip->count(), 0);
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_FALSE(strip->GetCheckTimer()->isActive()) << "an empty strip checks nothing";
}

TEST_F(StaticLightTableTest, removing_a_pinned_drawings_level_removes_it_and_its_item)
{
    Select(walk, 0, 2);
    ASSERT_TRUE(strip->OnAddDopeSheetSelection());
    strip->AddDrawing(KeyOf(run, 0));
    AS_CellIterator cells = AS_GlobalCellIteratorObservable::GetInstance();
    DC_RemoveLevelCommand remove(project.get(), true, scene->GetId(), {walk->GetLevelId()}, cells);
    ASSERT_TRUE(project->GetUndoRedoManager()->ExecuteBorrowed(remove, UT_String("Delete Element")));
    // The strip is never called here; it learns of the removal from the scene. Both of Walk's pins
    // go with their rows, and Run's stays.
    EXPECT_EQ(Names(), (std::vector<QString>{"Run-R"}));
    EXPECT_EQ(table.GetElements().size(), 1u);
}

TEST_F(StaticLightTableTest, a_new_project_unpins_everything)
{
    strip->AddDrawing(KeyOf(run, 0));
    // This local project dies at the end of the test body, before TearDown destroys the strip, so
    // the strip must be moved off it first.
    auto other = SceneTests::BuildProject("scene Main\nvector Walk: A\n");
    strip->SetAnimationSet(nullptr);
    strip->SetAnimationSet(other.get());
    EXPECT_EQ(strip->count(), 0);
    EXPECT_TRUE(table.IsEmpty());
    strip->SetAnimationSet(project.get()); // before the other project goes
}

TEST_F(StaticLightTableTest, reordering_the_strip_changes_neither_what_is_drawn_nor_its_order)
{
    Select(walk, 0, 2);
    ASSERT_TRUE(strip->OnAddDopeSheetSelection());
    // A copy, so the later comparison is against the order before the move.
    const std::vector<DS_StaticLightTableElement*> before = table.GetElements();
    // In Qt, takeItem hands the item to the caller without deleting it, and addItem gives it back
    // to the list, at the end.
    QListWidgetItem* first = strip->takeItem(0);
    strip->addItem(first);
    EXPECT_EQ(Names(), (std::vector<QString>{"Walk-B", "Walk-A"}));
    EXPECT_EQ(table.GetElements(), before);
}

TEST_F(StaticLightTableTest, clicks_toggle_visibility_in_the_left_zone_and_overlay_in_the_right_one)
{
    strip->AddDrawing(KeyOf(run, 0));
    DS_SLTListBoxItem* item = strip->ItemAt(0);
    DS_StaticLightTableElement* element = item->GetElement();
    // Each case holds the state expected after its click, and state carries over from one case to
    // the next, so their order matters. Starting visible and under, the element is hidden, shown,
    // put over, put under, then left alone twice. The zones meet between x 34 and 35 and end at y
    // 24.
    struct Case
    {
        const char* name;
        QPoint at;
        bool visible;
        unsigned overlay;
    } cases[] = {
        {"the top-left corner", {0, 0}, false, 0},
        {"the visibility zone's far corner", {34, 24}, true, 0},
        {"the overlay zone's near corner", {35, 0}, true, 1},
        {"the overlay zone's far corner", {69, 24}, true, 0},
        {"below the zones", {10, 25}, true, 0},
        {"the thumbnail", {35, 60}, true, 0},
    };
    for (const Case& c : cases) {
        strip->OnClicked(item, c.at);
        EXPECT_EQ(element->IsVisible(), c.visible) << c.name;
        EXPECT_EQ(element->GetOverlay(), c.overlay) << c.name;
    }
}

TEST_F(StaticLightTableTest, an_item_paints_its_box_its_side_picture_its_thumbnail_and_its_name)
{
    // Leaves room for the whole 70 by 112 item, which is grabbed from the viewport below.
    strip->resize(300, 130);
    strip->AddDrawing(KeyOf(run, 0));
    DS_StaticLightTableElement* element = strip->ItemAt(0)->GetElement();
    const QRect box = DS_SLTListBoxItemDelegate::CheckBoxRect();
    const QSize hint = UI_QuorvaneStyle::CheckBoxSizeHint();
    // The box is centred on (17, 12), the middle of the 35 by 25 visibility zone. With integer
    // halves, a 13 by 13 hint would put its corner at (11, 6).
    EXPECT_EQ(box.topLeft(), QPoint(17 - hint.width() / 2, 12 - hint.height() / 2));
    EXPECT_EQ(strip->visualItemRect(strip->ItemAt(0)).size(), QSize(70, 112));

    // Grabs only the item's rectangle, so pixel (0, 0) is the item's own corner and the rectangles
    // below are relative to it. One fixed format keeps pixels comparable between images.
    auto shown = [this] {
        strip->show();
        const QRect item = strip->visualItemRect(strip->ItemAt(0));
        return strip->viewport()->grab(item).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    const QImage under = shown();
    element->SetOverlay(1);
    const QImage over = shown();
    // Counts differing pixels. The bounds are inclusive because QRect's right() and bottom() are
    // the last column and row inside it.
    auto differs = [](const QImage& a, const QImage& b, const QRect& in) {
        int count = 0;
        for (int y = in.top(); y <= in.bottom(); ++y)
            for (int x = in.left(); x <= in.right(); ++x)
                count += a.pixel(x, y) != b.pixel(x, y);
        return count;
    };
    // The overlay zone less a one-pixel border: x 36 to 68 and y 1 to 23.
    const QRect side(QPoint(36, 1), QPoint(68, 23));
    EXPECT_GT(differs(under, over, side), 0) << "the over and under pictures";
    EXPECT_EQ(differs(under, over, QRect(QPoint(1, 26), QPoint(68, 110))), 0) << "nothing else changes";
    // Back under before hiding, so that the hidden image differs from the first in visibility
    // alone and the side picture can be expected to match.
    element->SetOverlay(0);
    element->SetVisible(false);
    const QImage hidden = shown();
    EXPECT_GT(differs(under, hidden, box), 0) << "the check box";
    EXPECT_EQ(differs(under, hidden, side), 0);

    // The thumbnail, centred in its frame, shows the drawing on the strip's base colour.
    const CThumbnail* thumbnail = element->GetThumbnail();
    // Worked through for a 64 by 61 thumbnail: the frame's centre is (34, 57), so the thumbnail's
    // corner lands at (3, 27), leaving two pixels at each side and one above and below.
    QRect at(QPoint(), thumbnail->size());
    at.moveCenter(QRect(QPoint(1, 26), QPoint(68, 88)).center());
    const QImage picture = thumbnail->toImage().convertToFormat(QImage::Format_ARGB32);
    // One pixel near the corner and one at the centre are compared, using the image taken while
    // the element was still visible.
    EXPECT_EQ(under.pixel(at.topLeft() + QPoint(5, 5)), picture.pixel(5, 5));
    EXPECT_EQ(under.pixel(at.center()), picture.pixel(at.center() - at.topLeft()));
}
