#include "Service/Compositing/AS_DopeSheetRenderData.h"

#include "Service/Scene/AS_BaseLevelElement.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"

#include <cmath>
#include <cstdint>

AS_DopeSheetRenderData::TransitionHelper::~TransitionHelper() = default;
AS_DopeSheetRenderData::TransitionHelperFactory::~TransitionHelperFactory() = default;

namespace {

unsigned PrimeOrderOfElementType(AS_DopeSheetLevelObj const* level)
{
    auto const* element = dynamic_cast<AS_BaseLevelElement const*>(level);
    int const type = element ? element->GetElementType() : AS_BaseLevelElement::eElementNormal;
    if (type == AS_BaseLevelElement::eElementNormal)
        return AS_DopeSheetRenderData::LevelInfo::kPrimeOrderElement;
    if (type == AS_BaseLevelElement::eElementType1)
        return AS_DopeSheetRenderData::LevelInfo::kPrimeOrderElementType1;
    return AS_DopeSheetRenderData::LevelInfo::kPrimeOrderOther;
}

} // namespace

float AS_DopeSheetRenderData::LevelInfo::QuantisedDepth() const
{
    // Asked twice by every comparison of the order: the floor of ordinary
    // depths without the library call (the same value).
    const double x = double(m_matrix.m[14]) * 1024.0 + 0.5;
    double whole = 0.0;
    if (std::fabs(x) < 4503599627370496.0) {
        whole = double(static_cast<std::int64_t>(x));
        if (whole > x)
            whole -= 1.0;
    } else {
        whole = std::floor(x);
    }
    return static_cast<float>(whole / 1024.0);
}

bool AS_DopeSheetRenderData::LevelInfo::operator<(LevelInfo const& other) const
{
    if (m_transitionHelper && other.m_transitionHelper) {
        if (m_transitionHelper->m_order != other.m_transitionHelper->m_order)
            return m_transitionHelper->m_order < other.m_transitionHelper->m_order;
    } else if (m_transitionHelper || other.m_transitionHelper) {
        return m_transitionHelper != nullptr;
    }

    if (m_group != 0 || other.m_group != 0) {
        if (m_group == 0 || other.m_group == 0)
            return m_group != 0;
        if (m_group != other.m_group)
            return m_group < other.m_group;
        return m_index < other.m_index;
    }

    unsigned const prime = CalculatePrimeOrder();
    unsigned const otherPrime = other.CalculatePrimeOrder();
    if (prime != otherPrime)
        return prime < otherPrime;

    if (prime == kPrimeOrderElement) {
        float const depth = QuantisedDepth();
        float const otherDepth = other.QuantisedDepth();
        if (depth != otherDepth)
            return depth < otherDepth;
    }

    if (m_subOrder != other.m_subOrder)
        return m_subOrder < other.m_subOrder;
    return m_index > other.m_index;
}

unsigned AS_DopeSheetRenderData::LevelInfo::CalculatePrimeOrder() const
{
    if (m_transitionHelper || !m_level)
        return kPrimeOrderOther;
    switch (m_level->GetLevelType()) {
    case eVectorDrawingLevel:
    case eBitmapLevel:
    case eMediaLinkLevel:
    case ePageLevel:
        return PrimeOrderOfElementType(m_level);
    case eSoundLevel:
        return kPrimeOrderSound;
    case ePegLevel:
        return kPrimeOrderPeg;
    case eCameraLevel:
        return kPrimeOrderCamera;
    case eEffectLevel:
        return static_cast<unsigned>(m_effectOrder);
    case eSkeletonLevel:
    case eBoneLevel:
        return kPrimeOrderSkeleton;
    default:
        return kPrimeOrderOther;
    }
}

bool AS_DopeSheetRenderData::LevelInfo::NeedDepthClipping() const
{
    if (!m_level)
        return false;
    switch (m_level->GetLevelType()) {
    case eVectorDrawingLevel:
    case eBitmapLevel:
    case eMediaLinkLevel:
    case eEffectLevel:
    case ePageLevel:
    case eSkeletonLevel:
    case eBoneLevel:
        return false;
    default:
        return true;
    }
}

AS_DopeSheetRenderData::AS_DopeSheetRenderData()
    : m_bones(new ShareableBoneCol)
{}

AS_DopeSheetRenderData::~AS_DopeSheetRenderData()
{
    Clear();
    m_bones.reset();
}

void AS_DopeSheetRenderData::Clear()
{
    for (AS_DopeSheetRenderData* nested : m_nested)
        delete nested;
    m_nested.clear();
    while (!m_transitionHelpers.empty()) {
        delete m_transitionHelpers.back();
        m_transitionHelpers.pop_back();
    }
    // Entries still held elsewhere keep their own collection; this data
    // starts an empty one.
    m_renderingList.clear();
    m_deformations.clear();
    m_bones = new ShareableBoneCol;
    m_boundingCube.Reset();
}

AS_DopeSheetRenderData* AS_DopeSheetRenderData::CreateNestedRenderData()
{
    auto* nested = new AS_DopeSheetRenderData;
    nested->m_palettes = m_palettes;
    nested->m_sceneId = m_sceneId;
    nested->m_frame = m_frame;
    m_nested.push_back(nested);
    return nested;
}

AS_DopeSheetRenderData::DeformationPair* AS_DopeSheetRenderData::createDeformation()
{
    m_deformations.push_back(std::make_unique<DeformationPair>());
    return m_deformations.back().get();
}

void AS_DopeSheetRenderData::AddTransitionHelper(TransitionHelper* helper)
{
    if (helper)
        m_transitionHelpers.push_back(helper);
}

void AS_DopeSheetRenderData::UpdateBoundingCube(VS_Vector const& a, VS_Vector const& b)
{
    m_boundingCube.ExtendToInclude(a);
    m_boundingCube.ExtendToInclude(b);
}

void AS_DopeSheetRenderData::UpdateBoundingCube(SP_Cube const& cube)
{
    if (!cube.IsEmpty())
        UpdateBoundingCube(cube.GetMinCorner(), cube.GetMaxCorner());
}

void AS_DopeSheetRenderData::Merge(AS_DopeSheetRenderData& other, unsigned offset)
{
    if (&other == this)
        return;
    for (LevelInfo entry : other.m_renderingList) {
        entry.m_index += static_cast<std::int32_t>(offset);
        m_renderingList.insert(entry);
    }
    m_nested.insert(m_nested.end(), other.m_nested.begin(), other.m_nested.end());
    other.m_nested.clear();
    // The merged entries may carry helpers: they must live as long as the
    // entries do.
    m_transitionHelpers.insert(m_transitionHelpers.end(), other.m_transitionHelpers.begin(),
                               other.m_transitionHelpers.end());
    other.m_transitionHelpers.clear();
    for (auto& deformation : other.m_deformations)
        m_deformations.push_back(std::move(deformation));
    other.m_deformations.clear();
    m_bones->m_bones.insert(other.m_bones->m_bones.begin(), other.m_bones->m_bones.end());
    other.Clear();
}
