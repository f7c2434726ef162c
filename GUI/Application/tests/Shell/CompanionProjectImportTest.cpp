// A companion app's project imported into a vector element from the
// exposure sheet: each drawing position becomes a drawing in consecutive
// cells from the current one, as one undo step; a damaged file says so and
// changes nothing.

#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Application/CVN_Window.h"
#include "GUI/ExposureSheet/CDopeSheetView.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "GUI/Windows/QUI_LayoutManagerInterface.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <gtest/gtest.h>

namespace {

QString Fixture(const char* name)
{
    return QString::fromUtf8(CVN_SOURCE_ROOT) + "/GUI/TabletProjects/Archive/tests/data/" + QString::fromLatin1(name);
}

// The surface and context are locals, so both are gone again when the answer is returned. The
// context is declared last and so destroyed first, while the surface it is current on still
// exists.
bool CanRenderOffscreen()
{
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    return context.create() && surface.isValid() && context.makeCurrent(&surface);
}

// Each test imports into a fresh vector element whose second row, frame 1, is current, with an
// empty undo list. The frames in the tests are zero-based, so an import of three positions must
// land in 1, 2 and 3, with 0 and 4 left as empty neighbours to check against.
class CompanionProjectImportShellTest : public ShellProjectTest
{
protected:
    void SetUp() override
    {
        ShellProjectTest::SetUp();
        // A failed assertion in the base set-up leaves just that function, so it is asked for here
        // before the set is used.
        if (HasFatalFailure())
            return;
        ShowMainWindowWithSheet();
        scene = set->GetCurrentDopeSheet();
        ASSERT_NE(scene, nullptr);
        undo = set->GetUndoRedoManager();
        Trigger("addVectorElement");
        AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
        level = dynamic_cast<AS_DrawingLevelObj*>(global.GetCurrentLevelPtr());
        ASSERT_NE(level, nullptr);
        ASSERT_EQ(level->GetLevelType(), eVectorDrawingLevel);
        // One cell selected: the second row of the new element.
        global.SetCurrentPos(1, global.GetCurrentLevelIdx(AS_COVisIdx::eGroup1));
        global.SetSelectionToCurrentPos();
        // The position and the selection were set on the iterator directly. The observers are told
        // afterwards, so that the commands and panels see the new selection before a test triggers
        // anything.
        global.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
        // Whatever the set-up recorded is dropped. A count of 1 in the tests is then the import
        // alone, and one undo cannot reach back to the adding of the element.
        undo->ClearAll();
    }
    void TearDown() override
    {
        // The script is static and outlives the fixture, so it is taken out here. Left in place,
        // it would answer the file dialogs of later tests with this test's path.
        GUT_FileDialog::SetDialogScript(nullptr);
        ShellProjectTest::TearDown();
    }
    static void Choose(const QString& path)
    {
        // The path is captured by value because the dialog asks for it after this function has
        // returned.
        GUT_FileDialog::SetDialogScript(
            [path](const GUT_FileDialog::DialogRequest&) { return std::vector<UT_String>{UT_String(path)}; });
    }
    bool Drawn(int frame) const { return level->GetDrawing(unsigned(frame)) != nullptr; }
    // A vector drawing whose layers hold the picture.
    bool Painted(int frame) const
    {
        // A cell can exist without a picture in it, so this asks more than Drawn does: a vector
        // drawing in which at least one layer holds a stroke. An empty cell or another kind of
        // drawing counts as not painted.
        AS_DopeSheetDrawingObj* cell = level->GetDrawing(unsigned(frame));
        auto* drawing = cell ? dynamic_cast<GR_VectorDrawingObj*>(cell->GetDrawingObj()) : nullptr;
        if (!drawing)
            return false;
        for (GR_LayerNode* node = drawing->GetBottomLayerNode(); node; node = node->GetNextLayerNode())
            if (GR_Layer* layer = node->GetLayer(); layer && layer->GetStrokeCount() > 0)
                return true;
        return false;
    }

    CDopeSheetObj* scene = nullptr;
    UT_UndoRedoManager* undo = nullptr;
    AS_DrawingLevelObj* level = nullptr;
};

TEST_F(CompanionProjectImportShellTest, a_wendrel_project_fills_consecutive_cells_in_one_undo_step)
{
    if (!CanRenderOffscreen())
        GTEST_SKIP() << "needs an OpenGL context (runs under Xvfb)";
    ASSERT_TRUE(Enabled("importProjectFromWendrelDraw"));
    Choose(Fixture("wendrel-three.wdk"));
    ShellBoxes boxes;
    Trigger("importProjectFromWendrelDraw");
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(Drawn(0)) << "the cells start at the current one";
    EXPECT_TRUE(Painted(1));
    EXPECT_TRUE(Painted(2));
    EXPECT_TRUE(Painted(3));
    EXPECT_FALSE(Drawn(4));
    EXPECT_EQ(undo->GetUndoCount(), 1u);
    UndoOrRedo("editUndo");
    // The loop takes in the neighbours 0 and 4 as well, so the undo must leave the whole range
    // empty, not just the three imported cells.
    for (int frame = 0; frame < 5; ++frame)
        EXPECT_FALSE(Drawn(frame)) << frame;
}

TEST_F(CompanionProjectImportShellTest, a_tablet_project_fills_one_cell_per_position)
{
    if (!CanRenderOffscreen())
        GTEST_SKIP() << "needs an OpenGL context (runs under Xvfb)";
    Choose(Fixture("three-positions.hwpi"));
    ShellBoxes boxes;
    Trigger("importProjectFromWendrelDraw");
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(Painted(1) && Painted(2) && Painted(3));
    EXPECT_FALSE(Drawn(4));
    EXPECT_EQ(undo->GetUndoCount(), 1u);
    UndoOrRedo("editUndo");
    EXPECT_FALSE(Drawn(1) || Drawn(2) || Drawn(3));
}

TEST_F(CompanionProjectImportShellTest, a_damaged_project_shows_one_message_and_leaves_the_scene_as_it_was)
{
    // The files run one after another on the same scene, so each also depends on the one before
    // having left no cell and no undo step behind.
    for (const char* name : {"truncated.wdk", "record-loop.hwpi", "not-an-archive.hwpi"}) {
        SCOPED_TRACE(name);
        Choose(Fixture(name));
        ShellBoxes boxes;
        Trigger("importProjectFromWendrelDraw");
        // This is an assertion because the next line reads the first message. The boxes are made
        // anew for each file, so the count is of that file's messages alone.
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_TRUE(boxes.shown[0].text.ToQString().contains("could not be read"));
        EXPECT_EQ(undo->GetUndoCount(), 0u);
        for (int frame = 0; frame < 4; ++frame)
            EXPECT_FALSE(Drawn(frame)) << frame;
    }
}

} // namespace
