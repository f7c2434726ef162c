/*
 * Answers for a colour by passing reads and edits to another palette colour and scaling the
 * iterators that Begin and End return. Apart from storage, the methods start with Original, which
 * finds that colour by its id in the list and tells which style to use on it, so no pointer to it
 * is kept between calls. Without an original, readers return fixed defaults and edits do nothing.
 * Store and Load handle the correction's own fields and never touch the original.
 */
#include "Service/Color/CM_CorrectedColor.h"

#include "Service/Color/CM_PaletteList.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_ProjectAccess.h"
#include "Service/Color/CM_StreamVersions_p.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"

#include <algorithm>
#include <utility>

CVN_REGISTER_STORED_CLASS(CM_CorrectedColor, "CM_CorrectedColor", CM_CorrectedColor::kTypeId)

namespace {

// What a corrected colour without an original reads as.
CM_Rgba const kNoColor(255, 0, 0, 255);

// Begin and End must return iterators of the same list even when there is no original. Both take
// them from this one empty list, so begin equals end and a loop over the markers stops at once.
// Being static, the list outlives the iterators handed out.
CM_GradientDataList const& NoMarkers()
{
    static const CM_GradientDataList none;
    return none;
}

} // namespace

CM_CorrectedColor::CM_CorrectedColor() = default;

// The factors are kept in channel order: index 0 red, 1 green, 2 blue, 3 alpha. Scaled and
// GetFactor rely on that order.
CM_CorrectedColor::CM_CorrectedColor(double red, double green, double blue, double alpha, CM_StyleId const& style,
                                     CM_PaletteList* list, CM_ColorId_t original)
    : CM_Color(style, UT_String("Correction"), eSolid, -1, false)
    , m_list(list)
    , m_original(original)
    , m_factors{red, green, blue, alpha}
{}

CM_CorrectedColor::~CM_CorrectedColor() = default;

CM_Color* CM_CorrectedColor::GetOriginalColor(bool& fromScene, CM_StyleId& style) const
{
    // This return leaves fromScene and style as the caller set them, so a caller has to initialise
    // both before the call.
    if (!m_list)
        return nullptr;
    // A palette that holds the id settles the answer. If the object found there is a texture, the
    // cast gives null and the scene's colour is not tried.
    if (CM_Palette* palette = m_list->GetPaletteForColor(m_original)) {
        fromScene = false;
        return dynamic_cast<CM_Color*>(palette->GetColor(m_original));
    }
    const CM_StylizedColor fallback =
        m_list->GetColor(CM_ProjectAccess::CurrentSceneId(), CM_PaletteList::kDefaultColorId);
    fromScene = true;
    // The scene's colour comes with a style of its own, which replaces the caller's. The palette
    // branch above leaves style alone.
    style = fallback.GetStyleId();
    // The list owns the colour; edits through a correction reach it.
    return const_cast<CM_Color*>(dynamic_cast<CM_Color const*>(fallback.GetBaseColorObj()));
}

CM_Color* CM_CorrectedColor::Original(CM_StyleId const& style, CM_StyleId& passOn) const
{
    bool fromScene = false;
    passOn = style;
    // Asks for the colour with passOn preset to the caller's style. Only the scene's colour may
    // change it; for a palette colour the caller's style stands.
    CM_Color* original = GetOriginalColor(fromScene, passOn);
    if (!fromScene)
        passOn = style;
    // A correction of itself would never end.
    return original == this ? nullptr : original;
}

CM_Color::const_iterator CM_CorrectedColor::Scaled(const_iterator it) const
{
    // The iterator was taken by value, so the factors go on this copy and the one held by the
    // caller stays as it was.
    it.SetFactors(m_factors[0], m_factors[1], m_factors[2], m_factors[3]);
    return it;
}

int CM_CorrectedColor::GetKindOfColor() const
{
    CM_StyleId passOn;
    // The kind is asked for without a style, so the id 0 merely fills the parameter. The lookup of
    // the original does not depend on it.
    CM_Color* original = Original(CM_StyleId::FromValue(0), passOn);
    return original ? original->GetKindOfColor() : int(eColor);
}

bool CM_CorrectedColor::IsOpaque(CM_StyleId const& style) const
{
    CM_StyleId passOn;
    CM_Color const* original = Original(style, passOn);
    // No original counts as opaque, which agrees with the alpha of 255 in kNoColor.
    if (!original)
        return true;
    // This iterator points at no marker. It only carries the factors, so that ColorAt can apply
    // them to the markers walked below. One scaled alpha other than 255 settles the answer, and a
    // style without markers counts as opaque.
    const const_iterator reader = Scaled(const_iterator());
    for (const_iterator it = original->CM_Color::Begin(style), end = original->CM_Color::End(style); it != end; ++it)
        if (reader.ColorAt(it.GetBase()).m_alpha != 255)
            return false;
    return true;
}

int CM_CorrectedColor::AddColorMarker(CM_StyleId const& style, CM_GradientData const& marker)
{
    CM_StyleId passOn;
    CM_Color* original = Original(style, passOn);
    return original ? original->AddColorMarker(style, marker) : 0;
}

CM_Color::const_iterator CM_CorrectedColor::RemoveColorMarker(CM_StyleId const& style, int markerId)
{
    CM_StyleId passOn;
    CM_Color* original = Original(style, passOn);
    // The end of the empty list tells the caller that no marker follows.
    if (!original)
        return const_iterator(NoMarkers().end());
    return Scaled(original->RemoveColorMarker(style, markerId));
}

CM_GradientData CM_CorrectedColor::GetColorMarker(CM_StyleId const& style, int markerId) const
{
    CM_StyleId passOn;
    CM_Color const* original = Original(style, passOn);
    // The marker comes back without the correction's factors. A caller can therefore change it and
    // hand it to ModifyColorMarker without multiplying the factors into the original.
    return original ? original->GetColorMarker(passOn, markerId) : CM_GradientData();
}

void CM_CorrectedColor::ModifyColorMarker(CM_StyleId const& style, CM_GradientData const& marker, bool final)
{
    CM_StyleId passOn;
    if (CM_Color* original = Original(style, passOn))
        original->ModifyColorMarker(passOn, marker, final);
}

CM_Color::enColorType CM_CorrectedColor::GetColorType() const
{
    CM_StyleId passOn;
    CM_Color const* original = Original(CM_StyleId::FromValue(0), passOn);
    return original ? original->GetColorType() : eSolid;
}

void CM_CorrectedColor::ChangeColorType(enColorType type)
{
    CM_StyleId passOn;
    // Changes the type of the original itself, so its other corrections answer with the new type
    // too.
    if (CM_Color* original = Original(CM_StyleId::FromValue(0), passOn))
        original->ChangeColorType(type);
}

CM_Rgba CM_CorrectedColor::GetColor(CM_StyleId const& style, double position) const
{
    CM_StyleId passOn;
    // Only the existence of an original is tested here. The qualified call below runs the base
    // class's version; an unqualified one would come back to this override and never end.
    if (!Original(style, passOn))
        return kNoColor;
    return CM_Color::GetColor(style, position);
}

void CM_CorrectedColor::GetColors(CM_StyleId const& style, double const* positions, std::size_t count,
                                  CM_Rgba* out) const
{
    CM_StyleId passOn;
    if (!Original(style, passOn)) {
        // Fills all count entries, so the caller never reads an unset value. A count of 0 writes
        // nothing.
        std::fill(out, out + count, kNoColor);
        return;
    }
    CM_Color::GetColors(style, positions, count, out);
}

CM_Rgba CM_CorrectedColor::GetColor(CM_StyleId const& style) const
{
    CM_StyleId passOn;
    if (!Original(style, passOn))
        return kNoColor;
    return CM_Color::GetColor(style);
}

CM_Color::const_iterator CM_CorrectedColor::Begin(CM_StyleId const& style)
{
    // The cast to const selects the const overload. Without it this method would call itself
    // forever.
    return std::as_const(*this).Begin(style);
}

CM_Color::const_iterator CM_CorrectedColor::End(CM_StyleId const& style)
{
    return std::as_const(*this).End(style);
}

CM_Color::const_iterator CM_CorrectedColor::Begin(CM_StyleId const& style) const
{
    CM_StyleId passOn;
    CM_Color* original = Original(style, passOn);
    // Begin and End each look the original up anew. The two iterators belong together only as long
    // as neither the original nor its markers change between the calls.
    return original ? Scaled(original->Begin(passOn)) : const_iterator(NoMarkers().begin());
}

CM_Color::const_iterator CM_CorrectedColor::End(CM_StyleId const& style) const
{
    CM_StyleId passOn;
    CM_Color* original = Original(style, passOn);
    return original ? Scaled(original->End(passOn)) : const_iterator(NoMarkers().end());
}

CM_Color::const_reverse_iterator CM_CorrectedColor::RBegin(CM_StyleId const& style) const
{
    CM_StyleId passOn;
    CM_Color const* original = Original(style, passOn);
    return original ? original->RBegin(passOn) : NoMarkers().rbegin();
}

CM_Color::const_reverse_iterator CM_CorrectedColor::REnd(CM_StyleId const& style) const
{
    CM_StyleId passOn;
    CM_Color const* original = Original(style, passOn);
    return original ? original->REnd(passOn) : NoMarkers().rend();
}

void CM_CorrectedColor::Clear(CM_StyleId const& style)
{
    CM_StyleId passOn;
    if (CM_Color* original = Original(style, passOn))
        original->Clear(passOn);
}

std::size_t CM_CorrectedColor::Size(CM_StyleId const& style) const
{
    CM_StyleId passOn;
    CM_Color const* original = Original(style, passOn);
    return original ? original->Size(passOn) : 0;
}

void CM_CorrectedColor::Store(CPersistentStore& store) const
{
    store << static_cast<UT_Id const&>(m_original);
    for (double factor : m_factors)
        store << factor;
    // The qualified call writes the type held by this object. The virtual one would answer with
    // the original's type.
    store << static_cast<int>(CM_Color::GetColorType());
    // Calls the version base directly, past CM_Color, so that just the versions and the base
    // fields follow the type. Load reads in this same order and must change along with it.
    CM_ColorVersion<CM_GradientDataList>::Store(store);
}

void CM_CorrectedColor::Load(CPersistentStore& store)
{
    UT_Id original;
    // The values are read into locals and reach the members only after the versions have loaded.
    // If reading throws before that, the list, the original id and the factors are still the old
    // ones.
    double factors[4] = {};
    int type = 0;
    store >> original;
    for (double& factor : factors)
        store >> factor;
    store >> type;
    // The number is checked before it is cast to the enumeration, so a value outside eSolid to
    // eRadialGradient never becomes a colour type.
    if (type < eSolid || type > eRadialGradient)
        CM_StreamVersions::ThrowUnexpectedData(store);
    CM_ColorVersion<CM_GradientDataList>::Load(store);
    m_list = store.GetPalettes();
    m_original = CM_ColorId_t(original);
    std::copy(std::begin(factors), std::end(factors), std::begin(m_factors));
    // The qualified call sets the type of this object. The virtual one would pass the loaded type
    // on to the original and change that colour instead.
    CM_Color::ChangeColorType(enColorType(type));
}
