/*
 * Turns what was picked in a scene view into a call on the active tool. A pickable keeps the level
 * pointer, point index or handle number it was made with, and PerformSelection and GetHoverCursor
 * pass that to the matching hook of the tool they are given, so the tool decides what a click
 * means. The factory at the end chooses the class from the level's kind, and InstallFactory
 * publishes it in the static _instance through which the drawing code reaches it.
 */
#include "GUI/ScenePlanning/Tools/SP_PickableObject.h"

#include "GUI/ScenePlanning/Tools/SP_CanvasSelectTool.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/AS_BaseLevelElement.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_PegLevelBase.h"

namespace {
constexpr RM_CursorManagerInterface::Cursor kArrow = RM_CursorManagerInterface::eArrow;
}

// Stays null until InstallFactory runs. The scene canvas's renderer hooks test it first and draw
// without a pick object of their own while it is null.
SP_PickableLevelObjFactoryInterface* SP_PickableLevelObjFactoryInterface::_instance = nullptr;

SP_PickableObject::~SP_PickableObject() = default;

void SP_PickableCameraLevelObj::PerformSelection(SP_ToolContext&, SP_CanvasTool* tool)
{
    if (tool)
        tool->SetSelectedCamera(m_level);
}

SP_PickableObject::Cursor SP_PickableCameraLevelObj::GetHoverCursor(SP_CanvasTool* tool)
{
    return tool ? tool->GetCameraHoverCursor() : kArrow;
}

AS_DopeSheetLevelObj* SP_PickableCameraLevelObj::GetLevelObj()
{
    return m_level;
}

void SP_PickablePegLevelObj::PerformSelection(SP_ToolContext&, SP_CanvasTool* tool)
{
    if (tool)
        tool->SetSelectedPeg(m_level);
}

SP_PickableObject::Cursor SP_PickablePegLevelObj::GetHoverCursor(SP_CanvasTool* tool)
{
    // The tool learns whether the pivot path was hit instead of the motion path, so it can show a
    // different cursor for each; PerformSelection above selects the same peg in both cases.
    return tool ? tool->GetPegHoverCursor(m_onPivotPath) : kArrow;
}

void SP_PickableBaseLevelObj::PerformSelection(SP_ToolContext&, SP_CanvasTool* tool)
{
    if (tool)
        tool->SetSelectedBaseLevelElement(m_level);
}

SP_PickableObject::Cursor SP_PickableBaseLevelObj::GetHoverCursor(SP_CanvasTool* tool)
{
    return tool ? tool->GetDrawingHoverCursor(m_level) : kArrow;
}

AS_DopeSheetLevelObj* SP_PickableBaseLevelObj::GetLevelObj()
{
    return m_level;
}

void SP_PickableEffectLevelObj::PerformSelection(SP_ToolContext&, SP_CanvasTool* tool)
{
    if (tool)
        tool->SetSelectedEffectLevel(m_level);
}

SP_PickableObject::Cursor SP_PickableEffectLevelObj::GetHoverCursor(SP_CanvasTool* tool)
{
    return tool ? tool->GetEffectHoverCursor() : kArrow;
}

AS_DopeSheetLevelObj* SP_PickableEffectLevelObj::GetLevelObj()
{
    return m_level;
}

void SP_PickableBoneLevelObj::PerformSelection(SP_ToolContext& context, SP_CanvasTool* tool)
{
    if (tool)
        tool->SetSelectedBoneLevel(context, m_level);
}

SP_PickableObject::Cursor SP_PickableBoneLevelObj::GetHoverCursor(SP_CanvasTool* tool)
{
    return tool ? tool->GetBoneHoverCursor() : kArrow;
}

// The level is kept twice: as passed in, for the tool's setters, and cast to its peg base. The
// cast gives null for a level that is no AS_PegLevelBase, so users of GetPegBase must expect null.
SP_PickableFramePointObj::SP_PickableFramePointObj(AS_DopeSheetLevelObj* level, int index,
                                                   AS_BaseLevelElement* ghostElement)
    : m_level(level)
    , m_pegBase(dynamic_cast<AS_PegLevelBase*>(level))
    , m_ghostElement(ghostElement)
    , m_index(index)
{}

void SP_PickableFramePointObj::PerformSelection(SP_ToolContext&, SP_CanvasTool* tool)
{
    if (!tool)
        return;
    // A ghost element takes precedence and the index is then ignored; without one the index names
    // the frame point.
    if (m_ghostElement)
        tool->SetSelectedGhostSpline(m_level, m_ghostElement);
    else
        tool->SetSelectedFramePoint(m_level, m_index);
}

SP_PickableObject::Cursor SP_PickableFramePointObj::GetHoverCursor(SP_CanvasTool* tool)
{
    return tool ? tool->GetFramePointHoverCursor(m_index) : kArrow;
}

void SP_PickableGhostSpline::PerformSelection(SP_ToolContext&, SP_CanvasTool* tool)
{
    // The cast gives null both for a null tool and for a tool of another class, so one test covers
    // the two cases and the click does nothing.
    if (auto* select = dynamic_cast<SP_CanvasSelectTool*>(tool))
        select->SetSelectedGhostSpline(m_level, m_element);
}

SP_PickableObject::Cursor SP_PickableGhostSpline::GetHoverCursor(SP_CanvasTool* tool)
{
    // Uses the same cast as PerformSelection, so the drag cursor shows exactly where a click would
    // select the ghost.
    return dynamic_cast<SP_CanvasSelectTool*>(tool) ? RM_CursorManagerInterface::eDrag : kArrow;
}

void SP_PickableHandle::PerformSelection(SP_ToolContext&, SP_CanvasTool* tool)
{
    if (tool)
        tool->SetSelectedHandle(m_handle);
}

SP_PickableObject::Cursor SP_PickableHandle::GetHoverCursor(SP_CanvasTool* tool)
{
    return tool ? tool->GetHandleHoverCursor(m_handle) : kArrow;
}

void SP_PickableSplinePointObj::PerformSelection(SP_ToolContext&, SP_CanvasTool* tool)
{
    if (tool)
        tool->SetSelectedSplinePoint(m_level, m_index);
}

SP_PickableObject::Cursor SP_PickableSplinePointObj::GetHoverCursor(SP_CanvasTool* tool)
{
    return tool ? tool->GetSplinePointHoverCursor(m_index) : kArrow;
}

GR_PickableObj* SP_PickableLevelObjFactoryImpl::GetPickableDSLevelObj(AS_DopeSheetLevelObj* level, bool onPivotPath)
{
    if (!level)
        return nullptr;
    // The level's kind decides the class, and the casts below rely on that kind matching the
    // object's real type. onPivotPath matters for pegs and skeletons alone. Callers have to handle
    // null, which comes back for a null level and for kinds not listed.
    switch (level->GetLevelType()) {
    case eVectorDrawingLevel:
    case eBitmapLevel:
    case eMediaLinkLevel:
    case ePageLevel:
        return new SP_PickableBaseLevelObj(dynamic_cast<AS_BaseLevelElement*>(level));
    case ePegLevel:
    case eSkeletonLevel:
        return new SP_PickablePegLevelObj(level, onPivotPath);
    case eCameraLevel:
        return new SP_PickableCameraLevelObj(dynamic_cast<AS_CameraLevelObj*>(level));
    case eEffectLevel:
        return new SP_PickableEffectLevelObj(dynamic_cast<AS_EffectLevel*>(level));
    case eBoneLevel:
        return new SP_PickableBoneLevelObj(level);
    default:
        return nullptr;
    }
}

SP_PickableGhostSpline* SP_PickableLevelObjFactoryImpl::GetPickableGhostSpline(AS_DopeSheetLevelObj* level,
                                                                              AS_BaseLevelElement* element)
{
    return new SP_PickableGhostSpline(level, element);
}

SP_PickableSplinePointObj* SP_PickableLevelObjFactoryImpl::GetPickableSplinePointObj(AS_DopeSheetLevelObj* level,
                                                                                    int index)
{
    return new SP_PickableSplinePointObj(level, index);
}

SP_PickableFramePointObj* SP_PickableLevelObjFactoryImpl::GetPickableFramePointObj(AS_DopeSheetLevelObj* level,
                                                                                  int index)
{
    // No ghost element is passed, so the constructor's default of null applies and the object
    // stands for a frame point.
    return new SP_PickableFramePointObj(level, index);
}

SP_PickableHandle* SP_PickableLevelObjFactoryImpl::GetPickableHandle(int handle, double angle)
{
    return new SP_PickableHandle(handle, angle);
}

SP_PickableLevelObjFactoryImpl& SP_PickableLevelObjFactoryImpl::Instance()
{
    // Built on the first call and kept until the program ends, so the pointer stored in _instance
    // stays valid while the program runs. Installing again stores the same address.
    static SP_PickableLevelObjFactoryImpl factory;
    return factory;
}

void SP_PickableLevelObjFactoryImpl::InstallFactory()
{
    SP_PickableLevelObjFactoryInterface::_instance = &Instance();
}
