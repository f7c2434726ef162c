#pragma once

// The tool rig with the drawing-tools library's own tools, a view at two
// pixels a unit with the origin at its centre, and a pen in a red of the
// project's palette.

#include "GUI/DrawingTools/DT_DrawingTools.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_ToolContext.h"
#include "Service/Color/CM_ColorId_t.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Color/Values/CM_Rgba.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/SceneTestSupport.h"
#include "TestSupport/Tools/ToolRig.h"

#include <gtest/gtest.h>

#include <vector>

namespace drawing_tools_tests {

struct DrawingToolsTest : ::testing::Test
{
    void SetUp() override
    {
        rig.installTools = [] { DT_InstallDrawingTools(); };
        rig.view.ops.SetProjectionMatrix(VS_Matrix().OrthoMatrix(-100, 100, 100, -100, -1, 1));
        rig.Build();
        ink = SceneTests::AddColour(SceneTests::PaletteOf(rig.Project()), 77, CM_Rgba(200, 30, 30, 255));
        rig.view.ops.AttachPalettes(rig.Project().GetMainPaletteList(),
                                    AS_GlobalCellIteratorObservable::GetInstance().GetDopeSheet()->GetId());
        rig.Manager().GetCurrentContext()->GetPenStyle().m_colorId = ink;
    }
    // Selecting a tool can swap the global pen (the eraser's and the
    // brush's): the pen keeps the test's colour.
    void Select(int id)
    {
        rig.Manager().SelectTool(id);
        rig.Manager().GetCurrentContext()->GetPenStyle().m_colorId = ink;
        if (CDrawTool* tool = rig.Manager().GetDrawingTool())
            tool->SetToolContext();
    }
    UT_UndoRedoManager& Undo() { return *rig.Project().GetUndoRedoManager(); }
    GR_VectorDrawingObj* Drawing() { return dynamic_cast<GR_VectorDrawingObj*>(rig.Manager().GetDrawingObj()); }
    CGraphicOps& Ops() { return rig.view.ops; }
    GR_Point2d Model(int x, int y)
    {
        GR_Point2d model;
        Ops().DeviceToModel(UT_Point(x, y), model);
        return model;
    }
    // A straight drag of that many samples from (x0, y0) to (x1, y1), in
    // moves of ten samples each.
    void Drag(int x0, int y0, int x1, int y1, int samples, float pressure = 1.0f)
    {
        ASSERT_TRUE(rig.Down(x0, y0, pressure));
        std::vector<UT_Point> points;
        std::vector<float> pressures;
        for (int i = 1; i <= samples; ++i) {
            points.emplace_back(x0 + (x1 - x0) * i / samples, y0 + (y1 - y0) * i / samples);
            pressures.push_back(pressure);
            if (points.size() == 10 || i == samples) {
                rig.Manager().HandleToolMessage(DT_ToolManager::eMouseMove, PL_Keyboard::Flags(int(Qt::LeftButton)),
                                                points.data(), pressures.data(), int(points.size()),
                                                rig.view.GetWindow());
                points.clear();
                pressures.clear();
            }
        }
        ASSERT_TRUE(rig.Up(x1, y1));
    }
    void Drag(int x0, int x1, int y, int samples, float pressure = 1.0f) { Drag(x0, y, x1, y, samples, pressure); }
    static bool Painted(GR_VectorDrawingObj const& drawing, GR_Point2d const& at)
    {
        return drawing.FindContainingContour(at) != nullptr;
    }

    ToolTests::ToolRig rig;
    CM_ColorId_t ink;
};

// Throws at the access's first event, as a store does that cannot write a
// line of more than 65,535 points.
struct ThrowingListener : GR_DrawingAccess::GR_Listener
{
    void Notify(GR_VectorDrawingObj const&, UT_Node const&, Event const&) override
    {
        throw DB_Exception("Unable to save a line of more than 65535 points.");
    }
};

} // namespace drawing_tools_tests
