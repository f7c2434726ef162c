#pragma once

// AS_DopeSheetRenderer: the draw pass of a composed frame. It walks the
// render data in render order, keeps depth testing and clipping right per
// entry (one depth clear between the background, prime order 0, and the
// rest), keeps the active camera's entry instead of drawing it, replaces or
// skips the level being edited, washes onion-skin frames in their colours,
// stencils scene transitions, and hands every entry to the draw strategy of
// its kind. Callers make one on the stack per frame and set the options
// first; the strategies read and write the rest while drawing.
//
// SPRendering draws the scene-planning symbols (pegs, skeleton roots and
// influence regions, bones, cameras) and makes levels pickable. The scene
// views install theirs in m_spRendering; the default draws no symbols and
// picks nothing.

#include "Service/Canvas/VS_Matrix.h"
#include "Service/Compositing/AS_DopeSheetRenderData.h"

#include <cstdint>
#include <map>

class AS_CameraLevelObj;
class AS_DopeSheetLevelObj;
class AS_EffectLevel;
class CCanvas;
class CGraphicOps;

class AS_DopeSheetRenderer
{
public:
    struct RenderFrameInfo
    {
        VS_Matrix projection;
        VS_Matrix view;
    };
    using FrameInfos = std::map<std::int32_t, RenderFrameInfo>;

    class SPRendering
    {
    public:
        // How a peg symbol draws its motion path.
        struct PegSymbol
        {
            bool picking = false;
            bool pivotPath = false;
            bool ghosts = false;
            bool ticks = true;
            std::int32_t frame = 0;
            bool pathOption = true;
            bool current = false;
        };

        virtual ~SPRendering();
        // Levels with a keyframed transform only: the symbol drawn through
        // DrawPegSymbol, a hair in front in depth, with depth clipping.
        virtual void DrawPeg(AS_DopeSheetRenderer& renderer, AS_DopeSheetRenderData::LevelInfo const& entry);
        // The peg symbol of the views (peg, element or skeleton level); the
        // default draws nothing.
        virtual void DrawPegSymbol(CGraphicOps& ops, AS_DopeSheetLevelObj& level, PegSymbol const& symbol);
        virtual void DrawSkeletonRoot(AS_DopeSheetRenderer& renderer, AS_DopeSheetRenderData::LevelInfo const& entry);
        virtual void DrawSkeletonInfluenceRegions(AS_DopeSheetRenderer& renderer,
                                                  AS_DopeSheetRenderData::LevelInfo const& entry);
        virtual void DrawBone(AS_DopeSheetRenderer& renderer, AS_DopeSheetRenderData::LevelInfo const& entry);
        virtual void DrawCamera(AS_DopeSheetRenderer& renderer, AS_DopeSheetRenderData::LevelInfo const& entry);
        // Registers the level's pickable object; its picking colour.
        virtual VS_RGBA CreatePickingObject(CGraphicOps& ops, AS_DopeSheetLevelObj* level);
    };
    static SPRendering* GetSPRenderingImplementation();
    // Not owned; null: the default.
    static SPRendering* m_spRendering;

    AS_DopeSheetRenderer() = default;
    virtual ~AS_DopeSheetRenderer();
    AS_DopeSheetRenderer(AS_DopeSheetRenderer const&) = delete;
    AS_DopeSheetRenderer& operator=(AS_DopeSheetRenderer const&) = delete;

    // outMatrix, when given, receives the model matrix of the current
    // level's entry.
    void Draw(CGraphicOps& ops, AS_DopeSheetRenderData& data, VS_Matrix* outMatrix = nullptr);
    // With onion-skin frames merged into the data: entries of other frames
    // drawn washed, each frame under its own projection and view.
    void Draw(CGraphicOps& ops, AS_DopeSheetRenderData& data, FrameInfos const& frames,
              VS_Matrix* outMatrix = nullptr);
    void DrawLevel(AS_DopeSheetRenderData::LevelInfo const& entry, VS_Matrix* outMatrix, bool onion);
    void drawTransitions(CGraphicOps& ops, AS_DopeSheetRenderData& data, VS_Matrix* outMatrix);

    // The onion wash of an entry d frames away: its strength, alpha and
    // whether it is a colour wash, from the two onion-skin switches.
    struct OnionWash
    {
        float strength;
        float alpha;
    };
    static OnionWash OnionWashFor(int distance, bool transparency, bool shade);

    CGraphicOps* m_ops = nullptr;
    bool m_pathOption = true;
    bool m_showPivotPath = false;
    bool m_showPathGhosts = false;
    bool m_showPathTicks = true;
    AS_CameraLevelObj* m_activeCamera = nullptr;
    AS_CameraLevelObj* m_markedCamera = nullptr;
    AS_DopeSheetRenderData::LevelInfo m_savedInfo;
    AS_DopeSheetLevelObj* m_currentLevel = nullptr;
    bool m_transparentPegs = true;
    bool m_smoothTransparent = false;
    bool m_transparent = true;
    bool m_noHighlight = true;
    bool m_inMediaLink = false;
    VS_Matrix m_mediaMatrix;
    float m_mediaColorAdd[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float m_mediaColorMul[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // 1 drawn normally, 2 by m_currentLevelCanvas, otherwise not at all.
    std::int32_t m_currentLevelMode = 1;
    CCanvas* m_currentLevelCanvas = nullptr;
    bool m_drawCurrentLevel = true;
    bool m_noSelectionHighlight = false;
    std::int32_t m_flattenDepth = 0;
    bool m_flattenPicking = false;
    AS_EffectLevel* m_effectLevel = nullptr;
    bool m_shadowPass = false;
    bool m_showBones = true;
    // Whether something drawn after Draw may compare depth with what the
    // pass drew; when not, the pass stores depth only as far as its own
    // last level that may compare it.
    bool m_depthReadAfter = true;

private:
    void ResetPass(CGraphicOps& ops);
    void BeginDepth();
    // Clears the depth buffer once per pass and switches clipping per entry.
    void UpdateDepth(AS_DopeSheetRenderData::LevelInfo const& entry);
    void DrawCurrentLevel(AS_DopeSheetRenderData::LevelInfo const& entry, VS_Matrix* outMatrix, bool onion);
    bool IsActiveCamera(AS_DopeSheetRenderData::LevelInfo const& entry) const;
    bool IsCurrentDrawing(AS_DopeSheetRenderData::LevelInfo const& entry) const;
    // Whether drawing the entry in this pass may compare depth.
    bool MayReadDepth(AS_DopeSheetRenderData::LevelInfo const& entry) const;

    bool m_depthCleared = false;
    bool m_depthClipping = false;
};
