/*
 * Gathers, frame by frame, the colour transform of the object on each drawing level, then turns
 * what was gathered into effect levels. ImportFrame finds an object's level through the shared
 * frame depth, so that depth has to be prepared for the same frame first. UpdateTransform comes
 * after the last frame: it makes an effect level for each level that has values and passes the
 * values to BuildFunction.
 */
#include "Service/Swf/Import/FL_ImportColourTrans.h"

#include "Service/Effects/FX_Effects.h"
#include "Service/Effects/FX_Factory.h"
#include "Service/Functions/CInterpolation.h"
#include "Service/Scene/AS_DSLevelInfo.h"
#include "Service/Scene/AS_DopeSheetLevelObjFactory.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Swf/Import/FL_FrameDepth.h"
#include "Service/Swf/Model/FL_Movie.h"

#include <QCoreApplication>

void FL_ImportColourTrans::ObjectTransform::InitValues(int frames)
{
    // A negative count gives empty tracks, and an empty first track is how the other methods tell
    // a level that needs no effect.
    const std::size_t n = frames < 0 ? 0 : std::size_t(frames);
    for (int i = 0; i < 8; ++i)
        m_values[i].assign(n, i < 4 ? 1.0 : 0.0);
}

FL_ImportColourTrans::FL_ImportColourTrans(CDopeSheetObj& scene, const UT_String&, const flaMovie& movie,
                                           unsigned maxObjects, const std::vector<DopeSheetLevelId>& levels,
                                           const FL_FrameDepth& depth)
    : m_scene(scene)
    , m_depth(depth)
    , m_frameCount(unsigned(movie.GetFrameCount()))
{
    m_transforms.reserve(maxObjects);
    // One entry per level in the order of the list, so the index that FindLevelIndex returns also
    // addresses m_transforms.
    for (DopeSheetLevelId level : levels) {
        ObjectTransform transform;
        transform.m_level = level;
        m_transforms.push_back(transform);
    }
}

void FL_ImportColourTrans::ImportFrame(const std::vector<ObjectTag>& tags, unsigned frame)
{
    for (const ObjectTag& tag : tags)
        ApplyTransform(tag, int(frame));
}

void FL_ImportColourTrans::ApplyTransform(const ObjectTag& tag, int frame)
{
    // An identity is not stored because the tracks already start as one. A level that meets
    // nothing else keeps its tracks empty.
    if (tag.IsIdentity() || frame < 0 || unsigned(frame) >= m_frameCount)
        return;
    const int k = m_depth.FindLevelIndex(unsigned(tag.m_position));
    if (k < 0 || std::size_t(k) >= m_transforms.size())
        return;
    ObjectTransform& transform = m_transforms[std::size_t(k)];
    if (transform.m_values[0].empty())
        transform.InitValues(int(m_frameCount));
    for (int i = 0; i < 4; ++i) {
        transform.m_values[i][std::size_t(frame)] = tag.m_mul[i];
        transform.m_values[4 + i][std::size_t(frame)] = tag.m_add[i];
    }
}

// Each call makes new effect levels, so it is to run once, when all frames are in.
void FL_ImportColourTrans::UpdateTransform()
{
    for (const ObjectTransform& transform : m_transforms) {
        if (transform.m_values[0].empty())
            continue;
        auto* effect = dynamic_cast<FX_ColorTransform*>(CreateLevel(transform));
        if (!effect)
            continue;
        // Channel i takes track i, so the order of m_values has to match the order of the effect's
        // channels.
        for (int i = 0; i < FX_ColorTransform::eChannelCount; ++i)
            BuildFunction(effect->GetChannel(i), transform.m_values[i]);
    }
}

FX_Base* FL_ImportColourTrans::CreateLevel(const ObjectTransform& transform)
{
    FX_Base* effect = FX_Factory::GetInstance()->BuildEffect(FX_Factory::eColorTransform);
    if (!effect)
        return nullptr;
    effect->SetAllFunctionDuration(int(m_frameCount));
    const DopeSheetLevelId id = m_scene.GetNextLevelId();
    AS_DopeSheetLevelObj* made = AS_DopeSheetLevelObjFactory::_instance.CreateLevel(
        eEffectLevel, UT_String(QCoreApplication::translate("QObject", "Prefix")), id, AS_DSEffectLevelInfo(effect));
    auto* level = dynamic_cast<AS_EffectLevel*>(made);
    if (!level) {
        delete made;
        delete effect;
        return nullptr;
    }
    level->SetFunctionDuration(int(m_frameCount));
    level->SetRange(int(m_frameCount));
    m_scene.AddLevel(level, false);
    m_created.push_back(id);
    if (AS_SPCompositionOrder* order = m_scene.GetSPCompositionOrder()) {
        const int effectIndex = order->GetIdxFromLevelId(id);
        const int child = order->GetIdxFromLevelId(transform.m_level);
        if (effectIndex >= 0 && child >= 0) {
            order->SetSceneVisible(effectIndex, true);
            order->SetCollapsed(effectIndex, false);
            // The effect goes between the level and its parent (its peg).
            const int parent = order->GetParentIdx(child);
            // The parent is remembered by id and the indices are looked up again below, so the
            // second ChangeParent does not rely on indices taken before the first one changed the
            // tree.
            const DopeSheetLevelId parentId = parent >= 0 ? order->GetLevelId(parent) : AS_NoLevelId;
            order->ChangeParent(child, effectIndex);
            if (parentId != AS_NoLevelId)
                order->ChangeParent(order->GetIdxFromLevelId(id), order->GetIdxFromLevelId(parentId));
        }
    }
    return effect;
}

void FL_ImportColourTrans::GetCreatedLevels(std::vector<DopeSheetLevelId>& out) const
{
    out.insert(out.end(), m_created.begin(), m_created.end());
}

void BuildFunction(CFunctionBase* function, const std::vector<double>& values)
{
    if (!function || values.empty())
        return;
    // A movie of one frame gives a single value, which becomes a constant: 0.5 turns into an
    // interpolation from 0.5 to 0.5.
    if (values.size() == 1) {
        CInterpolation constant(0.0f, 0, values.front(), 1, values.front());
        function->MakeCopy(&constant, true);
        return;
    }
    std::vector<double> copy = values;
    function->MakeCopyFromValues(copy, 0, int(copy.size()), true);
}
