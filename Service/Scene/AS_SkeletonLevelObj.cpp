/*
 * Builds skeleton levels and stores their display attributes after the data of the underlying peg.
 * New attributes take their colour from an installed function, or from a fixed value when there is
 * none. Loading starts from such fresh attributes, so flags that older stores lack keep their
 * defaults.
 */
#include "Service/Scene/AS_SkeletonLevelObj.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/Persistence/DB_Messages.h"
#include "Service/Scene/AS_ParamGroupLevel.h"

CVN_REGISTER_STORED_CLASS(AS_SkeletonLevelObj, "AS_SkeletonLevelObj", AS_SkeletonLevelObj::kTypeId)

namespace {

AS_SkeletonLevelObj::ColorSource g_colorSource = nullptr;

// Without preferences: the skeleton colour of a fresh installation.
constexpr std::uint32_t kFallbackColor = 0x0000C0FF;

} // namespace

// Returns the previous source so that a caller can put it back. Null restores the fallback, and
// attributes that already exist keep their colour.
AS_SkeletonLevelObj::ColorSource AS_SkeletonLevelObj::InstallColorSource(ColorSource source)
{
    ColorSource before = g_colorSource;
    g_colorSource = source;
    return before;
}

AS_SkeletonLevelObj::Attributes::Attributes()
{
    // The fallback unpacks to red 255, green 192 and blue 0; the top byte is ignored.
    const std::uint32_t rgb = g_colorSource ? g_colorSource() : kFallbackColor;
    red = std::uint8_t(rgb & 0xFF);
    green = std::uint8_t((rgb >> 8) & 0xFF);
    blue = std::uint8_t((rgb >> 16) & 0xFF);
}

AS_SkeletonLevelObj* AS_SkeletonLevelObj::BuildSkeleton(const UT_String& name, DopeSheetLevelId id, int duration)
{
    return new AS_SkeletonLevelObj(id, new AS_CommonPegLevel(name, id, duration), eSkeletonLevel);
}

AS_SkeletonLevelObj::AS_SkeletonLevelObj()
    : AS_PegLevelObj(eSkeletonLevel)
{}

AS_SkeletonLevelObj::AS_SkeletonLevelObj(DopeSheetLevelId id, AS_CommonPegLevel* shared,
                                         const AS_DopeSheetLevelType& kind)
    : AS_PegLevelObj(id, shared, kind)
{}

void AS_SkeletonLevelObj::Store(CPersistentStore& store) const
{
    AS_PegLevelObj::Store(store);
    const Attributes& a = m_attributes;
    // Blue goes before green, unlike the member order. Load reads the same sequence, so the two
    // must change together.
    store << a.red << a.blue << a.green << a.alpha << a.vectorQuality << a.deformationDisabled << a.skeletonHidden
          << a.pegCurveHidden << a.rootHidden << a.influenceShown;
}

void AS_SkeletonLevelObj::Load(CPersistentStore& store)
{
    AS_PegLevelObj::Load(store);
    // Filled locally and assigned at the end, so a read that throws leaves the present attributes
    // alone.
    Attributes a;
    store >> a.red >> a.blue >> a.green >> a.alpha >> a.vectorQuality >> a.deformationDisabled >> a.skeletonHidden
        >> a.pegCurveHidden;
    if (store.GetFileVersion() >= kVersionRootHidden)
        store >> a.rootHidden;
    if (store.GetFileVersion() >= kVersionInfluenceShown)
        store >> a.influenceShown;
    // The stored alpha is read only to keep the stream in step; a loaded skeleton is opaque.
    a.alpha = 255;
    m_attributes = a;
}

std::vector<UT_String> AS_SkeletonLevelObj::GetGroupList()
{
    return {DB_Messages::Translate("Bone Group"), DB_Messages::Translate("Skin Group")};
}

std::vector<std::int32_t> AS_SkeletonLevelObj::GetGroupListTypes()
{
    // Matches GetGroupList entry by entry, so both lists need the same order.
    return {AS_ParamGroupLevel::eBoneGroup, AS_ParamGroupLevel::eSkinGroup};
}
