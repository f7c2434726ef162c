#pragma once

// The open project of the shell tests: a fixture over a new project that
// closes unsaved after each test and reaches the shipped actions by id, and
// the current cell's level and drawing.

#include "GUI/Application/CVN_Window.h"
#include "GUI/Application/tests/Shell/ShellTestApplication.h"
#include "GUI/ExposureSheet/CDopeSheetView.h"
#include "GUI/Templates/QV_Frame.h"
#include "GUI/Views/CInteractivePlaybackControl.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/QUI_LayoutManagerInterface.h"
#include "Service/Color/CM_ColorId_t.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/GR_Segment2d.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"

#include <QApplication>
#include <QColor>
#include <QDockWidget>
#include <QImage>
#include <QMainWindow>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

// The exposure sheet's view of the main window.
inline CDopeSheetView* ShellDopeSheetView()
{
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* view = qobject_cast<CDopeSheetView*>(widget); view && view->objectName() == "DopeSheetView")
            return view;
    return nullptr;
}

// Makes a vector drawing level among the first columns the current cell's,
// at frame 0, and tells the views; that level, or null when there is none.
inline AS_DopeSheetLevelObj* MakeFirstVectorLevelCurrent()
{
    AS_GlobalCellIteratorObservable& iterator = AS_GlobalCellIteratorObservable::GetInstance();
    for (int index = 0; index < 8; ++index) {
        AS_DopeSheetLevelObj* level = iterator.GetCurrentLevelPtr();
        if (level && level->GetLevelType() == eVectorDrawingLevel)
            break;
        iterator.SetCurrentPos(0, AS_COVisIdx(AS_COVisIdx::eGroup1, index));
    }
    iterator.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    AS_DopeSheetLevelObj* level = iterator.GetCurrentLevelPtr();
    return level && level->GetLevelType() == eVectorDrawingLevel ? level : nullptr;
}

// How many pixels of the picture lie within `tolerance` of the colour in
// each channel.
inline int PixelsNear(const QImage& picture, QColor colour, int tolerance = 12)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            count += std::abs(c.red() - colour.red()) < tolerance && std::abs(c.green() - colour.green()) < tolerance &&
                     std::abs(c.blue() - colour.blue()) < tolerance;
        }
    return count;
}

// The vector drawing of the current cell, made there when the cell has none.
inline GR_VectorDrawingObj* CurrentVectorDrawing()
{
    AS_GlobalCellIteratorObservable& iterator = AS_GlobalCellIteratorObservable::GetInstance();
    AS_DopeSheetDrawingObj* cell = iterator.GetDrawing();
    if (!cell)
        cell = iterator.CreateDrawing(nullptr);
    if (!cell)
        return nullptr;
    if (!cell->GetDrawingObj())
        cell->CreateDrawing();
    return dynamic_cast<GR_VectorDrawingObj*>(cell->GetDrawingObj());
}

// Whether a vector drawing holds at least one stroke.
inline bool HasStrokes(GR_VectorDrawingObj const* drawing)
{
    if (!drawing)
        return false;
    for (GR_LayerNode const* node = drawing->GetBottomLayerNode(); node; node = node->GetNextLayerNode())
        if (GR_Layer const* layer = node->GetLayer(); layer && layer->GetStrokeCount() > 0)
            return true;
    return false;
}

// Adds, as a layer above the drawing's current one, a thick stroke along the
// segments in the colour; whether the layer was made.
inline bool AddStrokeLayer(CGraphicOps& ops, GR_VectorDrawingObj* drawing, std::vector<GR_Segment2d> const& segments,
                           float thickness, CM_ColorId_t colour = CM_ColorId_t(7))
{
    auto* stroke = new GR_StrokeData;
    for (GR_Segment2d const& segment : segments)
        stroke->Append(segment);
    stroke->SetLineStyle(GR_LineStyle(GR_LineStyle::eThick, colour, thickness, true));
    std::vector<GR_StrokeData*> strokes{stroke};
    GR_DrawingAccess access(&ops);
    access.SetCurrentDrawing(drawing);
    return access.CreateLayerAbove(strokes, GR_Layer::eOrdinary, nullptr) != nullptr;
}

// The Library window's panel of a project (the one with the tree), made
// once the user reaches it, showing the project's library.
inline QV_Frame* ProjectLibraryPanel(CAnimationSetObj* set)
{
    ShellTestApplication::Get()->GetTemplateBrowserPtr();
    QV_Frame* frame = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* found = qobject_cast<QV_Frame*>(w); found && found->GetAnimationSet() == set && found->GetTree())
            frame = found;
    if (frame)
        frame->ShowProjectLibrary();
    return frame;
}

// Every story ends alike: its project closes unsaved, a quit it asked for
// is forgotten and the widgets it left for deletion go, so that the next
// story finds the application as a user's new session would.
class ShellStoryTest : public ::testing::Test
{
protected:
    static ShellTestApplication* App() { return ShellTestApplication::Get(); }
    void TearDown() override
    {
        {
            // The story's changes are not kept.
            ShellBoxes discard;
            App()->CloseWorkingDoc(false);
        }
        App()->ResetQuit();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// A new project for each test, closed without saving after it.
class ShellProjectTest : public ShellStoryTest
{
protected:
    void SetUp() override
    {
        App()->OnFileNewIndirect();
        ASSERT_NE(App()->GetWorkingDocument(), nullptr);
        set = App()->GetWorkingDocument()->GetAnimationSet();
    }
    void TearDown() override
    {
        // A playback rate chosen here is the user's lasting choice: the next
        // story plays at its project's rate again.
        if (CInteractivePlaybackControl* playback = App()->GetPlaybackControl())
            playback->OnCurrentFPS();
        ShellStoryTest::TearDown();
    }
    GUT_Action* Action(const char* id) const
    {
        GUT_Action* action = App()->GetAccelerators().GetAction(QString::fromLatin1(id));
        EXPECT_NE(action, nullptr) << id;
        return action;
    }
    void Trigger(const char* id) const
    {
        if (GUT_Action* action = Action(id))
            action->GetQAction()->trigger();
    }
    // The main window shown at 1200x900 with the exposure sheet in sight:
    // a workspace may have left the sheet's window hidden.
    void ShowMainWindowWithSheet() const
    {
        QMainWindow* window = App()->GetMainWindow();
        window->resize(1200, 900);
        window->show();
        QCoreApplication::processEvents();
        auto* dock =
            qobject_cast<QDockWidget*>(App()->GetLayoutManager()->GetWindow(CVN_Window::eDopeSheet)->window());
        if (!dock || dock->isHidden() || dock->visibleRegion().isEmpty())
            Trigger("DopeSheetWindowShowHide");
        QCoreApplication::processEvents();
    }
    // Whether the action is enabled once its menu has updated it.
    bool Enabled(const char* id) const
    {
        GUT_Action* action = Action(id);
        if (!action)
            return false;
        action->validateAction();
        return action->GetQAction()->isEnabled();
    }
    // Edit > Undo or Redo, after the menu has updated its text.
    QString UndoOrRedo(const char* id) const
    {
        GUT_Action* action = Action(id);
        if (!action)
            return QString();
        action->validateAction();
        const QString text = action->GetQAction()->text();
        action->GetQAction()->trigger();
        return text;
    }

    CAnimationSetObj* set = nullptr;
};
