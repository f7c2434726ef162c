/*
 * Writes and reads one recovery record, field by field in a fixed order, with the file version
 * deciding which fields an older stream has. The colour is stored as a typed object and comes back
 * as a new copy, which the caller then has to delete or hand on.
 */
#include "Service/Color/CM_ColorRecoveryInfo.h"

#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_StreamVersions_p.h"
#include "Service/Color/CM_Texture.h"
#include "Service/Persistence/CPersistentStore.h"

#include <memory>

namespace {

// Records stored their style name from this version on.
constexpr int kStyleNames = 56;

} // namespace

CM_ColorRecoveryInfo::CM_ColorRecoveryInfo(UT_String const& paletteName, bool hidden, CM_BaseColorObj* color,
                                           CM_StyleId const& style, UT_String const& styleName)
    : m_color(color)
    , m_style(style)
    , m_paletteName(paletteName)
    , m_hidden(hidden)
    , m_styleName(styleName)
{}

CM_ColorRecoveryInfo::CM_ColorRecoveryInfo(CM_Palette const* palette, CM_BaseColorObj* color, CM_StyleId const& style)
    : m_color(color)
    , m_style(style)
{
    if (palette) {
        m_paletteName = palette->GetName();
        m_hidden = palette->IsHidden();
        m_styleName = palette->GetStyleName(style);
    }
}

CPersistentStore& operator<<(CPersistentStore& store, CM_ColorRecoveryInfo const& info)
{
    store << info.m_paletteName;
    if (CM_StreamVersions::HasHiddenFlag(store))
        store << info.m_hidden;
    store.StoreObject(info.m_color);
    store << static_cast<UT_Id const&>(info.m_style) << info.m_styleName;
    return store;
}

CPersistentStore& operator>>(CPersistentStore& store, CM_ColorRecoveryInfo& info)
{
    UT_String paletteName;
    bool hidden = false;
    store >> paletteName;
    if (CM_StreamVersions::HasHiddenFlag(store))
        store >> hidden;
    std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
    // Both pointers hold the same object until the release below. If it is no colour, this one is
    // null and the first deletes the object.
    std::unique_ptr<CM_BaseColorObj> color(dynamic_cast<CM_BaseColorObj*>(object.get()));
    if (color)
        object.release();
    CM_StyleId style;
    if (store.GetFileVersion() >= CM_StreamVersions::kStyleIds) {
        UT_Id id;
        store >> id;
        style = CM_StyleId(id);
    } else if (auto const* plain = dynamic_cast<CM_Color const*>(color.get())) {
        // Older files have no style field, so the style comes from the colour, which must
        // therefore be read first.
        style = plain->GetLegacyStyle();
    } else if (auto const* texture = dynamic_cast<CM_Texture const*>(color.get())) {
        style = texture->GetLegacyStyle();
    }
    UT_String styleName;
    // Older records keep an empty style name, which RecoverPalette replaces with its own label.
    if (store.GetFileVersion() >= kStyleNames)
        store >> styleName;
    // Assigned last, so a read that throws leaves the caller's record unchanged.
    info = CM_ColorRecoveryInfo(paletteName, hidden, color.release(), style, styleName);
    return store;
}
