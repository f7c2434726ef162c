#pragma once

// Effect levels: a column that applies one effect to the levels under it
// over a span of frames. The effect and its duration are shared by clones
// (AS_CommonEffect); each level keeps where the span starts and how long
// it lasts beyond one pass of the effect.

#include "Service/Scene/AS_ClonableLevel.h"
#include "Service/Scene/AS_CommonLevel.h"

#include <memory>
#include <utility>

class DD_DragDataStore;
class DD_DragMode;
class DD_DropMode;
class FX_Base;
class VS_Matrix;

class AS_CommonEffect : public AS_CommonLevel
{
public:
    AS_CommonEffect();
    // Takes the effect (null allowed).
    AS_CommonEffect(const UT_String& name, const AS_CommonLevelId& id, FX_Base* effect);
    ~AS_CommonEffect() override;

    // The level body, the duration, then the typed effect. Shared data
    // without an effect stores an identity colour transform of duration 0.
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    FX_Base* GetEffect() const { return m_effect.get(); }
    // 0 without an effect; setting it then does nothing.
    int GetEffectDuration() const;
    void SetEffectDuration(int duration);
    bool IsEffectDynamic() const;
    bool IsKeyFrame(int frame) const;

    void CreateLevelProperties(DD_DragDataStore* data) const;
    void DropLevelProperties(DD_DragDataStore* data);

private:
    void StoreEffect(CPersistentStore& store) const;
    void LoadEffect(CPersistentStore& store);

    std::unique_ptr<FX_Base> m_effect;
};

class AS_EffectLevel : public AS_ClonableLevel
{
public:
    AS_EffectLevel();
    AS_EffectLevel(AS_CommonEffect* shared, const DopeSheetLevelId& id);

    static AS_EffectLevel* BuildLevel(const UT_String& name, const DopeSheetLevelId& id, FX_Base* effect);

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    void StoreWithoutCommon(CPersistentStore& store) const override;
    void LoadWithoutCommon(CPersistentStore& store) override;

    AS_CommonEffect* GetCommonEffect() const;
    FX_Base* GetEffect() const;

    // Clones start at frame 0 without a range of their own.
    AS_ClonableLevel* Clone(const DopeSheetLevelId& id, bool withData) override;
    bool IsClonable() const override;
    bool canBeLooped() const;

    UT_String GetLevelName() const override;
    // The effect's name, a hyphen, then the clone-decorated name.
    UT_String GetDecoratedLevelName() const override;
    void ClearModifiedFlag(bool) override {}

    void SetStartFrame(int frame) { m_startFrame = frame; }
    int GetStartFrame() const { return m_startFrame; }
    int FirstFrame() const override { return m_startFrame; }
    int LastFrame() const override;
    int LastDrawableFrame() const override;
    int Range() const override;
    // Longer than the duration sets a range; equal clears it; shorter is ignored.
    void SetRange(int frames);
    bool IsEffectDynamic() const;
    int GetFunctionDuration() const;
    void SetFunctionDuration(int duration);
    // The effect frame at a scene frame: the span repeats the effect, frames
    // past it hold the last one, frames before the start are negative.
    int GetEffectiveFrameNumber(const int& frame) const;
    bool IsKeyFrame(int frame) const;
    bool HasParameters() const;
    // Only a drop shadow counts as a pegging parent for the cell iterator;
    // the level tree's parent test (CanBeSelectedParent) stays false.
    bool IsSelectedParentEffect() const;
    void GetMatrix(VS_Matrix& m, double frame) const;
    void GetMatrix(VS_Matrix& m, double frame) override { std::as_const(*this).GetMatrix(m, frame); }

    // The level's position only; none for a drag made for undo.
    CPersistentObjBase* CreateSequence(long frame, long count, const DD_DragMode& mode) const;
    // The kind's own drag forms through the level interface.
    CPersistentObjBase* CreateSequence(long start, long count, DB_RegisterObjList& registered, const DD_DragMode& mode,
                                       const AS_DopeSheetId& scene, DD_DragBmpList* bitmaps) override;
    bool DropSequence(long start, long count, CPersistentObjBase& sequence, const DD_DropMode& mode,
                      DD_SharedCellsBankList& banks, DB_RegisterObjList& registered, bool passThrough,
                      const AS_DopeSheetId& scene, AS_SPCompositionOrder& order, CAnimationSetObj* project,
                      UT_ComplexCommand* command, std::set<UT_String>& names,
                      DD_DragObject::TemplateImageBufferStruct* image) override;
    bool DropSequence(long frame, long count, CPersistentObjBase& payload, const DD_DropMode& mode);
    DD_DragDataStore* CreateLevelProperties() override;
    void DropProperties(DD_DragDataStore* record, bool whole) override;

private:
    int m_startFrame = 0;
    int m_range = 0;
};
