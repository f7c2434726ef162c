/*
 * Collects each frame's object placements in a table of values per level, then turns every level's
 * rows into a static placement or an animated peg. ImportFrame must be called in ascending frame
 * order, because it carries forward-back offsets from the row before; it also hands the addresses
 * of those offsets to a compactor, whose Compact rewrites them in place. UpdatePegs belongs after
 * the last frame: it fills the channels still to be carried, tests each level for motion and
 * writes the result to the scene.
 */
#include "Service/Swf/Import/FL_ImportPeg.h"

#include "Service/Canvas/VS_Matrix.h"
#include "Service/Commands/DC_Level.h"
#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/C3DPoint.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Scene/AS_BaseLevelElement.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Scene/SP_Utils.h"
#include "Service/Swf/Import/FL_FrameDepth.h"
#include "Service/Swf/Model/FL_Movie.h"

#include <QCoreApplication>

#include <algorithm>

// Writes through the stored pointers, so the values must still lie where they were added. The list
// is not emptied: adding a second frame to the same object would rank both frames together.
void FL_ValueCompactor::Compact()
{
    // Equal offsets keep the order they were added in, so ties still get separate steps. Offsets
    // 5, 2, 5 become 1/256, 0, 2/256.
    std::stable_sort(m_values.begin(), m_values.end(), [](const double* a, const double* b) { return *a < *b; });
    double step = 0;
    for (double* value : m_values) {
        *value = step;
        step += 0.00390625;
    }
}

FL_ImportPeg::FL_ImportPeg(CDopeSheetObj& scene, const UT_String& name, const flaMovie& movie,
                           const std::vector<DopeSheetLevelId>& levels, const FL_FrameDepth& depth)
    : m_scene(scene)
    , m_depth(depth)
    , m_levels(levels)
    , m_name(name)
    , m_frameCount(unsigned(movie.GetFrameCount()))
{
    m_pegs.reserve(levels.size());
    // Sized once, since the compactor keeps addresses into these rows. The level list is held by
    // reference and must not grow after this.
    m_values.assign(levels.size(), ListValue(std::size_t(m_frameCount) * eChannels, 0.0));
    m_set.assign(levels.size(), 0);
}

void FL_ImportPeg::ImportFrame(const std::vector<ObjectTag>& tags, unsigned frame, FL_ValueCompactor& compactor,
                               const VS_Matrix& frameMatrix)
{
    if (frame >= m_frameCount)
        return;
    // A level keeps its values in the frames that do not set them. The
    // forward-back offsets are carried at once (the compactor steps them
    // frame by frame); the others when the level is next set or at the end.
    if (frame > 0)
        for (std::size_t k = 0; k < m_values.size(); ++k)
            Value(eOffsetFB, k, frame) = Value(eOffsetFB, k, frame - 1);
    m_imported = std::max(m_imported, frame + 1);
    for (const ObjectTag& tag : tags)
        ApplyMatrix(tag.m_matrix, tag.m_position, frame, frameMatrix);
    // Every level is ranked, including those without a tag in this frame.
    compactor.ReserveMore(int(m_levels.size()));
    for (std::size_t k = 0; k < m_values.size(); ++k)
        compactor.AddValue(&Value(eOffsetFB, k, frame));
}

void FL_ImportPeg::CarryForward(std::size_t level, unsigned until)
{
    // One past the last final row. With 3 here and `until` 6, row 2 is copied into rows 3, 4 and
    // 5.
    unsigned& from = m_set[level];
    // Set in the frame before (the common case), or never: nothing to carry.
    if (from == 0 || from >= until) {
        // A level first placed at frame 4 keeps zeros in rows 0 to 3. A second tag in the same
        // frame comes here with the mark one past `until`; ApplyMatrix sets it again right after.
        from = until;
        return;
    }
    const double* last = &m_values[level][std::size_t(from - 1) * eChannels];
    for (unsigned f = from; f < until; ++f) {
        double* row = &m_values[level][std::size_t(f) * eChannels];
        // The offset was carried by ImportFrame and may already be a compacted step, which a copy
        // would overwrite.
        for (int channel = 0; channel < eChannels; ++channel)
            if (channel != eOffsetFB)
                row[channel] = last[channel];
    }
    from = until;
}

void FL_ImportPeg::ApplyMatrix(const flaMatrix& m, int position, unsigned frame, const VS_Matrix& frameMatrix)
{
    const int k = m_depth.FindLevelIndex(unsigned(position));
    if (k < 0 || std::size_t(k) >= m_levels.size() || frame >= m_frameCount)
        return;
    // Has to run before the mark moves, as the old mark tells which row to copy from.
    CarryForward(std::size_t(k), frame);
    m_set[std::size_t(k)] = frame + 1;
    const VS_Vector t = frameMatrix.GetTranslation();
    const VS_Vector s = frameMatrix.GetScaling();
    double* row = &m_values[std::size_t(k)][std::size_t(frame) * eChannels];
    // Only the frame matrix's scaling and translation are used: tx 100 with scale 0.5 and
    // translation 10 gives 60.
    row[eOffsetEW] = float(m.tx * s.x + t.x);
    row[eOffsetNS] = float(m.ty * s.y + t.y);
    // The raw stacking position, until Compact replaces it with a step.
    row[eOffsetFB] = position;
    Parts& parts = m_lastParts;
    if (!parts.known || parts.a != m.a || parts.b != m.b || parts.c != m.c || parts.d != m.d) {
        VS_Matrix part;
        part.m[0] = m.a;
        part.m[1] = m.b;
        part.m[4] = m.c;
        part.m[5] = m.d;
        VS_Vector scale;
        SP_Utils::ExtractComponents(part, false, false, parts.angle1, parts.angle2, scale);
        parts.scaleX = scale.x;
        parts.scaleY = scale.y;
        parts.a = m.a;
        parts.b = m.b;
        parts.c = m.c;
        parts.d = m.d;
        parts.known = true;
    }
    row[eScaleEW] = parts.scaleX;
    row[eScaleNS] = parts.scaleY;
    row[eRotation] = -parts.angle1;
    row[eSkew] = -parts.angle2;
}

bool FL_ImportPeg::ContainsMotion(int level) const
{
    if (m_frameCount == 0)
        return false;
    const ListValue& values = m_values[std::size_t(level)];
    if (values.size() < std::size_t(eChannels))
        return false;
    // Frame by frame, as the values lie: each against its channel's first.
    float first[eChannels];
    for (int channel = 0; channel < eChannels; ++channel)
        first[channel] = float(values[std::size_t(channel)]);
    for (std::size_t at = 0; at + eChannels <= values.size(); at += eChannels)
        for (int channel = 0; channel < eChannels; ++channel) {
            const float f = float(values[at + std::size_t(channel)]);
            // A NaN is unequal even to itself, so a level holding one counts as moving. A changed
            // forward-back step counts too, so a level can need a peg only because its rank
            // shifted.
            if (f != first[channel] || f != f)
                return true;
        }
    return false;
}

FL_ImportPeg::ListValue FL_ImportPeg::Column(Channel channel, std::size_t level) const
{
    ListValue column(m_frameCount);
    for (unsigned f = 0; f < m_frameCount; ++f)
        column[f] = m_values[level][std::size_t(f) * eChannels + channel];
    return column;
}

DopeSheetLevelId FL_ImportPeg::CreatePegLevels(int level)
{
    UT_String name = m_name;
    name += UT_String(QCoreApplication::translate("QObject", "Peg"));
    std::vector<DopeSheetLevelId> ids;
    std::vector<AS_CommonLevelId> commons;
    // At least two frames long, to match the doubled point and key values of a one-frame movie.
    if (!DC_Level::DC_CreateLevel(&m_scene, 1, m_scene.UniqLevelName(name), ePegLevel,
                                  int(std::max(m_frameCount, 2u)), ids, commons) ||
        ids.size() != 1)
        return AS_NoLevelId;
    const DopeSheetLevelId peg = ids.front();
    m_pegs.push_back(peg);
    if (AS_SPCompositionOrder* order = m_scene.GetSPCompositionOrder()) {
        const int pegIndex = order->GetIdxFromLevelId(peg);
        const int child = order->GetIdxFromLevelId(m_levels[std::size_t(level)]);
        // A peg not found in the composition order is still returned, but stays without a child.
        if (pegIndex >= 0) {
            order->SetSceneVisible(pegIndex, false);
            order->SetCollapsed(pegIndex, true);
            if (child >= 0)
                order->ChangeParent(child, pegIndex);
        }
    }
    return peg;
}

bool FL_ImportPeg::UpdatePegs()
{
    // Must come before ContainsMotion: rows not yet carried hold zeros and would look like
    // movement.
    for (std::size_t k = 0; k < m_levels.size(); ++k)
        if (m_set[k] < m_imported)
            CarryForward(k, m_imported);
    bool complete = true;
    // Local, so that two imports never share it.
    std::vector<C3DPoint> points;
    for (std::size_t k = 0; k < m_levels.size(); ++k) {
        if (ContainsMotion(int(k))) {
            const DopeSheetLevelId id = CreatePegLevels(int(k));
            auto* peg = id == AS_NoLevelId ? nullptr : dynamic_cast<AS_PegLevelBase*>(m_scene.GetLevelPtr(id));
            if (!peg) {
                // One failed peg does not stop the others; the remaining levels are still placed
                // and only the result turns false.
                complete = false;
                continue;
            }
            if (CFunctionBase* velocity = peg->GetPegVelocity())
                velocity->Reshape(0);
            C3DFunction* path = peg->GetPegMotionPath();
            if (path) {
                path->SetFunctionResolution(1);
                points.clear();
                for (unsigned f = 0; f < m_frameCount; ++f)
                    points.emplace_back(float(Value(eOffsetEW, k, f)), float(Value(eOffsetNS, k, f)),
                                        float(Value(eOffsetFB, k, f)));
                if (points.size() == 1)
                    points.push_back(points.front());
                path->MakeCopyFromPoints(points, 0, int(points.size()), peg->GetPegVelocityBox());
            }
            BuildSpline(peg->GetPegScaleNS(), Column(eScaleNS, k));
            BuildSpline(peg->GetPegScaleEW(), Column(eScaleEW, k));
            BuildSpline(peg->GetPegRotationAngle(), Column(eRotation, k));
            BuildSpline(peg->GetPegSkewingAngle(), Column(eSkew, k));
            continue;
        }
        auto* element = dynamic_cast<AS_BaseLevelElement*>(m_scene.GetLevelPtr(m_levels[k]));
        if (!element || m_frameCount == 0)
            continue;
        // Frame 0 stands for the whole movie here, since ContainsMotion found no channel that
        // differs from it.
        element->SetElementOffsetEW(Value(eOffsetEW, k, 0));
        element->SetElementOffsetNS(Value(eOffsetNS, k, 0));
        element->SetElementOffsetFB(Value(eOffsetFB, k, 0));
        element->SetElementScaleEW(Value(eScaleEW, k, 0));
        element->SetElementScaleNS(Value(eScaleNS, k, 0));
        element->SetElementRotationAngle(Value(eRotation, k, 0));
        element->SetElementSkewAngle(Value(eSkew, k, 0));
    }
    return complete;
}

void FL_ImportPeg::GetCreatedLevels(std::vector<DopeSheetLevelId>& out) const
{
    out.insert(out.end(), m_pegs.begin(), m_pegs.end());
}

void BuildSpline(CFunctionBase* function, const FL_ImportPeg::ListValue& values)
{
    if (!function || values.empty())
        return;
    // A copy, because the caller's values are const and a single one has to be doubled.
    std::vector<double> copy = values;
    if (copy.size() == 1)
        copy.push_back(copy.front());
    function->MakeCopyFromValues(copy, 0, int(copy.size()), true);
    function->Reshape(0);
}
