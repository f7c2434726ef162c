#pragma once

// The shapes a SWF movie shows, made drawing levels of the scene: one main
// level and as many clones as the busiest frame needs, each character made
// one drawing the first time it shows, and each frame's cells set on the
// level frame depth analysis gives the object.

#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"
#include "Service/Swf/Import/FL_DrawingBuilders.h"
#include "Service/Swf/Import/FL_FlashImportCharacter.h"
#include "Service/Swf/Import/FL_FrameDepth.h"
#include "Service/Swf/Import/FL_ImportColourTrans.h"
#include "Service/Swf/Import/FL_ImportPeg.h"
#include "Service/Swf/Model/FL_Frame.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class AS_DrawingLevelObj;
class CDopeSheetObj;
class FL_FlashImportPalette;
class FL_ValueCompactor;
class GR_DrawingObj;
class VS_Matrix;
class flaMovie;

class FL_ImportLevelDrawing;

// The objects of a frame the drawing levels take, for frame depth analysis:
// every object a walk of the frame meets.
class FL_FrameDepthDrawing : public FL_FrameDepthObjects
{
public:
    explicit FL_FrameDepthDrawing(const FL_ImportLevelDrawing& importer)
        : m_importer(importer)
    {}
    void ListObjects(std::vector<ObjectDepthTag>& out, const flaFrame& frame) const override;
    unsigned ObjectCount(const flaFrame& frame) const override;

private:
    const FL_ImportLevelDrawing& m_importer; // not owned
};

class FL_ImportLevelDrawing
{
public:
    // A frame needing more levels than this is refused.
    static constexpr unsigned kMaxLevels = 1000;

    FL_ImportLevelDrawing(CDopeSheetObj& scene, const UT_String& name, const flaMovie& movie,
                          FL_FlashImportPalette& palette, const VS_Matrix& matrix);
    ~FL_ImportLevelDrawing();

    unsigned GetFrameDrawingCount(const flaFrame& frame) const;
    // The frame's objects as its walk met them, when kept from the count.
    bool GetKeptObjects(const flaFrame& frame, std::vector<FL_FrameDepthObjects::ObjectDepthTag>& out) const;
    void ImportFrame(const flaFrame& frame, unsigned index, unsigned frameCount, FL_ValueCompactor& compactor,
                     const VS_Matrix& frameMatrix, FL_GeometryToDrawing& map);
    // Every shape's drawing built and given to its record (the frames hand
    // over those built so far as they go).
    void FinishDrawings();
    // False when a peg the movie needs could not be made.
    bool UpdatePegs();
    void UpdateColourTransforms();
    void GetCreatedLevels(std::vector<DopeSheetLevelId>& out) const;
    // Why no drawing level was made though frames show shapes (empty when
    // they were made or nothing needed them).
    const UT_String& GetProblem() const { return m_problem; }

    const std::vector<DopeSheetLevelId>& GetLevels() const { return m_levels; }

private:
    void CreateMainLevel(const UT_String& name, unsigned frameCount);
    void CreateClonedLevels(unsigned count);
    DopeSheetDrawingId AddDrawing(unsigned position, GR_DrawingObj* drawing, unsigned frame);
    // The record of a new drawing of the object's level, shown at the frame.
    AS_DopeSheetDrawingObj* AddEntry(unsigned position, unsigned frame);
    void ImportDrawing(unsigned index, FL_GeometryToDrawing& map);
    void ImportPegAndColour(unsigned index, FL_ValueCompactor& compactor, const VS_Matrix& frameMatrix);
    // The level of the object at the position in the frame being imported.
    AS_DrawingLevelObj* LevelAt(unsigned position) const;
    // Appends the frame's tags to `kept` when given.
    unsigned CountFrameDrawings(const flaFrame& frame,
                                std::vector<FL_FrameDepthObjects::ObjectDepthTag>* kept = nullptr) const;
    // The level the object at the position is on shows a drawing in the
    // frame ImportDrawing last filled.
    bool Shown(unsigned position) const;

    CDopeSheetObj& m_scene;
    std::vector<DopeSheetLevelId> m_levels;
    // The number the next drawing of each level is named with: asked of the
    // level once, then counted here (asking it walks all its drawings).
    std::map<DopeSheetLevelId, int> m_nextName;
    std::unique_ptr<FL_DrawingCharacterType> m_type;
    std::unique_ptr<FL_DrawingBuilders> m_builders;
    std::unique_ptr<FL_FrameDepth> m_depth;
    std::unique_ptr<FL_FrameDepthDrawing> m_objects;
    std::unique_ptr<FL_ImportPeg> m_pegs;
    std::unique_ptr<FL_ImportColourTrans> m_colours;
    const flaMovie& m_movie;
    UT_String m_problem;
    // Each frame's objects that make drawings, counted once; until the
    // stacking order is chosen, their tags too (from `first` in m_kept), so
    // that the frames are not walked again for it.
    struct FrameObjects
    {
        unsigned count = 0;
        std::size_t first = kNotKept;
    };
    static constexpr std::size_t kNotKept = std::size_t(-1);
    // Past this many tags (32 MB) the frames are walked again instead.
    static constexpr std::size_t kMostKept = std::size_t(4) << 20;
    std::unordered_map<const flaFrame*, FrameObjects> m_frameCounts;
    std::vector<FL_FrameDepthObjects::ObjectDepthTag> m_kept;
    // The positions given a drawing in the frame being imported, in order.
    std::vector<unsigned> m_shown;
    // The objects of the frame being imported, from its one walk.
    struct Placed
    {
        flaCharacter* character = nullptr;
        int id = -1;
        int position = 0;
        flaCharacterInfoIterator::Holder<flaMatrix> matrix;
        flaCharacterInfoIterator::Holder<flaColorXForm> colour;
    };
    std::vector<Placed> m_placed;
    std::vector<FL_FrameDepthObjects::ObjectDepthTag> m_tags;
    // The pegs' and colour levels' share of the frame, kept between frames.
    std::vector<FL_ImportPeg::ObjectTag> m_placeTags;
    std::vector<FL_ImportColourTrans::ObjectTag> m_colourTags;
    // The drawing levels in the order of m_levels.
    std::vector<AS_DrawingLevelObj*> m_levelPtrs;
};
