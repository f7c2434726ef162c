#pragma once

// The fixture of the stories told in the Camera View: a new project, its
// camera view up and on the screen, the scene tools' manager.

#include "GUI/Application/tests/Shell/ShellCameraFrames.h"
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Application/tests/Shell/ShellViewInput.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "GUI/Windows/QUI_LayoutManagerInterface.h"
#include "GUI/Windows/QUI_Window.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

// Public: helpers of a story outside its fixture reach the view too.
class ShellCameraViewTest : public ShellStoryTest
{
public:
    void SetUp() override
    {
        NewProject();
        Attach();
    }
    void TearDown() override
    {
        if (manager)
            manager->SetCurrentView(nullptr);
        ShellStoryTest::TearDown();
    }
    // The views are compared with exported frames, which have no onion
    // skin; an earlier story may have left it on.
    void NewProject()
    {
        App()->OnFileNewIndirect();
        if (App()->IsOnionSkinOn())
            App()->OnTurnOnOffOnion();
        set = App()->GetWorkingDocument()->GetAnimationSet();
        scene = set->GetCurrentDopeSheet();
    }
    // The open project's camera view, on the screen when it draws with
    // OpenGL.
    void Attach()
    {
        shell_view::ViewsOnOpenGL();
        manager = App()->GetSceneToolManagerPtr().get();
        ASSERT_NE(manager, nullptr);
        set = App()->GetWorkingDocument()->GetAnimationSet();
        scene = set->GetCurrentDopeSheet();
        camera = dynamic_cast<CSceneView*>(App()->GetCameraEnvironment()->GetCanvasView());
        ASSERT_NE(camera, nullptr);
        widget = camera->GetCanvasWidget();
        // A scene command chosen brings a scene view up when none is in
        // sight: the Camera View is up from the start, as a user has it.
        if (QUI_Window* view = App()->GetLayoutManager()->GetWindow(3))
            view->BringToFront();
        QCoreApplication::processEvents();
        OnScreen(*camera);
    }
    // A scene view shown as the Window menu shows it, on the screen when
    // it draws with OpenGL.
    static void OnScreen(CSceneView& view)
    {
        QWidget* canvas = view.GetCanvasWidget();
        if (canvas->width() < 200 || canvas->height() < 150)
            canvas->resize(400, 300);
        if (!view.DrawsWithOpenGL())
            return;
        for (QWidget* w = canvas; w; w = w->parentWidget())
            if (auto* dock = qobject_cast<QDockWidget*>(w)) {
                dock->show();
                dock->raise();
            }
        canvas->window()->show();
        RunUntil([canvas] { return canvas->isVisible() && canvas->testAttribute(Qt::WA_Mapped); });
    }
    // What the Camera View shows once every queued build is drawn.
    QImage Shown() { return ShellShownSettled(*camera, widget); }

    SP_ScenePlanningToolManager* manager = nullptr;
    CAnimationSetObj* set = nullptr;
    CDopeSheetObj* scene = nullptr;
    CSceneView* camera = nullptr;
    QWidget* widget = nullptr;
};
