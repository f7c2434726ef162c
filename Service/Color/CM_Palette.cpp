/*
 * Keeps a palette's colours, its styles and the id lookup in step while they are edited, copied,
 * stored and loaded. New colours pass through Insert, which fits their versions to the palette's
 * styles and enters them in both the ordered list and the map. Clone and RemoveStyle apply a
 * change of style to every colour through WithVersions. The list owns the colours, so a colour
 * leaves the map before it is deleted. Load fills list and map itself, after converting the style
 * keys of older files.
 */
#include "Service/Color/CM_Palette.h"

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_StreamVersions_p.h"
#include "Service/Color/CM_Texture.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"

#include <QCoreApplication>

#include <memory>

CVN_REGISTER_STORED_CLASS(CM_Palette, "CM_Palette", CM_Palette::kTypeId)

namespace {

// Calls f with the colour's versions: texture data for a texture, gradient
// markers for every other colour.
template <class F>
void WithVersions(CM_BaseColorObj* color, F&& f)
{
    // Textures and other colours keep versions of different types, so f has to accept both
    // classes; the callers pass generic lambdas. An object of neither class is passed over without
    // a call.
    if (auto* texture = dynamic_cast<CM_Texture*>(color))
        f(*texture);
    else if (auto* plain = dynamic_cast<CM_Color*>(color))
        f(*plain);
}

// With the size written out, a surplus entry does not compile, but a missing one would be filled
// with 0 and become an extra black.
constexpr unsigned kDefaultColors[120] = {
    0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xF3D4B5, 0xF3C291, 0xFFFFFF, 0xFFFF00, 0x00FFFF, 0xFF00FF, 0xE6C8AA,
    0xD9AE82, 0x212121, 0xF69679, 0xF26C4F, 0xED1C24, 0x9E0B0E, 0x790000, 0x2D2D2D, 0xF9AD81, 0xF68E56, 0xF26522,
    0xA0410D, 0x7B2E00, 0x393939, 0xFDC689, 0xFBAF5D, 0xF7941D, 0xA36209, 0x7D4900, 0x464646, 0xFFF799, 0xFFF568,
    0xFFF200, 0xABA000, 0x827B00, 0x525252, 0xC4DF9B, 0xACD373, 0x8DC63F, 0x598527, 0x406618, 0x5E5E5E, 0xA3D39C,
    0x7CC576, 0x39B54A, 0x197B30, 0x005E20, 0x6A6A6A, 0x82CA9C, 0x3CB878, 0x00A651, 0x007236, 0x005826, 0x767676,
    0x7ACCC8, 0x1CBBB4, 0x00A99D, 0x00746B, 0x005952, 0x828282, 0x6DCFF6, 0x00BFF3, 0x00AEEF, 0x0076A3, 0x005B7F,
    0x8F8F8F, 0x7DA7D9, 0x448CCB, 0x0072BC, 0x004A80, 0x003663, 0x9B9B9B, 0x8393CA, 0x5674B9, 0x0054A6, 0x003471,
    0x002157, 0xA7A7A7, 0x8781BD, 0x605CA8, 0x2E3192, 0x1B1464, 0x0D004C, 0xB3B3B3, 0xA186BE, 0x8560A8, 0x662D91,
    0x440E62, 0x32004B, 0xBFBFBF, 0xBD8CBF, 0xA864A8, 0x92278F, 0x630460, 0x4B0049, 0xCBCBCB, 0xF49AC1, 0xF06EAA,
    0xEC008C, 0x9E005D, 0x7B0046, 0xD8D8D8, 0xF5989D, 0xF26D7D, 0xED145B, 0x9E0039, 0x7A0026, 0xE4E4E4, 0xC7B29A,
    0x998675, 0x736357, 0x534741, 0x362F2D, 0xF0F0F0, 0xC69C6D, 0xA67C52, 0x8C6239, 0x754C24, 0x603913,
};

} // namespace

CM_Palette::CM_Palette() = default;

CM_Palette::CM_Palette(UT_String const& name, UT_String const& styleName)
    : m_name(name)
{
    // A default-made style id is a new unique one, so palettes whose styles share a name still
    // have distinct styles.
    m_types.emplace_back(0, styleName, CM_StyleId());
}

CM_Palette::~CM_Palette()
{
    // This body runs before the members are destroyed, so the colours go while the map and
    // m_notColors still exist.
    DeleteColors();
}

void CM_Palette::DeleteColors()
{
    for (CM_BaseColorObj* color : m_colors) {
        // The map is given the object and not just its id, so the colour must still be alive at
        // this call.
        m_colorMap.RemoveColor(color);
        delete color;
    }
    m_colors.clear();
    m_colorMap.clear();
}

CM_StyleId CM_Palette::GetCurrentStyleId() const
{
    if (m_types.empty())
        return CM_StyleId::FromValue(0);
    // SetCurrentType accepts any index, so it is limited here: index 5 with three styles reads
    // style 2. The test for an empty list comes first because size() - 1 would wrap around at 0.
    return m_types[std::min<std::size_t>(m_currentType, m_types.size() - 1)].m_styleId;
}

unsigned CM_Palette::GetStyleNdx(CM_StyleId const& style) const
{
    for (std::size_t i = 0; i < m_types.size(); ++i)
        if (m_types[i].m_styleId == style)
            return unsigned(i);
    // In a palette without styles this index names no style. A caller that uses the result as an
    // index has to compare it with the size first, as RemoveStyle does.
    return m_currentType;
}

UT_String CM_Palette::GetStyleName(CM_StyleId const& style) const
{
    for (CM_PaletteType const& type : m_types)
        if (type.m_styleId == style)
            return type.m_name;
    return m_currentType < m_types.size() ? m_types[m_currentType].m_name : UT_String();
}

bool CM_Palette::DoesStyleExist(UT_String const& name) const
{
    return std::any_of(m_types.begin(), m_types.end(), [&name](CM_PaletteType const& t) { return t.m_name == name; });
}

void CM_Palette::SetCurrentStyle(CM_StyleId const& style)
{
    for (std::size_t i = 0; i < m_types.size(); ++i)
        if (m_types[i].m_styleId == style)
            m_currentType = unsigned(i);
}

void CM_Palette::SetStyleName(UT_String const& name)
{
    // An index beyond the styles, or a palette without any, renames nothing.
    if (m_currentType < m_types.size())
        m_types[m_currentType].m_name = name;
}

void CM_Palette::Clone(UT_String const& styleName)
{
    // The current id must be read before the new style is appended. In a palette without styles it
    // would otherwise name the new style itself.
    const CM_StyleId current = GetCurrentStyleId();
    m_types.emplace_back(unsigned(m_types.size()), styleName, CM_StyleId());
    const CM_StyleId added = m_types.back().m_styleId;
    // Colours that lack the current style are left as they are, since DuplicateStyle needs a
    // source version.
    for (CM_BaseColorObj* color : m_colors)
        WithVersions(color, [&](auto& versions) { versions.DuplicateStyle(current, added); });
    m_currentType = unsigned(m_types.size() - 1);
}

void CM_Palette::RemoveStyle(CM_StyleId const& style)
{
    // An id that no style has yields the current index, so such a call removes the current style.
    const unsigned index = GetStyleNdx(style);
    if (index >= m_types.size())
        return;
    // The id is taken from the entry found, as the caller's may be unknown. It is a copy because
    // the caller's reference may point into m_types, whose entries move when one is erased.
    const CM_StyleId removed = m_types[index].m_styleId;
    // RemoveVersion keeps a colour's last version, so removing the only style leaves each colour
    // with a value to read.
    for (CM_BaseColorObj* color : m_colors)
        WithVersions(color, [&](auto& versions) { versions.RemoveVersion(removed); });
    m_types.erase(m_types.begin() + index);
    // Numbers follow positions: after removing style 1 of 0, 1 and 2, the old 2 becomes 1.
    for (std::size_t i = 0; i < m_types.size(); ++i)
        m_types[i].m_number = unsigned(i);
    // With three styles and the current index 2, a removal leaves two styles and the index drops
    // to 1. When no style remains, the index is left alone.
    if (!m_types.empty() && m_currentType > m_types.size() - 1)
        m_currentType = unsigned(m_types.size() - 1);
}

CM_Palette::const_iterator CM_Palette::Find(CM_ColorId_t const& id) const
{
    return std::find_if(m_colors.begin(), m_colors.end(),
                        [&id](CM_BaseColorObj const* color) { return color->GetColorId() == id; });
}

CM_BaseColorObj* CM_Palette::GetColor(CM_ColorId_t const& id) const
{
    // Answers from the map and not from the list. Code that adds a colour to m_colors or takes one
    // out must update the map as well; Dropped only changes the order and can leave it alone.
    return m_colorMap.Find(id);
}

std::list<CM_ColorId_t> CM_Palette::GetColors(CM_StyleId const& style, CM_Rgba const& value) const
{
    std::list<CM_ColorId_t> ids;
    for (CM_BaseColorObj const* color : m_colors) {
        auto const* plain = dynamic_cast<CM_Color const*>(color);
        // A corrected colour is a CM_Color too, so it is compared by the type and value it answers
        // with, not by its stored markers.
        if (plain && plain->GetColorType() == CM_Color::eSolid && plain->GetColor(style) == value)
            ids.push_back(color->GetColorId());
    }
    return ids;
}

void CM_Palette::Insert(CM_BaseColorObj* color, ColorList::iterator before)
{
    std::list<CM_StyleId> styles;
    for (CM_PaletteType const& type : m_types)
        styles.push_back(type.m_styleId);
    // Copies are made before foreign styles are dropped. A colour with only style X, put into a
    // palette with A and B, first gets A and B from X and then loses X. In the other order
    // RemoveValuesExcept would find no style to keep and leave X in place. A colour without
    // versions stays without.
    WithVersions(color, [&](auto& versions) {
        if (!versions.GetVersions().empty()) {
            const CM_StyleId first = versions.GetVersions().begin()->first;
            for (CM_StyleId const& style : styles)
                versions.DuplicateStyle(first, style);
        }
        versions.RemoveValuesExcept(styles);
    });
    m_colors.insert(before, color);
    m_colorMap.AddColor(color);
}

void CM_Palette::InsertColor(CM_BaseColorObj* color, const_iterator before)
{
    // Turns the const iterator into a mutable one through its distance from the start. It has to
    // come from this palette's list and be taken after the last change to it.
    Insert(color, m_colors.begin() + (before - m_colors.cbegin()));
}

void CM_Palette::AddColor(CM_BaseColorObj* color)
{
    Insert(color, m_colors.end());
}

void CM_Palette::AddColors(std::vector<CM_Rgba> const& values)
{
    const CM_StyleId style = GetCurrentStyleId();
    const UT_String format(QCoreApplication::translate("QObject", "Colour %d"));
    // Numbering starts at 1 on each call, whatever colours the palette already holds.
    int n = 1;
    for (CM_Rgba const& value : values) {
        auto color = std::make_unique<CM_Color>(style, UT_FormatMessage(format, n++), CM_Color::eSolid, -1, false);
        // The marker is set before AddColor, because Insert copies the colour's first version to
        // the other styles. Set afterwards, it would reach the current style alone.
        color->AddColorMarker(style, CM_GradientData(0.0, value));
        AddColor(color.release());
    }
}

void CM_Palette::InsertDefaultColor()
{
    std::vector<CM_Rgba> values;
    values.reserve(std::size(kDefaultColors));
    // Each entry is split into its three bytes, red highest: 0xF26C4F gives red 242, green 108 and
    // blue 79. The casts cut off the higher bits, and alpha is 255 throughout.
    for (unsigned rgb : kDefaultColors)
        values.emplace_back(static_cast<unsigned char>(rgb >> 16), static_cast<unsigned char>(rgb >> 8),
                            static_cast<unsigned char>(rgb), 255);
    AddColors(values);
}

void CM_Palette::InsertTemplateDefaultColor()
{
    AddColors({CM_Rgba(0, 0, 0, 255)});
}

void CM_Palette::RemoveColor(CM_ColorId_t const& id)
{
    // Find returns a const iterator, which is turned into a mutable one by its offset. For an
    // unknown id that offset leads to end(), which must not be read or erased.
    auto it = m_colors.begin() + (Find(id) - m_colors.cbegin());
    if (it == m_colors.end())
        return;
    CM_BaseColorObj* color = *it;
    m_colorMap.RemoveColor(color);
    m_colors.erase(it);
    delete color;
}

void CM_Palette::Dropped(CM_ColorId_t const& moved, CM_ColorId_t const& before)
{
    auto it = m_colors.begin() + (Find(moved) - m_colors.cbegin());
    if (it == m_colors.end())
        return;
    CM_BaseColorObj* color = *it;
    m_colors.erase(it);
    // The target is looked up after the erase, which shifts the places behind it. Moving A before
    // C in A B C D leaves B C D, finds C at 1 and gives B A C D.
    auto at = m_colors.begin() + (Find(before) - m_colors.cbegin());
    m_colors.insert(at, color);
}

void CM_Palette::Copy(CM_Palette const* source)
{
    // Appending to the list being walked would never end well.
    if (!source || source == this)
        return;
    // The styles are taken over before any colour is added, since AddColor fits each copy to the
    // styles the palette has at that moment. With the old styles still in place, the copied
    // versions would be dropped.
    m_currentType = source->m_currentType;
    m_types = source->m_types;
    const CM_StyleId current = source->GetCurrentStyleId();
    for (CM_BaseColorObj const* color : source->m_colors) {
        if (color->IsCorrection())
            continue;
        if (auto const* texture = dynamic_cast<CM_Texture const*>(color)) {
            BM_Bitmap const* bitmap = texture->GetBitmap(current);
            // A texture without pixels gets the placeholder rather than a
            // copy of nothing.
            BM_Bitmap* duplicate =
                bitmap ? bitmap->Duplicate() : static_cast<BM_Bitmap*>(CM_ShareTextureData::CreatePlaceholder());
            auto copy = std::make_unique<CM_Texture>(current, texture->GetName(), duplicate, texture->IsTile(current));
            copy->CopyAllVersion(*texture);
            AddColor(copy.release());
        } else if (auto const* plain = dynamic_cast<CM_Color const*>(color)) {
            // The copy is held by a unique_ptr while its values are filled in, so an exception
            // deletes it. AddColor takes it over when complete.
            auto copy = std::make_unique<CM_Color>(current, plain->GetName(), plain->GetColorType(), -1, false);
            copy->CopyValues(*plain);
            AddColor(copy.release());
        }
    }
}

void CM_Palette::Store(CPersistentStore& store) const
{
    store << m_name << m_id << m_currentType << static_cast<unsigned int>(m_types.size());
    // Load makes the same version tests in the same order. A field added to one side only would
    // shift everything read after it.
    const bool withIds = store.GetFileVersion() >= CM_StreamVersions::kStyleIds;
    for (CM_PaletteType const& type : m_types) {
        store << type.m_number << type.m_name;
        if (withIds)
            store << static_cast<UT_Id const&>(type.m_styleId);
    }
    if (CM_StreamVersions::HasHiddenFlag(store))
        store << m_hidden;
    store << static_cast<unsigned int>(m_colors.size());
    for (CM_BaseColorObj const* color : m_colors)
        store.StoreObject(color);
}

void CM_Palette::Load(CPersistentStore& store)
{
    DeleteColors();
    m_notColors.clear();
    m_types.clear();
    unsigned int styleCount = 0;
    store >> m_name >> m_id >> m_currentType >> styleCount;
    const bool withIds = store.GetFileVersion() >= CM_StreamVersions::kStyleIds;
    // The count is checked before any style is made from it. It is widened first because the
    // product could wrap: 268435456 styles times 16 bytes is 4294967296, which is 0 in 32 bits.
    store.CheckBytesLeft(static_cast<unsigned long long>(styleCount) * (withIds ? 16 : 8));
    for (unsigned int i = 0; i < styleCount; ++i) {
        // The new entry starts with a unique style id. Files without ids keep it, and the loop
        // after the colours moves the versions over to it.
        CM_PaletteType type;
        store >> type.m_number >> type.m_name;
        if (withIds)
            store >> static_cast<UT_Id&>(type.m_styleId);
        m_types.push_back(type);
    }
    // The flag has to be read although its value is replaced next; otherwise the colour count
    // would be read from the wrong place.
    if (CM_StreamVersions::HasHiddenFlag(store))
        store >> m_hidden;
    m_hidden = false;
    // An index beyond the styles would name none of them.
    if (!m_types.empty() && m_currentType >= m_types.size())
        m_currentType = unsigned(m_types.size() - 1);

    unsigned int colorCount = 0;
    store >> colorCount;
    store.CheckBytesLeft(static_cast<unsigned long long>(colorCount) * 2);
    for (unsigned int i = 0; i < colorCount; ++i) {
        std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
        // Ownership passes to the colour list only when the cast succeeds. Anything else, a null
        // object included, goes to m_notColors with its pointer.
        if (auto* color = dynamic_cast<CM_BaseColorObj*>(object.get())) {
            object.release();
            m_colors.push_back(color);
        } else {
            m_notColors.push_back(std::move(object));
        }
    }
    // Older files key a colour's versions by style number, so key 1 is now changed to the id of
    // m_types[1]. ChangeStyle adds the new key before removing the old one, which lets it work on
    // a colour's only version too.
    if (store.GetFileVersion() < CM_StreamVersions::kStyleIds)
        for (std::size_t i = 0; i < m_types.size(); ++i)
            for (CM_BaseColorObj* color : m_colors)
                WithVersions(color, [&](auto& versions) {
                    versions.ChangeStyle(CM_StyleId::FromNumber(std::uint32_t(i)), m_types[i].m_styleId);
                });
    // DeleteColors emptied the map at the start, so it now receives exactly the loaded colours.
    // Until this loop has run, GetColor finds none of them.
    for (CM_BaseColorObj* color : m_colors)
        m_colorMap.AddColor(color);
}
