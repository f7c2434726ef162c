#pragma once

// DT_LatticeTool: the perspective tool. Strokes picked by a click, a
// rectangle or a lasso get a four-cornered lattice; dragging a corner or an
// edge handle bends them in perspective, and each release writes the bend
// as one undo step. Drags on one selection do not pile up: each commit
// takes the previous one back and bends the strokes as they were first.

#include "GUI/ToolFramework/CDrawTool.h"
#include "GUI/ToolFramework/DT_BezierPathRecorder.h"
#include "GUI/ToolFramework/DT_DrawingSelection.h"
#include "GUI/ToolFramework/DT_SelectableLatticeManipulator.h"
#include "Service/Persistence/AS_DrawingKey.h"

#include <cstdint>
#include <memory>

class UT_Command;

class DT_LatticeTool : public CDrawTool
{
public:
    explicit DT_LatticeTool(DT_ToolContext& context);
    ~DT_LatticeTool() override;

    bool IsSupportingFeature(Feature features) const override { return (features & ~0x48) == 0; }
    bool SelectionExist() const override { return !m_selection.IsEmpty(); }
    void SetEmptySelection() override { ResetTool(); }
    void ResetTool() override;
    bool SelectAll() override;
    void OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure) override;
    void OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const* pressures, unsigned count) override;
    void OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point) override;
    bool OnKeyDown(PL_Keyboard::Key key, bool autoRepeat) override;
    RM_CursorManagerInterface::Cursor GetCursor(UT_Point const& point) override;
    void Draw(CGraphicOps& ops) override;
    // The key and the lattice with its selection; the bend's history is not
    // kept, so a restored tool bends from the drawing as it is.
    bool StoreSelection(CPersistentStore& store) override;
    bool RestoreSelection(CPersistentStore& store) override;

    // Writes the lattice's bend; one undo step "Perspective Tool".
    void ModifySelectionPermenantly();

    DT_DrawingSelection const& GetSelection() const { return m_selection; }
    DT_SelectableLatticeManipulator& GetLatticeManipulator() { return m_lattice; }
    int GetState() const { return m_state; }

private:
    // State 0 and no history: the next commit starts from the drawing.
    void ForgetHistory();
    void InitLattice();
    // The drawing changed behind the tool's back since its last commit.
    bool HistoryIsStale() const;

    DT_DrawingSelection m_selection;
    DT_DrawingSelection::StrokeMap m_perspectiveStrokes;
    std::unique_ptr<UT_Command> m_lastCommit;
    // What the drawing was when the last commit was written.
    AS_DrawingKey m_commitKey;
    std::uint64_t m_commitStamp = 0;
    DT_SelectableLatticeManipulator m_lattice;
    std::unique_ptr<DT_BezierPathRecorder> m_recorder;
    std::int32_t m_state = 0;
};
