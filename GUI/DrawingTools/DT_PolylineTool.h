#pragma once

// DT_PolylineTool: draws chains of Bezier segments anchor by anchor. A
// click places an anchor, a drag pulls its handles; each finished segment
// is written into the drawing at once, in the current pen's line style, as
// one undo step. The segments stay pending pieces until the tool is reset:
// clicks snap onto their anchors and lines, and, with contour snapping on,
// onto the strokes of the drawing. Clicking the chain's start anchor again
// ends the chain.

#include "GUI/ToolFramework/CDrawTool.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Geometry/GR_Bezier2d.h"
#include "Service/Geometry/GR_BezierPath2d.h"

#include "Service/UtilitiesSrv/UT_Node.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

class CCanvasObj;
class DB_MemFile;
class GR_StrokeData;
class GR_VectorStroke;
class UT_Command;
class UT_NodePosition;

class DT_PolylineTool : public CDrawTool
{
public:
    // One pending piece: its path, its line style, and whether its first
    // and last anchors snap onto the drawing.
    struct Piece
    {
        GR_BezierPath2d path;
        GR_LineStyle style{GR_LineStyle::eNone, CM_ColorId_t(0), 1.0f, true};
        bool snapStart = false;
        bool snapEnd = false;
    };

    explicit DT_PolylineTool(DT_ToolContext& context);
    ~DT_PolylineTool() override;

    void OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure) override;
    void OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const* pressures,
                     unsigned count) override;
    void ResetTool() override;
    bool OnKeyUp(PL_Keyboard::Key key) override;
    bool OnKeyDown(PL_Keyboard::Key key, bool autoRepeat) override;
    void Draw(CGraphicOps& ops) override;
    RM_CursorManagerInterface::Cursor GetCursor(UT_Point const& point) override;
    // The half-drawn chain with the tool's changes, for the drawing's undo.
    bool StoreSelection(CPersistentStore& store) override;
    // False, the tool reset, for a state stored with another drawing.
    bool RestoreSelection(CPersistentStore& store) override;

    // The new incoming handle vector of a drag: it mirrors the dragged
    // handle while the two stay aligned (5 degrees of slack).
    static GR_Vector2d CheckColinearityBreak(GR_Vector2d const& old, GR_Vector2d const& inc, GR_Vector2d const& drag);
    static GR_Point2d Grid(GR_Point2d const& p);

    unsigned GetState() const { return m_state; }
    std::vector<Piece> const& GetPieces() const { return m_pieces; }
    GR_Bezier2d const& GetSegment() const { return m_segment; }
    GR_Point2d const& GetOutgoingHandle() const { return m_outHandle; }

private:
    bool OnMove(UT_Point const& point);
    void OnModifier();
    bool SnapOnAnchor(GR_Point2d& p) const;
    bool SnapOnLine(GR_Point2d& p) const;
    bool SnapOnDrawing(GR_Point2d& p) const;
    double DeviceDistance(GR_Point2d const& a, GR_Point2d const& b) const;
    using Inserts = std::map<UT_NodePosition, std::vector<GR_StrokeData*>>;
    using Erasures = std::set<GR_VectorStroke*>;

    using Cuts = std::map<GR_VectorStroke*, std::set<double>>;

    bool RemoveAnchorIfCloseEnough(GR_Point2d const& q);
    void SeekSnappedLine(std::size_t piece, bool checkStart, Cuts& cuts);
    bool FindClosestStrokesAndCut(GR_Point2d& p, Cuts& cuts) const;
    static void CutVectorStrokes(Cuts const& cuts, Inserts& inserts, Erasures& erasures);
    // incremental is cleared when the segment ends on a pending line.
    void BuildLastSegment(bool& incremental);
    // Incremental writes the last piece; otherwise every change the tool
    // made is reverted and all pieces are written anew, as one step.
    void ModifyDrawingPermenantly(bool incremental);
    void DoPreModification(bool incremental);
    UT_NodePosition GetInsertionPosition() const;
    UT_Command* ChangeDrawing(Inserts& inserts, Erasures const& erasures);
    void DoModification(Inserts& inserts, Erasures const& erasures, bool incremental);
    std::unique_ptr<CCanvasObj> DrawInteractivePart() const;
    void DrawOverlay();

    std::uint32_t m_flags = 0;
    // Undoes every change the tool made since its reset.
    std::unique_ptr<UT_Command> m_reverse;
    std::vector<Piece> m_pieces;
    GR_Bezier2d m_segment;
    GR_Point2d m_outHandle;
    unsigned m_state = 0;
    DB_MemFile* m_selection = nullptr;
    bool m_reverting = false;
};
