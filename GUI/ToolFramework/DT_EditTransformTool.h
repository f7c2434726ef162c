#pragma once

// DT_EditTransformTool: edits how a texture or a gradient lies in a filled
// zone. A click on such a zone shows the manipulator of its colour; a drag
// of a handle changes the colour's placement of that zone and its
// children, one undo step per release. The placement also goes through the
// clipboard in a record of its own, so one zone's mapping can be given to
// another.

#include "GUI/ToolFramework/CDrawTool.h"
#include "GUI/ToolFramework/DT_DrawingSelection.h"
#include "GUI/ToolFramework/DT_Picking.h"
#include "GUI/ToolFramework/DT_TransformManipulator.h"

#include <list>
#include <memory>

class GR_Contour;
class GR_ManipulableObj;

class DT_EditTransformTool : public CDrawTool
{
public:
    explicit DT_EditTransformTool(DT_ToolContext& context);
    ~DT_EditTransformTool() override;

    void OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure) override;
    void OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const* pressures, unsigned count) override;
    void ResetTool() override;
    // Escape lets go of the zone.
    bool OnKeyDown(PL_Keyboard::Key key, bool autoRepeat) override;
    void Draw(CGraphicOps& ops) override;
    RM_CursorManagerInterface::Cursor GetCursor(UT_Point const& point) override;
    void SerializeToStore(CPersistentStore& store) override;
    // False, changing nothing, for another record, an empty one, a matrix
    // that is not finite or has no inverse, or without a chosen zone.
    bool AddFromStore(CPersistentStore& store) override;
    bool SelectionExist() const override { return m_resting != nullptr; }
    void SetEmptySelection() override { ResetTool(); }
    bool IsSupportingFeature(Feature features) const override { return (features & 0x0c) == features; }
    UT_String GetClipboardFormat() const override { return GetTextureClipboardFormat(); }

    static UT_String GetTextureClipboardFormat();
    static UT_String GetCopyClipboardName();
    static std::list<UT_String> const& GetSupportedClipboardNames();

    GR_ManipulableObj* GetFrontMostObject(UT_Point const& point);
    // Makes the zone the edited one when its colour is a texture or a
    // gradient; any other lets go of it.
    void SelectContour(GR_Contour* contour);
    // Writes the working placement; one undo step when it changed.
    void ModifySelectionPermenantly();

    GR_Contour* GetContour() const { return m_contour; }
    DT_TransformManipulator const* GetRestingManipulator() const { return m_resting.get(); }
    bool IsDragging() const { return m_dragging != 0; }

private:
    void DropManipulators();
    GR_Matrix2x3 DraggedMatrix(UT_Point const& point) const;

    DT_Picking m_picking;
    GR_Contour* m_contour = nullptr;
    std::unique_ptr<DT_DrawingSelection> m_selection;
    std::unique_ptr<DT_TransformManipulator> m_working;
    std::unique_ptr<DT_TransformManipulator> m_resting;
    DT_TransformManipulator::Pickable m_dragged{1};
    int m_dragging = 0;
};
