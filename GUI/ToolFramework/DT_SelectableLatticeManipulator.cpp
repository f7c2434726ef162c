/*
 * Keeps a four-point lattice around the selection in two states, as first laid and as dragged, and
 * maps points from the one to the other. Initialize lays both states; Select marks the points a
 * handle moves, and MoveSelection shifts them in the current state only. TransformPoint finds a
 * point's place inside the initial lattice through CalculateVAndU and takes the same place in the
 * current one. Hit testing, picking and drawing share one numbering: corner i is handle 2i + 1,
 * and the middle of the edge after it is 2i + 2.
 */
#include "GUI/ToolFramework/DT_SelectableLatticeManipulator.h"

#include "Service/Canvas/VS_Canvas.h"
#include "Service/Canvas/VS_RGBA.h"
#include "Service/Canvas/VS_Vector.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/GR_LayerRenderer.h"
#include "Service/Compositing/VU_RendUtils.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Persistence/CPersistentStore.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr double kLatticePi = 3.14159265358979323846;
// Below this size a coefficient or divisor counts as zero in CalculateVAndU.
constexpr double kLatticeEpsilon = 1e-6;
constexpr VS_RGBA kLatticeBlue{64, 128, 255, 255};
// Packed with red in the lowest byte, then green, then blue: 64, 128, 255 gives 0xFF8040, the same
// blue as kLatticeBlue.
constexpr unsigned long kLatticeHandleBlue = 64ul | (128ul << 8) | (255ul << 16);
constexpr unsigned long kLatticeHandleWhite = 255ul | (255ul << 8) | (255ul << 16);

// Zero when the two vectors are parallel, which CalculateVAndU uses to remove one unknown.
double LatticeCross(GR_Vector2d const& a, GR_Vector2d const& b)
{
    return a.x * b.y - a.y * b.x;
}

GR_Point2d LatticeMid(GR_Point2d const& a, GR_Point2d const& b)
{
    return GR_Point2d((a.x + b.x) * 0.5, (a.y + b.y) * 0.5);
}

double LatticeSnap1024(double v)
{
    return std::floor(v * 1024.0 + 0.5) / 1024.0;
}

// Each index the lattice point it moves.
void LatticeReadPoints(CPersistentStore& store, std::uint32_t count, std::vector<GR_Point2d>& out)
{
    // RestoreSelection has checked the bytes for all points before calling this.
    for (std::uint32_t i = 0; i < count; ++i) {
        double x = 0, y = 0;
        store >> x >> y;
        out.emplace_back(x, y);
    }
}

} // namespace

// Orders by point index first, so walking the picked points goes through the lattice in order. The
// displacement only breaks ties between entries of the same point.
bool DT_SelectableLatticeManipulator::PickedLess::operator()(std::pair<unsigned, GR_Vector2d> const& a,
                                                              std::pair<unsigned, GR_Vector2d> const& b) const
{
    if (a.first != b.first)
        return a.first < b.first;
    if (a.second.x != b.second.x)
        return a.second.x < b.second.x;
    return a.second.y < b.second.y;
}

DT_SelectableLatticeManipulator::DT_SelectableLatticeManipulator() = default;

DT_SelectableLatticeManipulator::~DT_SelectableLatticeManipulator() = default;

void DT_SelectableLatticeManipulator::Initialize(CGraphicOps const& ops, DT_DrawingSelection const& selection)
{
    // The box corners are taken in device space and brought back to the model, so the lattice
    // stands upright on the screen even when the view is turned. Their order, around the box from
    // (min, min) by way of (min, max), is what the handle table and the mapping rely on.
    const GR_Box2d box = GetApropriateBoundingBox(ops, selection);
    GR_Box2d device;
    ops.ModelToDevice(box, device);
    auto back = [&](double x, double y) {
        GR_Point2d out;
        ops.DeviceToModel(GR_Point2d(x, y), out);
        return out;
    };
    m_current = {back(device.m_min.x, device.m_min.y), back(device.m_min.x, device.m_max.y),
                 back(device.m_max.x, device.m_max.y), back(device.m_max.x, device.m_min.y)};
    m_initial = m_current;
}

void DT_SelectableLatticeManipulator::Reset()
{
    m_current.clear();
    m_initial.clear();
    m_picked.clear();
}

DT_SelectableLatticeManipulator::Manipulator DT_SelectableLatticeManipulator::IsOverAManipulator(
    CGraphicOps const& ops, UT_Point const& point) const
{
    // The reach is 7 device units turned into model units, so a handle is as easy to hit at one
    // zoom as at another.
    const double r = ops.DeviceToModel(7.0);
    GR_Point2d p;
    ops.DeviceToModel(point, p);
    const std::size_t n = m_current.size();
    // Runs backwards from the handle drawn last, so where handles overlap in a small lattice the
    // one on top is hit. For k = 4 the edge middle is tested first, between points 3 and 0, as
    // handle 8, then corner 3 as handle 7.
    for (std::size_t k = n; k >= 1; --k) {
        if ((LatticeMid(m_current[k - 1], m_current[k % n]) - p).Length() < r)
            return Manipulator(2 * k);
        if ((m_current[k - 1] - p).Length() < r)
            return Manipulator(2 * k - 1);
    }
    return eNone;
}

bool DT_SelectableLatticeManipulator::Select(Manipulator manipulator)
{
    if (manipulator == eNone)
        return false;
    // The lattice points each handle moves, with 9 meaning none: handle 3 moves corner 1 alone,
    // handle 4 the edge of corners 2 and 1.
    static constexpr unsigned kPoints[9][2] = {{9, 9}, {0, 9}, {1, 0}, {1, 9}, {2, 1}, {2, 9}, {3, 2}, {3, 9}, {0, 3}};
    if (unsigned(manipulator) <= 8)
        for (unsigned index : kPoints[manipulator])
            if (index != 9)
                m_picked.insert({index, GR_Vector2d()});
    return true;
}

// The displacement is the whole way since the pick, not a step. Each picked point remembers how
// far it has gone and moves by the difference: after (10, 0), a call with (15, 0) adds 5.
bool DT_SelectableLatticeManipulator::MoveSelection(GR_Vector2d const& displacement, bool mirror)
{
    if (m_picked.empty() || m_current.empty())
        return false;
    std::vector<GR_Point2d> lattice = m_current;
    PickedPoints picked;
    // Here the picked points are spread evenly on a circle around their common centre, with the
    // drag giving radius and first angle. Points 0 at (0, 0) and 1 at (0, 10) have the centre (0,
    // 5); a drag of (3, 0) puts point 1 at (3, 5) and point 0 at (-3, 5).
    if (mirror && m_picked.size() != 1) {
        GR_Vector2d centre, mean;
        for (auto const& [index, moved] : m_picked) {
            if (index < lattice.size())
                centre = centre + (lattice[index] - GR_Point2d());
            mean = mean + moved;
        }
        const double count = double(m_picked.size());
        centre = centre / count;
        mean = mean / count;
        const GR_Vector2d v = displacement - mean;
        const double a0 = v.Length() > 0.0 ? std::atan2(v.y, v.x) : 0.0;
        const double r = v.Length();
        const double step = 2.0 * kLatticePi / count;
        int k = 0;
        for (auto it = m_picked.rbegin(); it != m_picked.rend(); ++it, ++k)
            if (it->first < lattice.size())
                lattice[it->first] = GR_Point2d(centre.x + r * std::cos(a0 + k * step),
                                                centre.y + r * std::sin(a0 + k * step));
        // The remembered displacements stay as they were, so the next call again measures the drag
        // from the same start.
        picked = m_picked;
    } else {
        for (auto const& [index, moved] : m_picked) {
            if (index < lattice.size())
                lattice[index] = lattice[index] + (displacement - moved);
            picked.insert({index, displacement});
        }
    }
    m_current = std::move(lattice);
    m_picked = std::move(picked);
    return true;
}

// Solves p = a + e1·u + e2·v + t·u·v, where u runs from point 0 to 1 and v from 0 to 3. Taking the
// cross product removes v and leaves m·u² + o·u + g = 0. For the square (0,0), (0,10), (10,10),
// (10,0) and p = (2, 5), t is zero, o is -100 and g is 50, so u = 0.5 and v = 0.2.
bool DT_SelectableLatticeManipulator::CalculateVAndU(GR_Point2d const& p, double& v, double& u) const
{
    v = u = 0.0;
    if (m_initial.size() < 4)
        return false;
    GR_Point2d const& a = m_initial[0];
    GR_Point2d const& b = m_initial[1];
    GR_Point2d const& c = m_initial[2];
    GR_Point2d const& d = m_initial[3];
    const GR_Vector2d e1 = b - a, e2 = d - a;
    const GR_Vector2d t = (c - d) - e1;
    const GR_Vector2d q = p - a;
    const double m = LatticeCross(e1, t);
    const double o = LatticeCross(e1, e2) - LatticeCross(q, t);
    const double g = -LatticeCross(q, e2);
    if (std::fabs(m) >= kLatticeEpsilon) {
        // A negative discriminant has no real root; taking it as 0 gives the value halfway between
        // the roots.
        const double disc = o * o - 4 * m * g;
        const double w = disc > 0 ? std::sqrt(disc) : 0.0;
        const double u1 = (-o - w) / (2 * m), u2 = (w - o) / (2 * m);
        auto inside = [](double x) { return x >= 0.0 && x <= 1.0; };
        // A root within 0 to 1 wins over one outside; if both or neither are inside, the one
        // nearer 0.5 is taken. Roots -0.2 and 0.4 give 0.4.
        const bool takeSecond = (!inside(u1) && inside(u2)) ||
                                ((inside(u2) || !inside(u1)) && std::fabs(u1 - 0.5) > std::fabs(u2 - 0.5));
        u = takeSecond ? u2 : u1;
    } else if (std::fabs(o) >= kLatticeEpsilon) {
        u = -g / o;
    } else {
        u = 0.0;
    }
    const double dx = t.x * u + e2.x, dy = t.y * u + e2.y;
    // Dividing by the larger component keeps v away from a divisor near zero, as dx or dy is on an
    // edge parallel to an axis.
    if (std::fabs(dx) >= kLatticeEpsilon && std::fabs(dx) >= std::fabs(dy))
        v = (p.x - (a.x + e1.x * u)) / dx;
    else if (std::fabs(dy) >= kLatticeEpsilon)
        v = (p.y - (a.y + e1.y * u)) / dy;
    else
        v = 0.0;
    return true;
}

GR_Point2d DT_SelectableLatticeManipulator::TransformPoint(GR_Point2d const& point) const
{
    GR_Point2d out = point;
    if (!m_current.empty()) {
        // Without a whole lattice to map from, the point stays.
        if (m_current.size() < 4 || m_initial.size() < 4)
            return point;
        double v = 0, u = 0;
        CalculateVAndU(point, v, u);
        GR_Point2d const& p0 = m_current[0];
        GR_Point2d const& p1 = m_current[1];
        GR_Point2d const& p2 = m_current[2];
        GR_Point2d const& p3 = m_current[3];
        const GR_Vector2d twist = (p2 - p3) - (p1 - p0);
        // If corner 2 of the square above is dragged to (14, 10), twist is (4, 0), and (2, 5) goes
        // to (2.4, 5), then to the 1/1024 grid. With an empty current lattice the point is only
        // snapped.
        out = p0 + (p1 - p0) * u + (p3 - p0) * v + twist * (u * v);
    }
    return GR_Point2d(LatticeSnap1024(out.x), LatticeSnap1024(out.y));
}

bool DT_SelectableLatticeManipulator::StoreSelection(CPersistentStore& store, DT_DrawingSelection const& selection,
                                                     DT_ToolContext& context) const
{
    const bool stored = DT_SelectionManipulator::StoreSelection(store, selection, context);
    // Both counts come before the points, current before initial, and RestoreSelection reads in
    // the same order. The picked points are not stored.
    store << std::uint32_t(m_current.size()) << std::uint32_t(m_initial.size());
    for (GR_Point2d const& p : m_current)
        store << p.x << p.y;
    for (GR_Point2d const& p : m_initial)
        store << p.x << p.y;
    return stored;
}

bool DT_SelectableLatticeManipulator::RestoreSelection(CPersistentStore& store, DT_DrawingSelection& selection,
                                                       DT_ToolContext& context)
{
    const bool restored = DT_SelectionManipulator::RestoreSelection(store, selection, context);
    // Cleared before the counts are read, so a damaged record leaves no lattice rather than the
    // previous one.
    m_current.clear();
    m_initial.clear();
    m_picked.clear();
    std::uint32_t current = 0, initial = 0;
    store >> current >> initial;
    // A lattice has four points or none; anything else is damaged.
    if ((current != 0 && current != 4) || (initial != 0 && initial != 4))
        return restored;
    // A point is two doubles, 16 bytes, so two whole lattices need 128. The check comes before any
    // point is read.
    store.CheckBytesLeft(16ull * (current + initial));
    LatticeReadPoints(store, current, m_current);
    LatticeReadPoints(store, initial, m_initial);
    return restored;
}

void DT_SelectableLatticeManipulator::Draw(CGraphicOps& ops) const
{
    DrawManipulators(ops);
}

void DT_SelectableLatticeManipulator::DrawLatticeRect(CGraphicOps const& ops, std::vector<GR_Point2d> const& lattice)
{
    CGraphicOpsRend* rend = ops.RendPart();
    if (!rend || !rend->HasVisualBuilder() || lattice.empty())
        return;
    VS_Canvas& builder = rend->GetVisualBuilder();
    // While picking, the colour must pass through ApplyColor; otherwise the plain blue is used.
    const VS_RGBA colour = ops.GetPickingTransform() ? ops.ApplyColor(kLatticeHandleBlue) : kLatticeBlue;
    const std::size_t n = lattice.size();
    for (std::size_t i = 0; i < n; ++i) {
        GR_Point2d const& a = lattice[i];
        // The modulo joins the last point to the first and closes the outline.
        GR_Point2d const& b = lattice[(i + 1) % n];
        builder.SetLineWidth(1.0f);
        builder.AddColor(colour);
        builder.BeginPolyline();
        builder.AddVertice(VS_Vector(float(a.x), float(a.y), 0.0f));
        builder.AddVertice(VS_Vector(float(b.x), float(b.y), 0.0f));
        builder.EndObject();
    }
}

void DT_SelectableLatticeManipulator::DrawPickingPoint(GR_Point2d const& point, CGraphicOps& ops, unsigned int,
                                                       bool)
{
    VU_RendUtils::DrawFixedSizeFilledSquare(ops, VS_Vector(float(point.x), float(point.y), 0.0f), 0.0, kLatticeHandleBlue,
                                            kLatticeHandleWhite, 6.0);
}

void DT_SelectableLatticeManipulator::DrawManipulators(CGraphicOps& ops) const
{
    if (m_current.empty() || ops.GetPickMode() == 2)
        return;
    DrawLatticeRect(ops, m_current);
    const std::size_t n = m_current.size();
    for (std::size_t i = 0; i < n; ++i) {
        // These numbers must agree with IsOverAManipulator: i = 3 gives corner 7 and edge middle
        // 8.
        DrawPickingPoint(m_current[i], ops, unsigned(2 * i + 1), false);
        DrawPickingPoint(LatticeMid(m_current[i], m_current[(i + 1) % n]), ops, unsigned(2 * i + 2), true);
    }
}

// Draws the paths as they stand, without TransformPoint, so strokes to be shown deformed must come
// in already mapped.
void DT_SelectableLatticeManipulator::DrawStrokes(CGraphicOps& ops, StrokeMap const& strokes) const
{
    GR_LayerRenderer renderer;
    for (auto const& [position, container] : strokes)
        for (GR_StrokeData const* data : container.strokes)
            renderer.DrawBezierPath(ops, data->GetPath(), kLatticeBlue, false, 0.0f, 1.0f);
}
