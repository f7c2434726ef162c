// The scissor's stored selection (the drawing-tool manager stores it with the
// tool selection of an undo step and gives it back when the step is undone or
// redone): the drawing key, the recorded outline, whether the cut was
// committed, the cut layers' positions and outline pieces, the pivot. It is
// restored onto a drawing holding a filled square, in the drawing it names
// and in another one. Whatever the reader accepts must leave the drawing's
// bytes as they were, draw, store again and restore again without fault.
// The first input byte picks the file version.

#include "GUI/ToolFramework/DT_CutterTool.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "Service/Canvas/VS_Matrix.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/UtilitiesSrv/UT_Rect.h"

#include "TestSupport/Drawing/DrawingShapes.h"
#include "TestSupport/Tools/ToolRig.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/stored_form/FuzzStoredForm.h"
#include "fuzz/widget_support/FuzzWidgets.h"

#include <QtGlobal>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kVersions[] = {CPersistentStore::kCurrentVersion, 63, 58};
using M = DT_DrawingToolManager;

// The rig with the real scissor on a 512 x 512 view over a new drawing
// with a filled square, made once.
struct CutterRig
{
    CutterRig()
    {
        rig.frameworkTools.insert(M::eScissorTool);
        rig.Build();
        CGraphicOps& ops = rig.view.ops;
        ops.SetWindowCoord(UT_Rect(0, 0, 512, 512));
        VS_Matrix projection;
        projection.OrthoMatrix(0, 512, 512, 0, -1000, 1000);
        ops.SetProjectionMatrix(projection);
        ops.SetViewMatrix(VS_Matrix());
        rig.SelectLevel("Ink", 5);
        bool existed = true;
        rig.Manager().LoadDrawingObj(&existed);
        auto* context = dynamic_cast<DT_VectorToolContext*>(rig.Manager().GetCurrentContext());
        drawing = dynamic_cast<GR_VectorDrawingObj*>(rig.Manager().GetDrawingObj());
        if (!context || !drawing)
            CvnFuzz::Fail("the rig has no drawing");
        auto* square = new GR_StrokeData(drawing_test::Square(0, 0, 100));
        square->SetFirstColor(GR_Color::CreateWith(CM_ColorId_t(5)));
        std::vector<GR_StrokeData*> strokes{square};
        context->GetCurrentDrawingAccess()->CreateLayerAbove(strokes, GR_Layer::LayerType(2), nullptr);
        rig.Manager().SelectTool(M::eScissorTool);
        tool = dynamic_cast<DT_CutterTool*>(rig.Manager().GetDrawingTool());
        if (!tool)
            CvnFuzz::Fail("the scissor is not made");
    }
    std::string Bytes() const
    {
        DB_MemFile file;
        CPersistentStore store(&file, true);
        drawing->Store(store);
        return std::string(reinterpret_cast<char const*>(file.GetBuffer()), file.GetLength());
    }
    // A band between two device points.
    void Band(int x0, int y0, int x1, int y1)
    {
        rig.Down(x0, y0);
        rig.Move({{(x0 + x1) / 2, (y0 + y1) / 2}});
        rig.Move({{x1, y1}});
        rig.Up(x1, y1);
    }

    ToolTests::ToolRig rig;
    GR_VectorDrawingObj* drawing = nullptr;
    DT_CutterTool* tool = nullptr;
};

CutterRig& Rig()
{
    // The rig is never destroyed (it outlives the application object), so
    // its preference folder goes in the scratch folder, which is cleared
    // at exit and by the next process after a crash.
    static CutterRig* rig = [] {
        qputenv("TMPDIR", CvnFuzz::Scratch().c_str());
        return new CutterRig();
    }();
    return *rig;
}

std::string StoredSelection(std::size_t versionIndex)
{
    return CvnFuzz::StoredSeed(kVersions, versionIndex,
                               [](CPersistentStore& store) { Rig().tool->StoreSelection(store); });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CvnFuzz::EnsureWidgetApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    CvnFuzz::EnsureWidgetApplication();
    CutterRig& rig = Rig();
    rig.tool->ResetTool();
    const std::string before = rig.Bytes();
    CvnFuzz::VersionedInput input(data, size, kVersions);
    bool restored = true;
    try {
        rig.tool->RestoreSelection(input.store);
    } catch (const DB_Exception&) {
        restored = false;
    }
    if (rig.Bytes() != before)
        CvnFuzz::Fail("restoring a stored selection wrote the drawing");
    if (restored) {
        rig.tool->DrawCurrentDrawing(rig.rig.view.ops);
        rig.tool->Draw(rig.rig.view.ops);
        DB_MemFile mem;
        {
            CPersistentStore out(&mem, false);
            out.SetFileVersion(input.version);
            rig.tool->StoreSelection(out);
        }
        mem.Reset();
        CPersistentStore back(&mem, false);
        back.SetFileVersion(input.version);
        try {
            rig.tool->RestoreSelection(back);
        } catch (const DB_Exception&) {
            CvnFuzz::Fail("the scissor refused its own stored selection");
        }
        if (rig.Bytes() != before)
            CvnFuzz::Fail("restoring a stored selection again wrote the drawing");
    }
    rig.tool->ResetTool();
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    CvnFuzz::EnsureWidgetApplication();
    const std::string dir = folder;
    CutterRig& rig = Rig();
    rig.tool->ResetTool();
    CvnFuzz::WriteFile(dir + "/nothing-cut", StoredSelection(0));
    // A band over the right half of the square (device y = 512 - drawing y).
    rig.Band(50, 522, 150, 402);
    CvnFuzz::WriteFile(dir + "/band-cut", StoredSelection(0));
    CvnFuzz::WriteFile(dir + "/band-cut-v63", StoredSelection(1));
    // The piece dragged right: a committed cut.
    rig.rig.Down(100, 462);
    rig.rig.Move({{110, 462}});
    rig.rig.Move({{130, 462}});
    rig.rig.Up(130, 462);
    CvnFuzz::WriteFile(dir + "/moved-cut", StoredSelection(0));
    rig.tool->ResetTool();
    return 0;
}
