// Cells copied from one kind of element and pasted into another through
// Edit > Copy and Edit > Paste, in the exposure sheet and in the Timeline,
// as an animator does it. Each paste either changes the scene in one undo
// step or says, in a box, that it is not allowed there; none does nothing
// in silence.

#include "GUI/Application/tests/Shell/ShellInk.h"
#include "GUI/Application/tests/Shell/ShellTestApplication.h"
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Application/tests/Shell/ShellTimeline.h"
#include "GUI/Application/tests/Shell/ShellViewInput.h"
#include "GUI/Application/CVN_Window.h"
#include "GUI/ExposureSheet/CDopeSheetView.h"
#include "GUI/ExposureSheet/DS_DopeSheetGrid.h"
#include "GUI/Timeline/TL_LumwickLayerList.h"
#include "GUI/Timeline/TL_LumwickTimeline.h"
#include "GUI/TimelineControls/TL_TracksView.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "GUI/Windows/GUT_AdvancedProgress.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "GUI/Windows/QUI_LayoutManagerInterface.h"
#include "GUI/Windows/Commands/GUT_NullTarget.h"
#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/Commands/DC_SoundCommands.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/GR_BitmapDrawingObj.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DopeSheetSoundCell.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "TestSupport/CvnOutsideImages.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <QApplication>
#include <QDockWidget>
#include <QFocusEvent>
#include <QMainWindow>
#include <QProcess>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

int PastedStrokes(const GR_VectorDrawingObj* drawing)
{
    int strokes = 0;
    for (const GR_LayerNode* node = drawing ? drawing->GetBottomLayerNode() : nullptr; node;
         node = node->GetNextLayerNode())
        if (const GR_Layer* layer = node->GetLayer())
            strokes += int(layer->GetStrokeCount());
    return strokes;
}

// What a paste did: the texts of the boxes it showed and the steps it added.
struct PasteOutcome
{
    std::vector<std::string> boxes;
    unsigned steps = 0;
};

// The project the table cases start from: two drawing elements, two
// picture elements, two sound elements (the first with a clip from frame
// 0); the tables add a second scene with a drawing element.
constexpr const char* kKindsProject = "vector Walk: A A B C _ _\n"
                                      "vector Spare: _ _ _ _ _ _\n"
                                      "image Back: P P Q\n"
                                      "image Sky: _ _ _\n"
                                      "sound Voice:\n"
                                      "sound Echo:\n";

class PasteBetweenElementsTest : public ShellProjectTest
{
protected:
    void SetUp() override
    {
        ShellProjectTest::SetUp();
        if (HasFatalFailure())
            return;
        GUT_AdvancedProgress::SetClosingDelay(0);
        scene = set->GetCurrentDopeSheet();
        ASSERT_NE(scene, nullptr);
        undo = set->GetUndoRedoManager();
        ShowMainWindowWithSheet();
        ASSERT_NE(ShellDopeSheetView(), nullptr);
        grid = ShellDopeSheetView()->GetGrid();
        ASSERT_NE(grid, nullptr);
        undo->ClearAll();
    }
    void Refresh(CDopeSheetObj& which) const
    {
        which.GetSPCompositionOrder()->UpdateVisibleLevels();
        set->GetDopeSheetNotifProxy()->NotifyCompositionOrder(nullptr, AS_DopeSheetUpdateData::eCompositionOrderChanged,
                                                              which);
        QCoreApplication::processEvents();
    }
    int ColumnOf(const char* level) const
    {
        AS_DopeSheetLevelObj* found = SceneTests::LevelNamed(*scene, level);
        return found ? scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup3, found->GetLevelId()).index
                     : -1;
    }
    // A drawing element's cells ("A A _"), or a sound element's clips ("0-5").
    std::string Cells(const char* level) const
    {
        if (const auto* sound = dynamic_cast<const AS_SoundLevel*>(SceneTests::LevelNamed(*scene, level))) {
            std::string clips;
            for (const AS_DopeSheetSoundCell& clip : sound->GetCells())
                clips += (clips.empty() ? "" : " ") + std::to_string(clip.GetStartFrame()) + "-" +
                         std::to_string(clip.GetStopFrame());
            return clips;
        }
        const AS_DrawingLevelObj* found = SceneTests::DrawingLevelNamed(*scene, level);
        return found ? SceneTests::CellsOf(*found) : std::string("(none)");
    }
    // A click on the first cell and a shift click on the last, as a user
    // selects; the sheet then holds the focus the Edit commands go to.
    bool SelectSheetCells(int first, int last, int column)
    {
        if (column < 0)
            return false;
        grid->ensureCellVisible(first, column);
        auto at = [&](int frame) {
            return grid->cellGeometry(frame, column).center() - QPoint(grid->contentsX(), grid->contentsY());
        };
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at(first));
        if (last != first)
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, at(last));
        QApplication::setActiveWindow(grid->window());
        grid->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        const QWidget* focus = QApplication::focusWidget();
        CDopeSheetView* view = ShellDopeSheetView();
        return focus && (focus == view || view->isAncestorOf(focus));
    }
    // Edit > Paste as the menu gives it.
    PasteOutcome PasteFromTheMenu()
    {
        ShellBoxes shown;
        const unsigned before = undo->GetUndoCount();
        Trigger("editPaste");
        QCoreApplication::processEvents();
        PasteOutcome outcome;
        for (const ShellBoxes::Box& box : shown.shown)
            outcome.boxes.push_back(box.text.utf8());
        outcome.steps = undo->GetUndoCount() - before;
        return outcome;
    }
    // A clip of half a second from frame 0 of the sound element.
    void PlaceVoiceClip()
    {
        auto* voice = dynamic_cast<AS_SoundLevel*>(SceneTests::LevelNamed(*scene, "Voice"));
        ASSERT_NE(voice, nullptr);
        const QString path = files.file(QStringLiteral("voice.wav"));
        ASSERT_TRUE(PLA_WriteWav(path.toStdString(), 22050, 1, std::vector<float>(11025, 0.25f)));
        AS_CellIterator at(AS_GlobalCellIteratorObservable::GetInstance());
        const AS_COVisIdx column =
            scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, voice->GetLevelId());
        at.SetCurrentPos(0, column);
        at.SetSelection(0, column, 0, column);
        std::unique_ptr<UT_Command> reverse(
            DC_ImportSoundFile(set, true, at, PL_FileSpec(UT_String(path)), scene->GetId(), voice->GetLevelId()));
        ASSERT_NE(reverse, nullptr);
    }

    // A picture made by ImageMagick (a wide block up on the left, a narrow
    // bar down on the right) copied from its image element and pasted into
    // a drawing element's cell: the cell gets a drawing of strokes, in one
    // step, and the Drawing View shows its ink where the picture has it.
    void PastePictureIntoDrawing()
    {
        const QString path = files.file(QStringLiteral("blocks.png"));
        ASSERT_EQ(QProcess::execute(QStringLiteral("convert"),
                                    {"-size", "200x150", "xc:white", "-fill", "black", "-draw", "rectangle 10,10 110,60",
                                     "-draw", "rectangle 150,70 180,140", path}),
                  0);
        const QImage picture(path);
        ASSERT_FALSE(picture.isNull());

        Trigger("addImageElement");
        auto* pictures =
            dynamic_cast<AS_DrawingLevelObj*>(AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelPtr());
        ASSERT_TRUE(pictures && pictures->GetLevelType() == eBitmapLevel);
        GUT_FileDialog::SetDialogScript(
            [&](const GUT_FileDialog::DialogRequest&) { return std::vector<UT_String>{UT_String(path)}; });
        Trigger("dopesheetImportImages");
        GUT_FileDialog::SetDialogScript(nullptr);
        ASSERT_NE(pictures->GetDrawing(0u), nullptr);
        ASSERT_NE(dynamic_cast<GR_BitmapDrawingObj*>(pictures->GetDrawing(0u)->GetDrawingObj()), nullptr);
        Trigger("addVectorElement");
        auto* drawings =
            dynamic_cast<AS_DrawingLevelObj*>(AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelPtr());
        ASSERT_TRUE(drawings && drawings->GetLevelType() == eVectorDrawingLevel);
        Refresh(*scene);
        undo->ClearAll();
        const std::string digest = SceneTests::Digest(*set);

        ASSERT_TRUE(PickCell(*pictures, 0));
        ASSERT_TRUE(Enabled("editCopy"));
        Trigger("editCopy");
        ASSERT_TRUE(PickCell(*drawings, 0));
        CCanvasView* view = App()->GetDrawingEnvironment()->GetCanvasView();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(InkMismatch(view->GetCanvasWidget()->grab().toImage(), picture), 1.0)
            << "the empty cell shows no ink in the Drawing View";
        ASSERT_TRUE(Enabled("editPaste"));
        const PasteOutcome pasted = PasteFromTheMenu();

        EXPECT_TRUE(pasted.boxes.empty()) << (pasted.boxes.empty() ? "" : pasted.boxes.front());
        EXPECT_EQ(pasted.steps, 1u);
        EXPECT_EQ(undo->GetUndoLabel(), UT_String("Paste"));
        AS_DopeSheetDrawingObj* cell = drawings->GetDrawing(0u);
        ASSERT_NE(cell, nullptr);
        const auto* made = dynamic_cast<GR_VectorDrawingObj*>(cell->GetDrawingObj());
        ASSERT_NE(made, nullptr) << "the cell holds a drawing of strokes, not the picture";
        EXPECT_GE(PastedStrokes(made), 1) << "with strokes, as the drop of the cell makes them";
        ASSERT_NE(dynamic_cast<GR_BitmapDrawingObj*>(pictures->GetDrawing(0u)->GetDrawingObj()), nullptr)
            << "the copied picture stays as it was";

        ASSERT_TRUE(PickCell(*drawings, 0));
        const QImage shown = view->GetCanvasWidget()->grab().toImage();
        const double mismatch = InkMismatch(shown, picture);
        EXPECT_LT(mismatch, 0.05);
        EXPECT_GT(InkMismatch(shown, picture.mirrored(true, false)), 2 * mismatch + 0.05) << "a mirrored picture differs";
        EXPECT_GT(InkMismatch(shown, picture.mirrored(false, true)), 2 * mismatch + 0.05) << "a flipped picture differs";

        UndoOrRedo("editUndo");
        EXPECT_EQ(SceneTests::Digest(*set), digest) << "one undo takes the paste back";
    }
    // The element's cells picked with the mouse, so that the Edit commands
    // reach them.
    virtual bool PickCells(const char* element, int first, int last)
    {
        return SelectSheetCells(first, last, ColumnOf(element));
    }
    bool PickCell(const AS_DopeSheetLevelObj& level, int frame)
    {
        return PickCells(level.GetLevelName().utf8().c_str(), frame, frame);
    }

    // The table's project, its sound clip placed, with a second scene.
    void AddKindsProject()
    {
        SceneTests::AddToProject(*set, kKindsProject);
        SceneTests::AddToProject(*set, "scene Second\nvector Far: _ _ _ _\n");
        set->SetCurrentDopeSheet(scene);
        Refresh(*scene);
        PlaceVoiceClip();
        Refresh(*scene);
    }
    struct PasteCase
    {
        const char* name;
        const char* from;
        int first, last;
        const char* to;
        const char* scene; // the target's scene, null for the first
        int at;
        const char* cells;   // the target's cells after the paste, null when refused
        bool cut = false;    // Edit > Cut rather than Copy
        bool offered = true; // whether Edit > Paste is enabled there
    };
    // Each case copied (or cut) and pasted through the Edit menu; a refusal
    // shows `refused` alone. Undo leaves the project as the case found it.
    void RunPastes(const std::vector<PasteCase>& cases, const std::string& refused)
    {
        for (const PasteCase& c : cases) {
            SCOPED_TRACE(c.name);
            set->SetCurrentDopeSheet(scene);
            Refresh(*scene);
            const std::string start = SceneTests::Digest(*set);
            ASSERT_TRUE(PickCells(c.from, c.first, c.last));
            const char* command = c.cut ? "editCut" : "editCopy";
            ASSERT_TRUE(Enabled(command));
            Trigger(command);
            if (c.cut) {
                EXPECT_EQ(Cells(c.from), "") << "the cut cells leave their element";
            }
            CDopeSheetObj* target = c.scene ? SceneTests::SceneNamed(*set, c.scene) : scene;
            ASSERT_NE(target, nullptr);
            set->SetCurrentDopeSheet(target);
            Refresh(*target);
            CDopeSheetObj* const home = scene;
            scene = target;
            const std::string digest = SceneTests::Digest(*set);
            ASSERT_TRUE(PickCells(c.to, c.at, c.at));
            ASSERT_EQ(Enabled("editPaste"), c.offered);
            const PasteOutcome outcome = PasteFromTheMenu();
            if (c.cells) {
                EXPECT_TRUE(outcome.boxes.empty()) << (outcome.boxes.empty() ? "" : outcome.boxes.front());
                EXPECT_EQ(outcome.steps, 1u);
                EXPECT_EQ(Cells(c.to), c.cells);
                UndoOrRedo("editUndo");
                EXPECT_EQ(SceneTests::Digest(*set), digest) << "undo takes the paste back";
            } else {
                if (c.offered) {
                    EXPECT_EQ(outcome.boxes, std::vector<std::string>{refused});
                }
                EXPECT_EQ(outcome.steps, 0u);
                EXPECT_EQ(SceneTests::Digest(*set), digest) << "the refused paste changed nothing";
            }
            set->SetCurrentDopeSheet(home);
            scene = home;
            if (c.cut) {
                UndoOrRedo("editUndo");
                EXPECT_EQ(SceneTests::Digest(*set), start) << "a second undo gives the cut cells back";
            }
        }
    }

    CDopeSheetObj* scene = nullptr;
    UT_UndoRedoManager* undo = nullptr;
    DS_DopeSheetGrid* grid = nullptr;
    CvnTestTemp files;
};

} // namespace

// The picture story in the sheet.
TEST_F(PasteBetweenElementsTest, a_picture_cell_pasted_into_a_drawing_element_becomes_strokes_that_draw_the_picture)
{
    if (!CvnOutside::HasImageMagick())
        GTEST_SKIP() << "needs ImageMagick to make the picture";
    PastePictureIntoDrawing();
}

// Each paste between element kinds through Edit > Paste in the sheet:
// taken, with its cells where they belong, in one step; or refused
// with the program's own words and the scene as it was.
TEST_F(PasteBetweenElementsTest, pastes_between_element_kinds_in_the_sheet_are_taken_or_refused_with_a_message)
{
    AddKindsProject();
    RunPastes(
        {
            {"drawing onto drawing", "Walk", 1, 3, "Spare", nullptr, 2, "_ _ A B C _"},
            {"picture onto picture", "Back", 0, 2, "Sky", nullptr, 0, "P P Q"},
            {"drawing onto a picture", "Walk", 0, 1, "Sky", nullptr, 0, nullptr},
            {"picture onto a drawing", "Back", 1, 2, "Spare", nullptr, 0, "P Q _ _ _ _"},
            {"sound onto a drawing", "Voice", 0, 3, "Spare", nullptr, 0, nullptr},
            {"drawing into another scene", "Walk", 0, 2, "Far", "Second", 1, "_ A A B"},
            {"drawing past the last frame", "Walk", 2, 3, "Spare", nullptr, 9, "_ _ _ _ _ _ _ _ _ B C"},
            {"sound cut onto sound", "Voice", 0, 6, "Echo", nullptr, 2, "2-8", true},
        },
        "Paste not allowed here.\n[E1172]");
}

namespace {

// The same pastes with the focus in the Timeline's tracks, whose cells are
// picked with the mouse.
class TimelinePasteKindsTest : public PasteBetweenElementsTest
{
protected:
    static constexpr int kRow = 19;

    void SetUp() override
    {
        PasteBetweenElementsTest::SetUp();
        if (HasFatalFailure())
            return;
        shell_timeline::Show(App(), [this](const char* id) { Trigger(id); });
        ASSERT_NE(Tracks(), nullptr);
        // Tall enough for every row of the table's project.
        QWidget* frame = shell_timeline::Frame();
        while (frame && !qobject_cast<QDockWidget*>(frame))
            frame = frame->parentWidget();
        if (auto* dock = qobject_cast<QDockWidget*>(frame))
            if (auto* window = qobject_cast<QMainWindow*>(dock->parentWidget()))
                window->resizeDocks({dock}, {500}, Qt::Vertical);
        Settle();
    }
    TL_LumwickLayerList& List() const { return *App()->Timeline()->GetLayerList(); }
    QWidget* Tracks() const { return shell_timeline::Pane(App()->Timeline()->GetTracksView()); }
    static void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    void FocusTracks()
    {
        QApplication::setActiveWindow(Tracks()->window());
        Tracks()->setFocus(Qt::OtherFocusReason);
        Settle();
        if (FocusSniffer::GetFocusWidget() != Tracks()) {
            QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
            QCoreApplication::sendEvent(Tracks(), &in);
        }
    }
    int Row(const char* name) const
    {
        AS_DopeSheetLevelObj* level = SceneTests::LevelNamed(*scene, name);
        AS_CompositionOrder* order = scene->GetSPCompositionOrder();
        const std::vector<int>& rows = List().GetVisibleLayers();
        for (std::size_t v = 0; level && v < rows.size(); ++v)
            if (order->GetLevelPtr(unsigned(rows[v])) == level)
                return int(v);
        return -1;
    }
    QPoint TrackCell(int row, int frame) const
    {
        const int cw = App()->Timeline()->GetTracksView().GetRuler().GetCellWidth();
        return {frame * cw + cw / 2, TL_TracksView::kRulerHeight + row * kRow + 9};
    }
    // A press on the first cell, a drag to the last, a release there; on a
    // selected row Option picks cells rather than the bar.
    bool PickCells(const char* name, int first, int last) override
    {
        List().Update(true);
        Settle();
        const int row = Row(name);
        if (row < 0)
            return false;
        FocusTracks();
        const Qt::KeyboardModifiers keys =
            List().GetSelection().IsLayerIncluded(row) ? Qt::AltModifier : Qt::NoModifier;
        shell_view::Mouse(Tracks(), QEvent::MouseButtonPress, TrackCell(row, first), Qt::LeftButton, keys);
        shell_view::Mouse(Tracks(), QEvent::MouseMove, TrackCell(row, last), Qt::LeftButton, keys);
        shell_view::Mouse(Tracks(), QEvent::MouseButtonRelease, TrackCell(row, last), Qt::NoButton, keys);
        Settle();
        return FocusSniffer::GetFocusWidget() == Tracks();
    }
};

} // namespace

// The picture story with the focus in the Timeline's tracks.
TEST_F(TimelinePasteKindsTest, a_picture_cell_pasted_into_a_drawing_layer_becomes_strokes_that_draw_the_picture)
{
    if (!CvnOutside::HasImageMagick())
        GTEST_SKIP() << "needs ImageMagick to make the picture";
    PastePictureIntoDrawing();
}

// Each paste between element kinds through Edit > Paste with the focus in
// the Timeline's tracks; a locked element offers no paste at all.
TEST_F(TimelinePasteKindsTest, pastes_between_element_kinds_in_the_timeline_are_taken_or_refused_with_a_message)
{
    AddKindsProject();
    SceneTests::AddToProject(*set, "vector Locked: _ _ _\n");
    SceneTests::LevelNamed(*scene, "Locked")->SetScenePlanningLock(true);
    Refresh(*scene);
    RunPastes(
        {
            {"drawing onto drawing", "Walk", 1, 3, "Spare", nullptr, 2, "_ _ A B C _"},
            {"picture onto picture", "Back", 0, 2, "Sky", nullptr, 0, "P P Q"},
            {"picture onto a drawing", "Back", 1, 2, "Spare", nullptr, 0, "P Q _ _ _ _"},
            {"drawing onto a picture", "Walk", 0, 1, "Sky", nullptr, 0, nullptr},
            {"sound onto a drawing", "Voice", 0, 3, "Spare", nullptr, 0, nullptr},
            {"drawing into another scene", "Walk", 0, 2, "Far", "Second", 1, "_ A A B"},
            {"drawing past the last frame", "Walk", 2, 3, "Spare", nullptr, 9, "_ _ _ _ _ _ _ _ _ B C"},
            {"sound cut onto sound", "Voice", 0, 6, "Echo", nullptr, 2, "2-8", true},
            {"drawing into a locked element", "Walk", 0, 1, "Locked", nullptr, 0, nullptr, false, false},
        },
        "Paste not allowed here.\n[E1173]");
}
