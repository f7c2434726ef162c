#pragma once

// DT_SelectableLatticeManipulator: a four-point lattice around the
// selection whose corners and edge midpoints the user drags to distort the
// selection in perspective. Every point of the selected strokes is mapped
// bilinearly from the lattice as it was set up to the lattice as it stands.
// Corners are P0 to P3, (left, top), (left, bottom), (right, bottom),
// (right, top) as first seen on screen.

#include "GUI/ToolFramework/DT_SelectionManipulator.h"
#include "Service/Geometry/GR_Point2d.h"

#include <set>
#include <utility>
#include <vector>

class DT_SelectableLatticeManipulator : public DT_SelectionManipulator
{
public:
    // 0 nothing; 1, 3, 5, 7 the corners P0 to P3; 2, 4, 6, 8 the middles
    // of P0P1, P1P2, P2P3 and P3P0.
    enum Manipulator : unsigned int { eNone = 0 };

    struct PickedLess
    {
        bool operator()(std::pair<unsigned, GR_Vector2d> const& a, std::pair<unsigned, GR_Vector2d> const& b) const;
    };
    using PickedPoints = std::set<std::pair<unsigned, GR_Vector2d>, PickedLess>;

    DT_SelectableLatticeManipulator();
    ~DT_SelectableLatticeManipulator() override;

    void Initialize(CGraphicOps const& ops, DT_DrawingSelection const& selection);
    void Reset();
    void FlushSelection() { m_picked.clear(); }
    Manipulator IsOverAManipulator(CGraphicOps const& ops, UT_Point const& point) const;
    bool Select(Manipulator manipulator);
    // The displacement is the whole one since the drag started.
    bool MoveSelection(GR_Vector2d const& displacement, bool mirror);
    void BackupCurrentLattice() { m_backup = m_current; }
    void SwapBackupWithCurrentLattice() { m_backup.swap(m_current); }

    GR_Point2d TransformPoint(GR_Point2d const& point) const override;
    // Over the initial lattice; false (v and u 0) with fewer than four points.
    bool CalculateVAndU(GR_Point2d const& point, double& v, double& u) const;

    bool StoreSelection(CPersistentStore& store, DT_DrawingSelection const& selection,
                        DT_ToolContext& context) const override;
    bool RestoreSelection(CPersistentStore& store, DT_DrawingSelection& selection, DT_ToolContext& context) override;

    void Draw(CGraphicOps& ops) const;
    static void DrawLatticeRect(CGraphicOps const& ops, std::vector<GR_Point2d> const& lattice);
    static void DrawPickingPoint(GR_Point2d const& point, CGraphicOps& ops, unsigned int index, bool midpoint);
    void DrawManipulators(CGraphicOps& ops) const;
    void DrawStrokes(CGraphicOps& ops, StrokeMap const& strokes) const;

    std::vector<GR_Point2d> const& GetCurrentLattice() const { return m_current; }
    std::vector<GR_Point2d> const& GetInitialLattice() const { return m_initial; }
    std::vector<GR_Point2d> const& GetBackupLattice() const { return m_backup; }
    PickedPoints const& GetPickedPoints() const { return m_picked; }

private:
    std::vector<GR_Point2d> m_current;
    std::vector<GR_Point2d> m_backup;
    std::vector<GR_Point2d> m_initial;
    PickedPoints m_picked;
};
