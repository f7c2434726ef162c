// A column the user widened keeps its width through the edits that follow.

#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/ExposureSheet/CDopeSheetView.h"
#include "GUI/ExposureSheet/DS_DopeSheetGrid.h"
#include "GUI/Resources/PR_UserColorSettings.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <gtest/gtest.h>

namespace {

class ExposureColumnWidthsTest : public ShellProjectTest
{};

} // namespace

TEST_F(ExposureColumnWidthsTest, a_widened_column_keeps_its_width_through_an_exposure_edit)
{
    // The drawing is held for frames 0 to 2, which leaves frame 3 free for the edit below to fill.
    AS_DrawingLevelObj* level = ExposeFirstVectorDrawing(set, 3);
    if (!level)
        GTEST_SKIP() << "a new project has no vector level";
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    cells.SetSelectionToCurrentPos();
    DS_DopeSheetGrid* grid = ShellDopeSheetView()->GetGrid();
    ASSERT_NE(grid, nullptr);
    const int column = cells.GetCurrentPos().visIdx.index;
    PR_UserColorSettings* settings = PR_UserColorSettings::Of(set);
    ASSERT_NE(settings, nullptr);
    grid->setColumnWidth(column, 150);
    // Setting the width on the grid by column index must reach the settings, where it is kept by
    // level; the later checks rest on that link.
    ASSERT_EQ(settings->GetColumnWidth(*level), 150);
    Trigger("addExposure");
    // Frame 3 now shows the drawing of frame 0, so the hold really grew from three frames to four.
    // Without this, the width checks would also pass on a command that did nothing.
    ASSERT_EQ(level->GetCellDrawingId(3), level->GetCellDrawingId(0));
    EXPECT_EQ(settings->GetColumnWidth(*level), 150);
    EXPECT_EQ(grid->columnWidth(column), 150);
}
