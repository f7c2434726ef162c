#pragma once

// SP_CanvasControlPointTool: edits a peg's motion path point by point in
// the scene views. Over an inner select tool, to which it forwards the
// ordinary selection, dragging and keys (with the context's forwarding
// mode 4), it adds points on the path (Alt-click: a keyframe at the nearest
// whole frame; Shift-click: a point not locked in time at the exact frame),
// deletes the selected inner point with the Delete key, and makes a click
// on a frame marker select the peg.

#include "GUI/ScenePlanning/Tools/SP_CanvasTool.h"
#include "Service/Canvas/VS_Matrix.h"
#include "Service/Functions/C3DPoint.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"
#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/UtilitiesSrv/UT_Point.h"

#include <memory>
#include <vector>

class SP_CanvasSelectTool;
class VL_View;

class SP_CanvasControlPointTool : public SP_CanvasTool
{
public:
    // One hit on the path: its position and its frame, relative to the
    // peg's first keyframe and fractional.
    struct stSelection_t
    {
        C3DPoint position;
        double frame = 0.0;
    };

    SP_CanvasControlPointTool();
    ~SP_CanvasControlPointTool() override;

    void SetSettingsMgr(SPO_SettingsMgr* settings) override;
    Cursor GetInteractiveCursor(SP_ToolContext&, UT_Point const&) override { return Cursor(m_cursor); }
    Cursor GetCursor(SP_ToolContext& context, SP_PickableObject* underMouse) override;
    void OnLButtonDown(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point,
                       float pressure) override;
    void OnLButtonUp(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnMouseMove(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const* points, float const* pressures,
                     unsigned count) override;
    void OnLButtonDblClk(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const&) override {}
    void OnRButtonUp(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const&) override {}
    bool OnKeyDown(SP_ToolContext& context, PL_Keyboard::Key key, bool autoRepeat) override;
    void OnExitTool() override;
    // Entered as a temporary override the tool remembers the current peg and
    // its selected point, and gives them back on leaving when the selection
    // lost its peg meanwhile.
    void OnEnterOverride() override;
    void OnExitOverride() override;
    void SetSelectedHandle(int handle) override;
    void SetSelectedPeg(AS_DopeSheetLevelObj* level) override;
    void SetSelectedFramePoint(AS_DopeSheetLevelObj* level, int index) override;
    void SetSelectedSplinePoint(AS_DopeSheetLevelObj* level, int index) override;
    Cursor GetPegHoverCursor(bool onPivotPath) override;
    Cursor GetSplinePointHoverCursor(int) override;
    Cursor GetFramePointHoverCursor(int index) override;
    bool GetDrawMotionPoints() override { return true; }
    // A plain paste takes the copied position; a special one the options
    // ticked, as one "Paste Special..." step.
    void GetPasteSpecs(SP_SplinePointPasteSpec& spec) override;
    bool CanPerformPastePoint() override;
    bool PerformPastePoint(SP_ToolContext& context, SP_SplinePointClipboardInfo const& info, bool special,
                           SP_SplinePointPasteSpec& spec) override;
    bool InInteractiveMode() override;
    void SetEmptySelection() override;
    void ResetTool(SP_ToolContext& context) override;

    // The selected path point removed (not the first or the last), the one
    // after it selected; "Cu&t Point" when cutting, else "Remove Point".
    void DeleteControlPoint(SP_ToolContext& context, bool cut);
    // A point added at the scene frame through the add-point command;
    // the new point's index, -1 when none was added.
    int AddControlPoint(SP_ToolContext& context, C3DPoint& position, double frame, bool keyframe);
    void SetMatrices(SP_ToolContext& context);
    void CameraParameters(VS_Vector& eye, VS_Vector& direction) const;
    void FindPoints(SP_ToolContext& context, UT_Point const& point, std::vector<stSelection_t>& hits) const;
    bool ChoosePoint(std::vector<stSelection_t>& hits, stSelection_t& chosen) const;
    bool FindInDiscretizedCurve(SP_ToolContext& context, UT_Point const& point, C3DPoint& position, double& frame);

    AS_DopeSheetLevelObj* GetLevel() const { return m_level; }

private:
    template <class Call>
    void Forward(SP_ToolContext& context, Call&& call);

    VL_View* m_view = nullptr;
    AS_DopeSheetLevelObj* m_level = nullptr;
    VS_Matrix m_pathToWorld;
    std::unique_ptr<SP_CanvasSelectTool> m_selectTool;
    bool m_emptySelection = false;
    int m_selectedHandle = -1;
    int m_cursor = 50;
    UT_Point m_lastPoint;
    PL_Keyboard::Flags m_lastFlags{false};
    bool m_override = false;
    DopeSheetLevelId m_overrideLevel = -1;
    int m_overridePoint = -1;
};
