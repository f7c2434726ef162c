#pragma once

// The compose strategies of the level kinds: what a level adds to the render
// data of a frame and what it hands to its children. UR_Factory makes one of
// each (UR_FactoryCompose.cpp).

#include "Service/Compositing/AS_DSComposeLevelAbstract.h"

class AS_BaseLevelElement;
class AS_CameraLevelObj;
class AS_DrawingLevelObj;
class AS_EffectLevel;
class AS_PegLevelBase;
class SP_Cube;

// Vector, bitmap and media-link levels: begin (does it show, where),
// middle (the kind's insertion), end (prepare the children).
class AS_DSComposeElementLevel : public AS_DSComposeLevelAbstract
{
public:
    using AS_DSComposeLevelAbstract::AS_DSComposeLevelAbstract;

    int Compose(AS_CompositionOrder& order, AS_DopeSheetLevelObj* level, AS_DopeSheetRenderData* data,
                unsigned index, VL_ViewType::ViewType viewType, int depth, DopeSheetLevelId currentLevel, int frame,
                AS_DopeSheetCompositor::RenderState& state, AS_DopeSheetRenderData::LevelInfo& entry) override;
    bool ComposeDM(AS_DopeSheetLevelObj* level, AS_DopeSheetRenderData* data,
                   AS_DopeSheetRenderData::LevelInfo& entry) override;

    virtual void ComposeMiddle(AS_DopeSheetLevelObj* level, AS_DopeSheetRenderData* data,
                               VL_ViewType::ViewType viewType, DopeSheetLevelId currentLevel, int frame,
                               AS_DopeSheetCompositor::RenderState& state,
                               AS_DopeSheetRenderData::LevelInfo& entry) = 0;
    // Whether the element shows; when it does, entry holds its placement.
    bool ComposeBegin(AS_CompositionOrder& order, AS_DopeSheetLevelObj* level, unsigned index,
                      DopeSheetLevelId currentLevel, int frame, AS_DopeSheetCompositor::RenderState& state,
                      AS_DopeSheetRenderData::LevelInfo& entry);
    void ComposeEnd(AS_PegLevelBase* level, AS_DopeSheetRenderData* data, int depth, int frame, bool shown,
                    AS_DopeSheetCompositor::RenderState& state, AS_DopeSheetRenderData::LevelInfo& entry);

protected:
    // The state as Compose found it: the parent's.
    AS_DopeSheetCompositor::RenderState m_parentState;
};

class AS_DSComposeVectorLevel : public AS_DSComposeElementLevel
{
public:
    using AS_DSComposeElementLevel::AS_DSComposeElementLevel;
    void ComposeMiddle(AS_DopeSheetLevelObj* level, AS_DopeSheetRenderData* data, VL_ViewType::ViewType viewType,
                       DopeSheetLevelId currentLevel, int frame, AS_DopeSheetCompositor::RenderState& state,
                       AS_DopeSheetRenderData::LevelInfo& entry) override;
};

class AS_DSComposeBitmapLevel : public AS_DSComposeVectorLevel
{
public:
    using AS_DSComposeVectorLevel::AS_DSComposeVectorLevel;
};

// Media links: the media object's private scene composed into nested data
// and flattened onto the picture plane. An object already being composed
// further up (a scene that links back to itself, directly or through other
// media) gets no entry, so the walk ends.
class AS_DSComposeMediaLinkLevel : public AS_DSComposeElementLevel
{
public:
    using AS_DSComposeElementLevel::AS_DSComposeElementLevel;
    void ComposeMiddle(AS_DopeSheetLevelObj* level, AS_DopeSheetRenderData* data, VL_ViewType::ViewType viewType,
                       DopeSheetLevelId currentLevel, int frame, AS_DopeSheetCompositor::RenderState& state,
                       AS_DopeSheetRenderData::LevelInfo& entry) override;
    bool ComposeDM(AS_DopeSheetLevelObj* level, AS_DopeSheetRenderData* data,
                   AS_DopeSheetRenderData::LevelInfo& entry) override;

private:
    // Composes the media under the frame into new nested data of data, which
    // the entry then names; null when there is nothing to compose.
    AS_DopeSheetRenderData* ComposeMedia(AS_DopeSheetLevelObj* level, AS_DopeSheetRenderData* data, int frame,
                                         DopeSheetLevelId currentLevel, VL_ViewType::ViewType viewType,
                                         AS_DopeSheetRenderData::LevelInfo& entry);
};

class AS_DSComposeSoundLevel : public AS_DSComposeLevelAbstract
{
public:
    using AS_DSComposeLevelAbstract::AS_DSComposeLevelAbstract;
    int Compose(AS_CompositionOrder& order, AS_DopeSheetLevelObj* level, AS_DopeSheetRenderData* data,
                unsigned index, VL_ViewType::ViewType viewType, int depth, DopeSheetLevelId currentLevel, int frame,
                AS_DopeSheetCompositor::RenderState& state, AS_DopeSheetRenderData::LevelInfo& entry) override;
    bool ComposeDM(AS_DopeSheetLevelObj* level, AS_DopeSheetRenderData* data,
                   AS_DopeSheetRenderData::LevelInfo& entry) override;
};

class AS_DSComposePegLevel : public AS_DSComposeLevelAbstract
{
public:
    using AS_DSComposeLevelAbstract::AS_DSComposeLevelAbstract;
    int Compose(AS_CompositionOrder& order, AS_DopeSheetLevelObj* level, AS_DopeSheetRenderData* data,
                unsigned index, VL_ViewType::ViewType viewType, int depth, DopeSheetLevelId currentLevel, int frame,
                AS_DopeSheetCompositor::RenderState& state, AS_DopeSheetRenderData::LevelInfo& entry) override;
};

class AS_DSComposeCameraLevel : public AS_DSComposeLevelAbstract
{
public:
    // The cube of a camera's symbol at a frame, as the scene-planning symbols
    // measure it; false when there is nothing to add.
    using CameraCubeSource = bool (*)(AS_CameraLevelObj& camera, SP_Cube& cube, double frame,
                                      VL_ViewType::ViewType viewType);
    // The scene-planning tools install theirs; none adds no cube. Returns
    // the one installed before.
    static CameraCubeSource SetCameraCubeSource(CameraCubeSource source);

    using AS_DSComposeLevelAbstract::AS_DSComposeLevelAbstract;
    int Compose(AS_CompositionOrder& order, AS_DopeSheetLevelObj* level, AS_DopeSheetRenderData* data,
                unsigned index, VL_ViewType::ViewType viewType, int depth, DopeSheetLevelId currentLevel, int frame,
                AS_DopeSheetCompositor::RenderState& state, AS_DopeSheetRenderData::LevelInfo& entry) override;
};

class AS_DSComposeEffectLevel : public AS_DSComposeLevelAbstract
{
public:
    using AS_DSComposeLevelAbstract::AS_DSComposeLevelAbstract;
    int Compose(AS_CompositionOrder& order, AS_DopeSheetLevelObj* level, AS_DopeSheetRenderData* data,
                unsigned index, VL_ViewType::ViewType viewType, int depth, DopeSheetLevelId currentLevel, int frame,
                AS_DopeSheetCompositor::RenderState& state, AS_DopeSheetRenderData::LevelInfo& entry) override;

    int ComposeColorTransform(unsigned index, int depth, DopeSheetLevelId currentLevel, int frame,
                              AS_DopeSheetCompositor::RenderState& state, AS_DopeSheetRenderData::LevelInfo& entry);
    int ComposeClip(unsigned index, int depth, DopeSheetLevelId currentLevel, int frame,
                    AS_DopeSheetCompositor::RenderState& state, AS_DopeSheetRenderData::LevelInfo& entry);
    int ComposeDropShadow(unsigned index, int depth, DopeSheetLevelId currentLevel, int frame,
                          AS_DopeSheetCompositor::RenderState& state, AS_DopeSheetRenderData::LevelInfo& entry);
    int ComposeBlur(unsigned index, int depth, DopeSheetLevelId currentLevel, int frame,
                    AS_DopeSheetCompositor::RenderState& state, AS_DopeSheetRenderData::LevelInfo& entry);
    int ComposeShake(unsigned index, int depth, DopeSheetLevelId currentLevel, int frame,
                     AS_DopeSheetCompositor::RenderState& state);
    int ComposeWeather(unsigned index, int depth, DopeSheetLevelId currentLevel, int frame,
                       AS_DopeSheetCompositor::RenderState& state, AS_DopeSheetRenderData::LevelInfo& entry);

private:
    enum class Content { Vector, VectorOrBitmap };
    // The group entry of clip, blur, drop shadow and flattened colour
    // transforms: everything under the effect goes into nested data.
    void ComposeGroup(Content wanted, bool scansMask, bool clipScan, unsigned index, int depth,
                      DopeSheetLevelId currentLevel, int frame, AS_DopeSheetCompositor::RenderState& state,
                      AS_DopeSheetRenderData::LevelInfo& entry);
    int Push(int depth, AS_DopeSheetCompositor::RenderState& state);

    AS_EffectLevel* m_effectLevel = nullptr;
    bool m_disabled = false;
    AS_CompositionOrder* m_order = nullptr;
    AS_DopeSheetRenderData* m_data = nullptr;
};

class AS_DSComposeParamLevel : public AS_DSComposeLevelAbstract
{
public:
    using AS_DSComposeLevelAbstract::AS_DSComposeLevelAbstract;
    int Compose(AS_CompositionOrder& order, AS_DopeSheetLevelObj* level, AS_DopeSheetRenderData* data,
                unsigned index, VL_ViewType::ViewType viewType, int depth, DopeSheetLevelId currentLevel, int frame,
                AS_DopeSheetCompositor::RenderState& state, AS_DopeSheetRenderData::LevelInfo& entry) override;
};

class AS_DSComposePageLevel : public AS_DSComposeLevelAbstract
{
public:
    using AS_DSComposeLevelAbstract::AS_DSComposeLevelAbstract;
    int Compose(AS_CompositionOrder& order, AS_DopeSheetLevelObj* level, AS_DopeSheetRenderData* data,
                unsigned index, VL_ViewType::ViewType viewType, int depth, DopeSheetLevelId currentLevel, int frame,
                AS_DopeSheetCompositor::RenderState& state, AS_DopeSheetRenderData::LevelInfo& entry) override;
};

class AS_DSComposeSkeletonLevel : public AS_DSComposeLevelAbstract
{
public:
    using AS_DSComposeLevelAbstract::AS_DSComposeLevelAbstract;
    int Compose(AS_CompositionOrder& order, AS_DopeSheetLevelObj* level, AS_DopeSheetRenderData* data,
                unsigned index, VL_ViewType::ViewType viewType, int depth, DopeSheetLevelId currentLevel, int frame,
                AS_DopeSheetCompositor::RenderState& state, AS_DopeSheetRenderData::LevelInfo& entry) override;
};

class AS_DSComposeBoneLevel : public AS_DSComposeLevelAbstract
{
public:
    using AS_DSComposeLevelAbstract::AS_DSComposeLevelAbstract;
    int Compose(AS_CompositionOrder& order, AS_DopeSheetLevelObj* level, AS_DopeSheetRenderData* data,
                unsigned index, VL_ViewType::ViewType viewType, int depth, DopeSheetLevelId currentLevel, int frame,
                AS_DopeSheetCompositor::RenderState& state, AS_DopeSheetRenderData::LevelInfo& entry) override;
};
