// The canvas views as the user sees them: the drawing view paints the open
// project's current drawing through the software renderer.
#include "GUI/Application/tests/Shell/ShellTestApplication.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "Service/Color/CM_ColorId_t.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"

#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

namespace canvas_views_shell {

ShellTestApplication* ViewsApp()
{
    return ShellTestApplication::Get();
}

// What the widget shows now, painted afresh.
QImage Shown(QWidget* widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

int PixelsOtherThan(QImage const& image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) | 0xff000000u) != (colour | 0xff000000u))
                ++count;
    return count;
}

class CanvasViewsShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ViewsApp()->OnFileNewIndirect();
        AS_GlobalCellIteratorObservable& iterator = AS_GlobalCellIteratorObservable::GetInstance();
        for (int index = 0; index < 8; ++index) {
            AS_DopeSheetLevelObj* level = iterator.GetCurrentLevelPtr();
            if (level && level->GetLevelType() == eVectorDrawingLevel)
                break;
            iterator.SetCurrentPos(0, AS_COVisIdx(AS_COVisIdx::eGroup1, index));
        }
        iterator.UpdateAllObserver(nullptr,
                                   AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
        ASSERT_NE(iterator.GetCurrentLevelPtr(), nullptr);
        ASSERT_EQ(iterator.GetCurrentLevelPtr()->GetLevelType(), eVectorDrawingLevel);
        view = ViewsApp()->GetDrawingEnvironment()->GetCanvasView();
        ASSERT_NE(view, nullptr);
        canvas = view->GetCanvasWidget();
        if (canvas->width() < 64 || canvas->height() < 64)
            canvas->resize(320, 240);
    }
    void TearDown() override
    {
        ViewsApp()->CloseWorkingDoc(false);
        ViewsApp()->ResetQuit();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A thick closed square about the centre of the current drawing.
    void DrawSquare(float half, float thickness)
    {
        AS_GlobalCellIteratorObservable& iterator = AS_GlobalCellIteratorObservable::GetInstance();
        AS_DopeSheetDrawingObj* cell = iterator.GetDrawing();
        if (!cell)
            cell = iterator.CreateDrawing(nullptr);
        ASSERT_NE(cell, nullptr);
        if (!cell->GetDrawingObj())
            cell->CreateDrawing();
        auto* vector = dynamic_cast<GR_VectorDrawingObj*>(cell->GetDrawingObj());
        ASSERT_NE(vector, nullptr);
        auto* stroke = new GR_StrokeData;
        const GR_Point2d corners[] = {GR_Point2d(-half, -half), GR_Point2d(half, -half), GR_Point2d(half, half),
                                      GR_Point2d(-half, half)};
        for (int i = 0; i < 4; ++i)
            stroke->Append(GR_Segment2d(corners[i], corners[(i + 1) % 4]));
        stroke->SetLineStyle(GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(7), thickness, true));
        std::vector<GR_StrokeData*> strokes{stroke};
        GR_DrawingAccess access(view->GetGrOps());
        access.SetCurrentDrawing(vector);
        ASSERT_NE(access.CreateLayerAbove(strokes, GR_Layer::eOrdinary, nullptr), nullptr);
    }
    ShellBoxes boxes;
    CCanvasView* view = nullptr;
    QWidget* canvas = nullptr;
};

} // namespace canvas_views_shell
using namespace canvas_views_shell;

TEST_F(CanvasViewsShellTest, the_drawing_view_shows_the_strokes_of_the_current_drawing)
{
    const QImage before = Shown(canvas);
    ASSERT_FALSE(before.isNull());
    ASSERT_TRUE(view->HasPainted());
    const QRgb paper = before.pixel(2, 2);
    EXPECT_EQ(PixelsOtherThan(before, paper), 0) << "an empty drawing shows the bare page";

    DrawSquare(1000.0f, 60.0f);
    const QImage after = Shown(canvas);
    const int inked = PixelsOtherThan(after, paper);
    EXPECT_GT(inked, 0) << "the square's lines show";
    // In the palette's colour 7, the new project's red.
    int red = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (qRed(after.pixel(x, y)) > 200 && qGreen(after.pixel(x, y)) < 60 && qBlue(after.pixel(x, y)) < 60)
                ++red;
    EXPECT_GT(red, inked / 2);
    // A square about the centre leaves the middle of the view and its
    // corners bare.
    EXPECT_EQ(after.pixel(after.width() / 2, after.height() / 2) | 0xff000000u, paper | 0xff000000u);
    EXPECT_EQ(after.pixel(1, 1) | 0xff000000u, paper | 0xff000000u);
}
