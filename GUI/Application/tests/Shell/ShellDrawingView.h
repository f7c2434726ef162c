#pragma once

// The fixture of the stories told in the Drawing View with the program's
// own drawing tools: a new project, its first vector level current, the
// view's canvas; the recording tools come back after each story.

#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/DrawingTools/DT_DrawingTools.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "TestSupport/Tools/ToolRig.h"

#include <QWidget>

#include <gtest/gtest.h>

class ShellDrawingViewTest : public ShellStoryTest
{
protected:
    void SetUp() override { OpenDrawingView(64, 64); }
    void TearDown() override
    {
        ShellStoryTest::TearDown();
        ToolTests::RecordingToolSet::Reinstall();
    }
    // The canvas is given 320 x 240 when it is narrower or lower than the
    // sides given.
    void OpenDrawingView(int width, int height)
    {
        ASSERT_NE(ToolTests::RecordingToolSet::Instance(), nullptr);
        DT_InstallDrawingTools();
        App()->OnFileNewIndirect();
        drawing = App()->GetDrawingToolManager();
        ASSERT_NE(drawing, nullptr);
        ASSERT_NE(MakeFirstVectorLevelCurrent(), nullptr);
        view = App()->GetDrawingEnvironment()->GetCanvasView();
        ASSERT_NE(view, nullptr);
        canvas = view->GetCanvasWidget();
        if (canvas->width() < width || canvas->height() < height)
            canvas->resize(320, 240);
    }

    DT_DrawingToolManager* drawing = nullptr;
    CCanvasView* view = nullptr;
    QWidget* canvas = nullptr;
};
