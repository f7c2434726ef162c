#pragma once

// The colour transforms of a SWF import's drawing levels: every level that
// shows a transformed object in some frame gets a colour-transform effect
// level above it whose eight functions follow the multipliers and offsets
// frame by frame (the identity where nothing is transformed).

#include "Service/Scene/AS_DopeSheetLevelType.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <vector>

class CDopeSheetObj;
class CFunctionBase;
class FL_FrameDepth;
class FX_Base;
class flaMovie;

class FL_ImportColourTrans
{
public:
    struct ObjectTag
    {
        explicit ObjectTag(int position) : m_position(position) {}
        bool IsIdentity() const
        {
            return m_mul[0] == 1 && m_mul[1] == 1 && m_mul[2] == 1 && m_mul[3] == 1 && m_add[0] == 0 &&
                   m_add[1] == 0 && m_add[2] == 0 && m_add[3] == 0;
        }
        double m_mul[4] = {1, 1, 1, 1}; // red, green, blue, alpha
        double m_add[4] = {0, 0, 0, 0};
        int m_position;
    };
    struct ObjectTransform
    {
        void InitValues(int frames);
        DopeSheetLevelId m_level = AS_NoLevelId;
        std::vector<double> m_values[8]; // multipliers r g b a, offsets r g b a
    };

    FL_ImportColourTrans(CDopeSheetObj& scene, const UT_String& name, const flaMovie& movie, unsigned maxObjects,
                         const std::vector<DopeSheetLevelId>& levels, const FL_FrameDepth& depth);
    virtual ~FL_ImportColourTrans() = default;

    void ImportFrame(const std::vector<ObjectTag>& tags, unsigned frame);
    void ApplyTransform(const ObjectTag& tag, int frame);
    void UpdateTransform();
    FX_Base* CreateLevel(const ObjectTransform& transform);
    void GetCreatedLevels(std::vector<DopeSheetLevelId>& out) const;
    const std::vector<ObjectTransform>& Transforms() const { return m_transforms; }

private:
    std::vector<DopeSheetLevelId> m_created;
    std::vector<ObjectTransform> m_transforms;
    CDopeSheetObj& m_scene;
    const FL_FrameDepth& m_depth;
    unsigned m_frameCount;
};

void BuildFunction(CFunctionBase* function, const std::vector<double>& values);
