// The static light table as a user meets it: a cell of the exposure sheet
// sent to the light table shows in the drawing view, washed, under the
// current drawing; a click in its strip item's overlay zone puts it over;
// closing the project unpins it. Run again on X11, where the views draw with
// OpenGL.

#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Application/tests/Shell/ShellViewInput.h"
#include "GUI/ExposureSheet/CDopeSheetView.h"
#include "GUI/ExposureSheet/DS_DopeSheetGrid.h"
#include "GUI/ExposureSheet/DS_DopeSheetViewImpl.h"
#include "GUI/ExposureSheet/DS_SLTListBox.h"
#include "GUI/ExposureSheet/DS_StaticLightTableControl.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CGridControl.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "Service/Canvas/VS_RGBA.h"
#include "Service/Geometry/GR_Segment2d.h"
#include "Service/Geometry/GR_VisualColorTransform.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QTest>

#include <map>

#include <gtest/gtest.h>

namespace light_table_shell {

using shell_view::Shown;

// How many pixels have exactly that colour.
int CountOf(const QImage& image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += (image.pixel(x, y) | 0xff000000u) == (colour | 0xff000000u);
    return count;
}

// The most frequent colour other than the paper's.
QRgb InkOf(const QImage& image, QRgb paper)
{
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) | 0xff000000u) != (paper | 0xff000000u))
                ++counts[image.pixel(x, y) | 0xff000000u];
    QRgb best = paper;
    int most = 0;
    for (const auto& [colour, count] : counts)
        if (count > most) {
            best = colour;
            most = count;
        }
    return best;
}

class LightTableShellTest : public ShellStoryTest
{
protected:
    void SetUp() override
    {
        App()->OnFileNewIndirect();
        shell_view::ViewsOnOpenGL();
        ASSERT_NE(MakeFirstVectorLevelCurrent(), nullptr);
        view = App()->GetDrawingEnvironment()->GetCanvasView();
        ASSERT_NE(view, nullptr);
        canvas = view->GetCanvasWidget();
        // On X11 (Application_light_table_X11) the same steps check the
        // OpenGL views against the software renderer's colours.
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            ASSERT_TRUE(view->DrawsWithOpenGL());
        }
        if (canvas->width() < 64 || canvas->height() < 64)
            canvas->resize(320, 240);
        if (view->GetGridControl() && view->GetGridControl()->IsVisible()) {
            view->OnShowHideGrid();
            gridWasShown = true;
        }
        sheet = ShellDopeSheetView();
        ASSERT_NE(sheet, nullptr);
        strip = sheet->GetLogic()->GetStaticLightTableList();
        ASSERT_NE(strip, nullptr);
        table = CDrawingView::GetStaticLightTableControl();
        ASSERT_EQ(strip->GetLightTableCtrl(), table);
        // The onion skin and the auto light table would cover what lies under.
        onionWasOn = App()->IsOnionSkinOn();
        if (onionWasOn)
            App()->OnTurnOnOffOnion();
        autoLightTableWasOn = App()->AutoLightTableEnabled();
        if (autoLightTableWasOn)
            App()->OnAutoLightTable();
    }
    void TearDown() override
    {
        if (gridWasShown && view)
            view->OnShowHideGrid();
        if (onionWasOn != App()->IsOnionSkinOn())
            App()->OnTurnOnOffOnion();
        if (autoLightTableWasOn != App()->AutoLightTableEnabled())
            App()->OnAutoLightTable();
        PR_Preferences::GetInstance()->enableSLTShade = true;
        ShellStoryTest::TearDown();
    }
    // A thick square about the centre at the current cell.
    void DrawSquareHere()
    {
        GR_VectorDrawingObj* vector = CurrentVectorDrawing();
        ASSERT_NE(vector, nullptr);
        const float half = 1000.0f;
        const GR_Point2d corners[] = {GR_Point2d(-half, -half), GR_Point2d(half, -half), GR_Point2d(half, half),
                                      GR_Point2d(-half, half)};
        std::vector<GR_Segment2d> sides;
        for (int i = 0; i < 4; ++i)
            sides.emplace_back(corners[i], corners[(i + 1) % 4]);
        ASSERT_TRUE(AddStrokeLayer(*view->GetGrOps(), vector, sides, 80.0f));
    }
    void GoToFrame(int frame) const
    {
        AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
        cells.SetCurrentPos(frame, cells.GetCurrentPos().visIdx);
        cells.SetSelectionToCurrentPos();
        cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    }
    void Trigger(const char* id) const
    {
        GUT_Action* action = App()->GetAccelerators().GetAction(QString::fromLatin1(id));
        ASSERT_NE(action, nullptr) << id;
        action->GetQAction()->trigger();
    }

    CCanvasView* view = nullptr;
    QWidget* canvas = nullptr;
    CDopeSheetView* sheet = nullptr;
    DS_SLTListBox* strip = nullptr;
    DS_StaticLightTableControl* table = nullptr;
    bool gridWasShown = false;
    bool onionWasOn = false;
    bool autoLightTableWasOn = false;
};

} // namespace light_table_shell
using namespace light_table_shell;

TEST_F(LightTableShellTest, a_sent_cell_shows_washed_under_the_current_drawing_and_over_it_after_a_click)
{
    const QRgb paper = Shown(canvas).pixel(2, 2);
    GoToFrame(0);
    DrawSquareHere();
    const QImage alone = Shown(canvas);
    const QRgb ink = InkOf(alone, paper);
    ASSERT_NE(ink, paper);
    const int inked = CountOf(alone, ink);
    const VS_RGBA washedRgba = GR_GraphicOpsWashColorTransform(0.7f).ApplyColorTransform(
        VS_RGBA(qRed(ink), qGreen(ink), qBlue(ink), 255));
    const QRgb washed = qRgb(washedRgba.r, washedRgba.g, washedRgba.b);
    ASSERT_NE(washed, ink);

    Trigger("sendSelectionToSLT");
    ASSERT_EQ(strip->count(), 1);
    ASSERT_EQ(table->GetElements().size(), 1u);

    // At frame 1, with no drawing of its own, the pinned square shows washed.
    GoToFrame(1);
    const QImage pinnedOnly = Shown(canvas);
    EXPECT_EQ(CountOf(pinnedOnly, ink), 0);
    EXPECT_GT(CountOf(pinnedOnly, washed), inked / 2);

    // Its shade off, it keeps its true colours.
    PR_Preferences::GetInstance()->enableSLTShade = false;
    EXPECT_GT(CountOf(Shown(canvas), ink), inked / 2);
    PR_Preferences::GetInstance()->enableSLTShade = true;

    // The same square drawn at frame 1 covers the pinned one, which lies under.
    DrawSquareHere();
    const QImage under = Shown(canvas);
    EXPECT_GT(CountOf(under, ink), inked / 2);
    EXPECT_LT(CountOf(under, washed), inked / 10);

    // A click in the item's overlay zone puts it over.
    Trigger("toggleSLT");
    strip->show();
    QApplication::processEvents();
    const QRect item = strip->visualItemRect(strip->ItemAt(0));
    QTest::mouseClick(strip->viewport(), Qt::LeftButton, Qt::NoModifier, item.topLeft() + QPoint(50, 10));
    EXPECT_EQ(table->GetElements().front()->GetOverlay(), 1u);
    const QImage over = Shown(canvas);
    EXPECT_GT(CountOf(over, washed), inked / 2);
    EXPECT_LT(CountOf(over, ink), inked / 10);
    Trigger("toggleSLT");
}

TEST_F(LightTableShellTest, closing_the_project_unpins_its_drawings_and_a_new_one_starts_with_none)
{
    GoToFrame(0);
    DrawSquareHere();
    Trigger("sendSelectionToSLT");
    ASSERT_FALSE(table->IsEmpty());
    {
        ShellBoxes discard;
        App()->CloseWorkingDoc(false);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(table->IsEmpty());
    App()->OnFileNewIndirect();
    EXPECT_TRUE(table->IsEmpty());
    // The new project's views draw with nothing pinned.
    view = App()->GetDrawingEnvironment()->GetCanvasView();
    ASSERT_NE(view, nullptr);
    Shown(view->GetCanvasWidget());
    gridWasShown = false;
}
