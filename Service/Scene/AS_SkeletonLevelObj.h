#pragma once

// AS_SkeletonLevelObj: a peg that roots a hierarchy of bones and the
// drawings they deform. It moves like a peg and adds the display and
// deformation settings of its bones: a colour, the quality of the deformed
// drawings and five flags.

#include "Service/Scene/AS_PegLevelObj.h"

#include <cstdint>
#include <vector>

class AS_SkeletonLevelObj : public AS_PegLevelObj
{
public:
    static constexpr unsigned short kTypeId = 24;
    static constexpr int kVersionRootHidden = 66;
    static constexpr int kVersionInfluenceShown = 68;

    struct Attributes
    {
        Attributes();
        std::uint8_t red = 0;
        std::uint8_t green = 0;
        std::uint8_t blue = 0;
        std::uint8_t alpha = 255;
        std::int32_t vectorQuality = 7;
        bool deformationDisabled = false;
        bool skeletonHidden = false;
        bool pegCurveHidden = true;
        bool rootHidden = true;
        bool influenceShown = true;
    };

    // The colour of a new skeleton: red in the low byte, then green, blue.
    // The user preferences install it; without them a fixed colour.
    using ColorSource = std::uint32_t (*)();
    static ColorSource InstallColorSource(ColorSource source);

    static AS_SkeletonLevelObj* BuildSkeleton(const UT_String& name, DopeSheetLevelId id, int duration);
    static AS_SkeletonLevelObj* BuildSkeletonLevel(const UT_String& name, DopeSheetLevelId id)
    {
        return BuildSkeleton(name, id, 0);
    }

    // For loading.
    AS_SkeletonLevelObj();
    AS_SkeletonLevelObj(DopeSheetLevelId id, AS_CommonPegLevel* shared, const AS_DopeSheetLevelType& kind = eSkeletonLevel);

    // The peg's form, then red, blue, green, alpha, quality and the flags.
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    bool IsDuplicatable() const override { return false; }
    bool IsClonable() const override { return false; }
    AS_ClonableLevel* Duplicate(const UT_String&, DopeSheetLevelId, bool) override { return nullptr; }
    AS_ClonableLevel* Clone(const DopeSheetLevelId&, bool) override { return nullptr; }

    void GetRestingData(Attributes& out) const { out = m_attributes; }
    Attributes& GetAttributes() { return m_attributes; }

    // The group kinds a skeleton offers, as shown, and their group types.
    static std::vector<UT_String> GetGroupList();
    static std::vector<std::int32_t> GetGroupListTypes();

private:
    Attributes m_attributes;
};
