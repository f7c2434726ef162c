/*
 * Puts a visual effect on a dope sheet level, split into a shared part that owns the effect and a
 * level that places it by start frame and range. Clones point at the same shared part, so a
 * duration or effect changed through one level shows in its clones too, while each level object
 * has its own start and range fields. Timing queries run from the level through the shared part to
 * the effect. Saving and dragging write fields in a fixed order that the matching readers must
 * repeat.
 */
#include "Service/Scene/AS_EffectLevel.h"

#include "Service/Canvas/VS_Matrix.h"
#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/Effects/FX_Effects.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_Messages.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"

#include <algorithm>
#include <cmath>

CVN_REGISTER_STORED_CLASS(AS_CommonEffect, "AS_CommonEffect", 19)
CVN_REGISTER_STORED_CLASS(AS_EffectLevel, "AS_EffectLevel", 18)

AS_CommonEffect::AS_CommonEffect() = default;

// Takes ownership of the effect, which may be null; the methods below test for that.
AS_CommonEffect::AS_CommonEffect(const UT_String& name, const AS_CommonLevelId& id, FX_Base* effect)
    : AS_CommonLevel(name, id)
    , m_effect(effect)
{}

AS_CommonEffect::~AS_CommonEffect() = default;

int AS_CommonEffect::GetEffectDuration() const
{
    return m_effect ? m_effect->m_duration : 0;
}

void AS_CommonEffect::SetEffectDuration(int duration)
{
    if (m_effect)
        m_effect->m_duration = duration;
}

bool AS_CommonEffect::IsEffectDynamic() const
{
    return m_effect && m_effect->IsEffectDynamic();
}

bool AS_CommonEffect::IsKeyFrame(int frame) const
{
    return m_effect && m_effect->IsKeyFrame(frame);
}

void AS_CommonEffect::StoreEffect(CPersistentStore& store) const
{
    store << GetEffectDuration();
    if (m_effect) {
        store.StoreObject(m_effect.get());
    } else {
        // LoadEffect throws when it finds no effect object, so a missing effect is written as a
        // color transform with duration 0. After a reload the level holds that object instead of
        // null.
        FX_ColorTransform identity;
        identity.m_duration = 0;
        store.StoreObject(&identity);
    }
}

void AS_CommonEffect::LoadEffect(CPersistentStore& store)
{
    int duration = 0;
    store >> duration;
    std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
    std::unique_ptr<FX_Base> effect(dynamic_cast<FX_Base*>(object.get()));
    // Anything but an effect where the effect goes is damaged data.
    if (!effect)
        throw DB_Exception(DB_Messages::UnexpectedData(store.GetStreamName(), "E1026"));
    // Both pointers refer to the same object here; without the release it would be deleted twice.
    // If the cast failed, the object is still owned above and is freed by the throw, and the
    // previous effect stays in place.
    object.release();
    // The duration stored ahead of the object wins over the one the object loaded for itself.
    effect->m_duration = duration;
    m_effect = std::move(effect);
}

void AS_CommonEffect::Store(CPersistentStore& store) const
{
    AS_CommonLevel::Store(store);
    StoreEffect(store);
}

void AS_CommonEffect::Load(CPersistentStore& store)
{
    AS_CommonLevel::Load(store);
    LoadEffect(store);
}

void AS_CommonEffect::CreateLevelProperties(DD_DragDataStore* data) const
{
    StoreLevelProperties(data->GetStore());
    StoreEffect(data->GetStore());
}

void AS_CommonEffect::DropLevelProperties(DD_DragDataStore* data)
{
    LoadLevelProperties(data->GetStore());
    LoadEffect(data->GetStore());
}

AS_EffectLevel::AS_EffectLevel()
    : AS_ClonableLevel(nullptr, eEffectLevel)
{}

AS_EffectLevel::AS_EffectLevel(AS_CommonEffect* shared, const DopeSheetLevelId& id)
    : AS_ClonableLevel(shared, id, eEffectLevel)
{}

AS_EffectLevel* AS_EffectLevel::BuildLevel(const UT_String& name, const DopeSheetLevelId& id, FX_Base* effect)
{
    return new AS_EffectLevel(new AS_CommonEffect(name, id, effect), id);
}

void AS_EffectLevel::Store(CPersistentStore& store) const
{
    AS_ClonableLevel::Store(store);
    store << m_startFrame << m_range;
}

void AS_EffectLevel::Load(CPersistentStore& store)
{
    AS_ClonableLevel::Load(store);
    store >> m_startFrame >> m_range;
}

void AS_EffectLevel::StoreWithoutCommon(CPersistentStore& store) const
{
    AS_ClonableLevel::StoreWithoutCommon(store);
    store << m_startFrame << m_range;
}

void AS_EffectLevel::LoadWithoutCommon(CPersistentStore& store)
{
    AS_ClonableLevel::LoadWithoutCommon(store);
    store >> m_startFrame >> m_range;
}

AS_CommonEffect* AS_EffectLevel::GetCommonEffect() const
{
    // Gives null when there is no shared part or it is of another type, so callers test the
    // result.
    return dynamic_cast<AS_CommonEffect*>(GetCommon());
}

FX_Base* AS_EffectLevel::GetEffect() const
{
    AS_CommonEffect* common = GetCommonEffect();
    return common ? common->GetEffect() : nullptr;
}

AS_ClonableLevel* AS_EffectLevel::Clone(const DopeSheetLevelId& id, bool)
{
    // The clone gets the same shared part, not a copy of the effect.
    auto* clone = new AS_EffectLevel(GetCommonEffect(), id);
    CloneCore(clone);
    return clone;
}

bool AS_EffectLevel::IsClonable() const
{
    const FX_Base* effect = GetEffect();
    return effect && effect->IsClonable();
}

bool AS_EffectLevel::canBeLooped() const
{
    const FX_Base* effect = GetEffect();
    return effect && effect->canBeLooped();
}

UT_String AS_EffectLevel::GetLevelName() const
{
    return AS_ClonableLevel::GetLevelName();
}

UT_String AS_EffectLevel::GetDecoratedLevelName() const
{
    const FX_Base* effect = GetEffect();
    return UT_FormatMessage("%1$S-%2$S", effect ? effect->GetEffectName() : UT_String(),
                            AS_ClonableLevel::GetDecoratedLevelName());
}

bool AS_EffectLevel::IsEffectDynamic() const
{
    const AS_CommonEffect* common = GetCommonEffect();
    return common && common->IsEffectDynamic();
}

int AS_EffectLevel::GetFunctionDuration() const
{
    // A dynamic effect implies a shared part, so the pointer needs no test here.
    return IsEffectDynamic() ? GetCommonEffect()->GetEffectDuration() : 0;
}

void AS_EffectLevel::SetFunctionDuration(int duration)
{
    // The shared data writes the effect's own duration member directly.
    if (AS_CommonEffect* common = GetCommonEffect())
        common->SetEffectDuration(duration);
}

int AS_EffectLevel::Range() const
{
    if (!IsEffectDynamic())
        return 0;
    const int d = GetCommonEffect()->GetEffectDuration();
    // A stored range of 0 means as long as the effect. With duration 10, a stored 0 gives 10, 25
    // gives 25, and 5 gives 10, which can arise when the duration grows later.
    return m_range == 0 ? d : std::max(m_range, d);
}

void AS_EffectLevel::SetRange(int frames)
{
    // With duration 10, asking for 25 stores 25, asking for 10 stores 0 so the range follows later
    // duration changes, and asking for 6 leaves the old range as it was.
    const int d = GetFunctionDuration();
    if (frames > d)
        m_range = frames;
    else if (frames == d)
        m_range = 0;
}

int AS_EffectLevel::LastFrame() const
{
    const int range = Range();
    // Start 5 with range 10 ends on frame 14; a range of 0 still occupies the start frame.
    return range == 0 ? m_startFrame : m_startFrame + range - 1;
}

int AS_EffectLevel::LastDrawableFrame() const
{
    const FX_Base* effect = GetEffect();
    if (!effect)
        return -1;
    // The weather effect's answer is shifted by the level's start; other types' answers pass
    // through unchanged.
    if (effect->GetEffectType() == FX_Base::eWeather)
        return m_startFrame + effect->LastDrawableFrame();
    return effect->LastDrawableFrame();
}

int AS_EffectLevel::GetEffectiveFrameNumber(const int& frame) const
{
    const AS_CommonEffect* common = GetCommonEffect();
    const int d = common ? common->GetEffectDuration() : 0;
    // Clamps to the last frame of the range, then wraps into the effect's pass. With first frame
    // 5, duration 10 and range 25, frame 27 gives 22 and wraps to 2, while frame 100 is held at 24
    // and wraps to 4. Frames before the start stay negative.
    const int n = std::min(Range() - 1, frame - FirstFrame());
    // A duration of 0 has no pass to repeat.
    if (d > 0 && n > d - 1)
        return static_cast<int>(std::fmod(static_cast<float>(n), static_cast<float>(d)));
    return n;
}

bool AS_EffectLevel::IsKeyFrame(int frame) const
{
    const AS_CommonEffect* common = GetCommonEffect();
    return common && common->IsKeyFrame(frame - m_startFrame);
}

bool AS_EffectLevel::HasParameters() const
{
    const FX_Base* effect = GetEffect();
    return effect && !effect->GetParamList().empty();
}

bool AS_EffectLevel::IsSelectedParentEffect() const
{
    const FX_Base* effect = GetEffect();
    return effect && effect->GetEffectType() == FX_Base::eDropShadow;
}

void AS_EffectLevel::GetMatrix(VS_Matrix& m, double frame) const
{
    // Reset first, so a level without an effect yields the identity.
    m.IdentityMatrix();
    if (const FX_Base* effect = GetEffect())
        effect->getMatrix(m, static_cast<int>(frame - m_startFrame));
}

CPersistentObjBase* AS_EffectLevel::CreateSequence(long frame, long, const DD_DragMode& mode) const
{
    if (mode.IsByReference())
        return nullptr;
    auto* offset = new DD_DragOffset();
    // Keeps the distance from the grabbed frame to the start: a level starting at 12 and grabbed
    // at 15 stores -3.
    offset->SetStartOffset(static_cast<int>(m_startFrame - frame));
    return offset;
}

bool AS_EffectLevel::DropSequence(long frame, long, CPersistentObjBase& payload, const DD_DropMode&)
{
    const auto* offset = dynamic_cast<const DD_DragOffset*>(&payload);
    const long start = frame + (offset ? offset->GetStartOffset() : m_startFrame);
    // Dropped at 20 with offset -3, the level starts at 17; dropped at 2 it would start at -1 and
    // is held at 0.
    m_startFrame = static_cast<int>(std::max(0L, start));
    return true;
}

DD_DragDataStore* AS_EffectLevel::CreateLevelProperties()
{
    auto* record = new DD_DragDataStore;
    CreateDragProperties(record);
    if (const AS_CommonEffect* common = GetCommonEffect())
        common->CreateLevelProperties(record);
    // Start and range come last, after the shared part, and DropProperties reads them in that
    // position. Both levels must agree on having a shared part, or the reads shift.
    record->GetStore() << m_startFrame << m_range;
    return record;
}

void AS_EffectLevel::DropProperties(DD_DragDataStore* record, bool whole)
{
    AS_DopeSheetLevelObj::DropProperties(record, whole);
    // Replaces the effect inside the shared part, so clones of this level change with it.
    if (AS_CommonEffect* common = GetCommonEffect())
        common->DropLevelProperties(record);
    record->GetStore() >> m_startFrame >> m_range;
}
