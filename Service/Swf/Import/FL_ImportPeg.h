#pragma once

// The placements of a SWF import's drawing levels, seven values per level
// and frame (offsets east-west, north-south and forward-back, scales,
// rotation, skew). After the last frame a level whose values never change
// gets them as its static placement; one that moves gets a peg above it
// whose path and functions follow the values frame by frame.

#include "Service/Scene/AS_DopeSheetLevelType.h"
#include "Service/Swf/Model/FL_Matrix.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <vector>

class CDopeSheetObj;
class CFunctionBase;
class FL_FrameDepth;
class VS_Matrix;
class flaMovie;

// The forward-back offsets of one frame made the steps 0, 1/256, 2/256 ...
// in their stacking order.
class FL_ValueCompactor
{
public:
    virtual ~FL_ValueCompactor() = default;
    void ReserveMore(int n) { m_values.reserve(m_values.size() + std::size_t(n < 0 ? 0 : n)); }
    void AddValue(double* value) { m_values.push_back(value); }
    void Compact();

private:
    std::vector<double*> m_values;
};

class FL_ImportPeg
{
public:
    using ListValue = std::vector<double>;
    struct ObjectTag
    {
        flaMatrix m_matrix;
        int m_position = 0;
    };
    enum Channel
    {
        eOffsetEW,
        eOffsetNS,
        eOffsetFB,
        eScaleEW,
        eScaleNS,
        eRotation,
        eSkew,
        eChannels
    };

    FL_ImportPeg(CDopeSheetObj& scene, const UT_String& name, const flaMovie& movie,
                 const std::vector<DopeSheetLevelId>& levels, const FL_FrameDepth& depth);
    virtual ~FL_ImportPeg() = default;

    void ImportFrame(const std::vector<ObjectTag>& tags, unsigned frame, FL_ValueCompactor& compactor,
                     const VS_Matrix& frameMatrix);
    DopeSheetLevelId CreatePegLevels(int level);
    // False when a peg the movie needs could not be made.
    bool UpdatePegs();
    void GetCreatedLevels(std::vector<DopeSheetLevelId>& out) const;

private:
    void ApplyMatrix(const flaMatrix& m, int position, unsigned frame, const VS_Matrix& frameMatrix);
    // Once the values are carried to the last frame imported.
    bool ContainsMotion(int level) const;
    // The level's values (but its forward-back offsets) carried from the
    // last frame that set them up to the frame before `until`.
    void CarryForward(std::size_t level, unsigned until);
    double& Value(Channel channel, std::size_t level, unsigned frame)
    {
        return m_values[level][std::size_t(frame) * eChannels + channel];
    }
    // One channel of the level, frame after frame.
    ListValue Column(Channel channel, std::size_t level) const;

    CDopeSheetObj& m_scene;
    const FL_FrameDepth& m_depth;
    std::vector<DopeSheetLevelId> m_pegs;
    const std::vector<DopeSheetLevelId>& m_levels;
    UT_String m_name;
    unsigned m_frameCount;
    // Each level's values frame after frame, the channels of a frame side by
    // side: a frame's placement writes them together.
    std::vector<ListValue> m_values;
    // Each level's frames whose values are final, and the frames imported.
    std::vector<unsigned> m_set;
    unsigned m_imported = 0;
    // The parts of the last matrix taken apart: objects mostly keep their
    // scale and turn from frame to frame, and taking them apart is trigonometry.
    struct Parts
    {
        bool known = false;
        float a = 0, b = 0, c = 0, d = 0;
        double angle1 = 0, angle2 = 0;
        double scaleX = 0, scaleY = 0;
    };
    Parts m_lastParts;
};

// Fills the function with one key value a frame (a single value doubled).
void BuildSpline(CFunctionBase* function, const FL_ImportPeg::ListValue& values);
