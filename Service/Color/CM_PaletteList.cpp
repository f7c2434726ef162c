/*
 * Holds a project's palettes in order and answers which colour an id means and which style of its
 * palette a scene shows it in. Each scene has a record mapping palette ids to style ids; records
 * of removed scenes are set aside and come back if the scene does. Colour lookups use a hash index
 * that goes stale when CM_ColorMap's generation changes, with a style cache for one scene beside
 * it. Code that changes the palettes must therefore call CM_ColorMap::Touch, and code that changes
 * the scene records must call StylesChanged. Store and Load carry the palettes and the active
 * scene records.
 */
#include "Service/Color/CM_PaletteList.h"

#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_ProjectAccess.h"
#include "Service/Color/CM_StreamVersions_p.h"
#include "Service/Color/CM_TemporaryPalette.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"

#include <QCoreApplication>

#include <algorithm>

// A list read from a stream is a project's main list.
template <>
CPersistentObjBase* CPersistentType<CM_PaletteList>::CreateObject()
{
    return new CM_PaletteList(true);
}

CVN_REGISTER_STORED_CLASS(CM_PaletteList, "CM_PaletteList", CM_PaletteList::kTypeId)

CM_ColorId_t const CM_PaletteList::kNoColorId(-1);
CM_ColorId_t const CM_PaletteList::kEraserColorId(1);
CM_ColorId_t const CM_PaletteList::kDefaultColorId(2);

CM_ColorEditorObservable CM_GlobalColorEditorObservable;

namespace {

// The smallest stored palette body, a scene record and an entry.
constexpr unsigned kSmallestListPalette = 24;
constexpr unsigned kSmallestRecord = 8;
constexpr unsigned kEntryBytes = 16;

UT_String DefaultName()
{
    return UT_String(QCoreApplication::translate("QObject", "Default"));
}

// The temporary palette for image textures is recognised by its name alone and stays out of the
// stream.
bool IsStored(CM_Palette const& palette)
{
    return palette.GetName() != UT_String(CM_PaletteList::kImageTextureTemporaryPalette);
}

} // namespace

CM_PaletteList::CM_PaletteList(bool main)
    : m_main(main)
{
    // These three colours live outside the palettes, under fixed ids, and serve GetColor when no
    // palette or temporary palette holds the id.
    MakeSpecialColor("NoColor", kNoColorId, CM_Rgba(255, 0, 0, 255));
    MakeSpecialColor("EraserColor", kEraserColorId, CM_Rgba(255, 255, 255, 255));
    MakeSpecialColor("DefaultColor", kDefaultColorId, CM_Rgba(178, 24, 17, 255));
}

CM_PaletteList::~CM_PaletteList()
{
    while (!m_palettes.empty())
        RemovePalette(CM_ColorId_t(m_palettes.back()->GetId()));
    m_specialColorMap.clear();
    if (m_sceneNotifications)
        if (CM_ProjectAccess* access = CM_ProjectAccess::Installed())
            access->LeaveSceneNotifications(m_sceneNotifications, this);
}

CM_Color* CM_PaletteList::MakeSpecialColor(char const* name, CM_ColorId_t const& id, CM_Rgba const& value)
{
    auto color = std::make_unique<CM_Color>(m_listStyle, UT_String(name), CM_Color::eSolid, id.GetValue(), true);
    color->AddColorMarker(m_listStyle, CM_GradientData(0.0, value));
    // The map gets a plain pointer while m_specialColors owns the colour. Moving the unique_ptr
    // into the vector does not move the colour itself, so the pointer stays good.
    m_specialColorMap.AddColor(color.get());
    m_specialColors.push_back(std::move(color));
    return m_specialColors.back().get();
}

void CM_PaletteList::JoinSceneNotifications()
{
    // The handle marks an existing subscription, so repeated calls join once. With no project
    // access installed it stays unset, and a later call tries again.
    if (m_sceneNotifications)
        return;
    if (CM_ProjectAccess* access = CM_ProjectAccess::Installed())
        m_sceneNotifications = access->JoinSceneNotifications(this);
}

// Palettes.

CM_Palette* CM_PaletteList::GetPalette(unsigned index) const
{
    return index < m_palettes.size() ? m_palettes[index].get() : nullptr;
}

CM_Palette* CM_PaletteList::GetPalette(CM_ColorId_t const& id) const
{
    for (auto const& palette : m_palettes)
        if (palette->GetId() == id)
            return palette.get();
    return nullptr;
}

CM_Palette* CM_PaletteList::GetPaletteByName(UT_String const& name) const
{
    for (auto const& palette : m_palettes)
        if (palette->GetName() == name)
            return palette.get();
    return nullptr;
}

bool CM_PaletteList::DoesNameExist(UT_String const& name) const
{
    return GetPaletteByName(name) != nullptr;
}

CM_Palette* CM_PaletteList::GetPaletteForColor(CM_ColorId_t const& id) const
{
    for (auto const& palette : m_palettes)
        if (palette->GetColor(id))
            return palette.get();
    return nullptr;
}

bool CM_PaletteList::WhereIsColor(CM_ColorId_t const& id, CM_Palette*& palette, int& position) const
{
    for (auto const& candidate : m_palettes) {
        auto at = candidate->Find(id);
        if (at != candidate->end()) {
            palette = candidate.get();
            position = int(at - candidate->begin());
            return true;
        }
    }
    palette = nullptr;
    position = -1;
    return false;
}

int CM_PaletteList::GetNumberOfVisiblePalettes() const
{
    return int(std::count_if(m_palettes.begin(), m_palettes.end(), [](auto const& p) { return !p->IsHidden(); }));
}

CM_Palette* CM_PaletteList::GetNextVisiblePalette(int position) const
{
    const int count = int(m_palettes.size());
    // Searches from position to the end first, then backwards from just before it. With four
    // palettes, position 2 and both 2 and 3 hidden, palette 1 is tried next, then 0. Positions
    // outside the list are clamped.
    for (int i = std::max(position, 0); i < count; ++i)
        if (!m_palettes[std::size_t(i)]->IsHidden())
            return m_palettes[std::size_t(i)].get();
    for (int i = std::min(position, count) - 1; i >= 0; --i)
        if (!m_palettes[std::size_t(i)]->IsHidden())
            return m_palettes[std::size_t(i)].get();
    return nullptr;
}

bool CM_PaletteList::SetAutomaticColorUpdate(bool on)
{
    return std::exchange(m_automaticColorUpdate, on);
}

bool CM_PaletteList::Insert(CM_Palette* palette, int index)
{
    // Ownership passes only on success. A null palette or an id already in the list gives false
    // and leaves the pointer with the caller.
    if (!palette || GetPalette(CM_ColorId_t(palette->GetId())))
        return false;
    // A negative index inserts at the front and one past the end appends: with 3 palettes, -1
    // becomes 0 and 10 becomes 3.
    const std::size_t at = std::min<std::size_t>(index < 0 ? 0 : std::size_t(index), m_palettes.size());
    m_palettes.insert(m_palettes.begin() + std::ptrdiff_t(at), std::unique_ptr<CM_Palette>(palette));
    CM_ColorMap::Touch();
    OnAddNewPalette(palette);
    return true;
}

CM_Palette* CM_PaletteList::AppendNew(UT_String const& name, UT_String const& styleName)
{
    m_palettes.push_back(std::make_unique<CM_Palette>(name, styleName));
    CM_ColorMap::Touch();
    CM_Palette* palette = m_palettes.back().get();
    OnAddNewPalette(palette);
    return palette;
}

CM_Palette* CM_PaletteList::CreateNewPalette(UT_String const& name, UT_String const& styleName)
{
    return AppendNew(name, styleName);
}

CM_Palette* CM_PaletteList::CreateCopy(CM_Palette const* source)
{
    auto copy = std::make_unique<CM_Palette>(UT_String(), UT_String());
    copy->Copy(source);
    // The name is made unique before the copy joins the list, so the search does not meet the copy
    // itself.
    copy->SetName(GetUniqueName(source->GetName()));
    m_palettes.push_back(std::move(copy));
    CM_ColorMap::Touch();
    CM_Palette* palette = m_palettes.back().get();
    OnAddNewPalette(palette);
    return palette;
}

void CM_PaletteList::RemovePalette(CM_ColorId_t const& id)
{
    StylesChanged();
    for (auto& [scene, styles] : m_sceneStyles)
        styles.erase(id);
    auto it = std::find_if(m_palettes.begin(), m_palettes.end(), [&](auto const& p) { return p->GetId() == id; });
    if (it != m_palettes.end()) {
        m_palettes.erase(it);
        // Erasing has destroyed the palette, and the index holds raw pointers to palettes and
        // colours, so it must be marked stale before the next lookup.
        CM_ColorMap::Touch();
    }
}

UT_String CM_PaletteList::GetUniqueName(UT_String const& name) const
{
    if (!DoesNameExist(name))
        return name;
    UT_String base = name;
    int n = 2;
    bool numberOnly = false;
    // A last word that converts to a non-zero number is counted on from: if "Ink 4" is taken, "Ink
    // 5" is tried, then "Ink 6". Without such a number one is added, so "Ink" leads to "Ink 2".
    const std::size_t space = name.rfind(u' ');
    if (space != UT_String::npos) {
        const int d = UT_W2Int(name.substr(space + 1));
        if (d != 0) {
            base = name.substr(0, space);
            n = d + 1;
        }
    } else if (name == UT_String("1")) {
        // The bare name "1" has no base to keep, so its successors are bare numbers. Counting
        // starts at 1, which is known to be taken, so 2 is the first that can be returned.
        numberOnly = true;
        n = 1;
    }
    for (;; ++n) {
        UT_String candidate = numberOnly ? UT_FormatMessage("%d", n) : UT_FormatMessage("%S %d", base, n);
        if (!DoesNameExist(candidate))
            return candidate;
    }
}

CM_Palette* CM_PaletteList::AddDefaultColor()
{
    m_main = true;
    CM_Palette* palette = m_palettes.empty() ? AppendNew(DefaultName(), DefaultName()) : m_palettes.front().get();
    palette->InsertDefaultColor();
    return palette;
}

CM_Palette* CM_PaletteList::DefaultPalette()
{
    JoinSceneNotifications();
    m_main = true;
    CM_Palette* palette = GetPaletteByName(DefaultName());
    return palette ? palette : AppendNew(DefaultName(), DefaultName());
}

CM_Palette* CM_PaletteList::CreateDefaultPalette()
{
    CM_Palette* palette = DefaultPalette();
    palette->InsertDefaultColor();
    return palette;
}

CM_Palette* CM_PaletteList::CreateTemplateDefaultPalette()
{
    CM_Palette* palette = DefaultPalette();
    palette->InsertTemplateDefaultColor();
    return palette;
}

void CM_PaletteList::ClearModifiedFlag(bool flag)
{
    for (auto const& palette : m_palettes)
        palette->ClearModifiedFlag(flag);
}

// Scene styles.

void CM_PaletteList::AddNewScene(AS_DopeSheetId const& scene)
{
    StylesChanged();
    if (m_sceneStyles.count(scene))
        return;
    // A scene that returns gets back the styles it had when it was removed, along with entries
    // OnAddNewPalette made meanwhile.
    auto removed = m_removedSceneStyles.find(scene);
    if (removed != m_removedSceneStyles.end()) {
        m_sceneStyles[scene] = removed->second;
        m_removedSceneStyles.erase(removed);
        return;
    }
    // A scene seen for the first time starts each palette at its first style; palettes without
    // styles get no entry and are left to the fallback in GetPaletteStyleFor.
    StyleMap& styles = m_sceneStyles[scene];
    for (auto const& palette : m_palettes)
        if (!palette->GetTypes().empty())
            styles[CM_ColorId_t(palette->GetId())] = palette->GetTypes().front().m_styleId;
}

void CM_PaletteList::RemoveScene(AS_DopeSheetId const& scene)
{
    StylesChanged();
    auto it = m_sceneStyles.find(scene);
    if (it == m_sceneStyles.end())
        return;
    // The record is kept aside rather than dropped: AddNewScene can restore it, and GetRealColor
    // still reads it.
    m_removedSceneStyles[scene] = it->second;
    m_sceneStyles.erase(it);
}

void CM_PaletteList::CurrentSceneChange(AS_DopeSheetId const& scene)
{
    StylesChanged();
    auto it = m_sceneStyles.find(scene);
    if (it == m_sceneStyles.end())
        return;
    for (auto const& palette : m_palettes) {
        auto [entry, added] = it->second.try_emplace(CM_ColorId_t(palette->GetId()));
        palette->SetCurrentStyle(entry->second);
    }
}

void CM_PaletteList::SetPaletteStyleFor(AS_DopeSheetId const& scene, CM_ColorId_t const& palette,
                                        CM_StyleId const& style)
{
    StylesChanged();
    m_sceneStyles[scene].insert_or_assign(palette, style);
}

CM_StyleId CM_PaletteList::GetPaletteStyleFor(AS_DopeSheetId const& scene, CM_ColorId_t const& palette) const
{
    // Falls back in steps: the scene's recorded style, then the palette's own current style, then
    // the list style when the palette id is unknown.
    auto forScene = m_sceneStyles.find(scene);
    if (forScene != m_sceneStyles.end()) {
        auto entry = forScene->second.find(palette);
        if (entry != forScene->second.end())
            return entry->second;
    }
    CM_Palette const* found = GetPalette(palette);
    return found ? found->GetCurrentStyleId() : m_listStyle;
}

void CM_PaletteList::OnAddNewPalette(CM_Palette* palette)
{
    StylesChanged();
    const CM_ColorId_t id(palette->GetId());
    const CM_StyleId style = palette->GetCurrentStyleId();
    for (auto& [scene, styles] : m_sceneStyles)
        styles.insert_or_assign(id, style);
    // Set-aside records are kept up too, so a scene that is restored later already has an entry
    // for this palette.
    for (auto& [scene, styles] : m_removedSceneStyles)
        styles.insert_or_assign(id, style);
}

void CM_PaletteList::OnRemovePaletteStyle(CM_Palette* palette, CM_StyleId const& style)
{
    StylesChanged();
    const CM_ColorId_t id(palette->GetId());
    // Call this after the style has been removed from the palette, as RemovePaletteClone does: the
    // palette's current style replaces the removed one in the records, so it must already be a
    // surviving style.
    const CM_StyleId current = palette->GetCurrentStyleId();
    for (auto& [scene, styles] : m_sceneStyles) {
        auto entry = styles.find(id);
        if (entry != styles.end() && entry->second == style)
            entry->second = current;
    }
}

void CM_PaletteList::RemovePaletteClone(CM_Palette* palette, CM_StyleId const& style)
{
    palette->RemoveStyle(style);
    OnRemovePaletteStyle(palette, style);
}

void CM_PaletteList::CheckIntegrity(std::list<AS_DopeSheetId> const& scenes)
{
    StylesChanged();
    for (AS_DopeSheetId const& scene : scenes)
        AddNewScene(scene);
    for (auto const& palette : m_palettes) {
        const CM_ColorId_t id(palette->GetId());
        const bool missing = std::any_of(m_sceneStyles.begin(), m_sceneStyles.end(),
                                         [&](auto const& record) { return !record.second.count(id); });
        if (missing)
            OnAddNewPalette(palette.get());
    }
    // Streams from before style ids carry no scene records, so Load left each palette's current
    // style in m_legacyStyles. Now that the scenes are known each one takes a copy, replacing what
    // it had, and the clear makes this happen once per load.
    if (!m_legacyStyles.empty()) {
        for (auto& [scene, styles] : m_sceneStyles)
            styles = m_legacyStyles;
        m_legacyStyles.clear();
    }
}

void CM_PaletteList::OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& data)
{
    switch (int(data.kind)) {
    case 0: AddNewScene(data.sceneId); break;
    case 1: RemoveScene(data.sceneId); break;
    case 5: CurrentSceneChange(data.sceneId); break;
    default: break;
    }
}

// Colour lookup.

namespace {
// Look-ups at one unchanged generation before the index is rebuilt.
constexpr int kLookupsBeforeIndex = 8;

// Fibonacci hashing: ids carry a counter in their low bits and the time
// above, so the multiply spreads both over the table.
inline std::size_t IndexSlotOf(std::int64_t id, unsigned shift)
{
    // With 16 slots the shift is 60, so the top 4 bits of the product choose a slot from 0 to 15.
    // Shifting a 64-bit value by 64 is undefined, hence the guard.
    return shift >= 64 ? 0 : std::size_t((std::uint64_t(id) * 0x9E3779B97F4A7C15ull) >> shift);
}
} // namespace

void CM_PaletteList::RebuildIndex() const
{
    std::size_t count = 0;
    for (auto const& palette : m_palettes)
        count += palette->GetColorCount();
    // The table size is a power of two, at least 16 and at least twice the summed colour counts: 8
    // colours take 16 slots, 9 take 32. The endless probe loops rely on the empty slots this
    // leaves to stop.
    unsigned bits = 4;
    while ((std::size_t(1) << bits) < 2 * count)
        ++bits;
    m_indexShift = 64 - bits;
    m_colorIndex.assign(std::size_t(1) << bits, IndexSlot{});
    const std::size_t mask = m_colorIndex.size() - 1;
    std::uint32_t ordinal = 0;
    for (auto const& palette : m_palettes) {
        for (CM_BaseColorObj* listed : palette->GetColorList()) {
            // The palette answers through its own map: enter what it would answer.
            const CM_ColorId_t colorId = listed->GetColorId();
            CM_BaseColorObj* color = palette->GetColor(colorId);
            if (!color)
                continue;
            const std::int64_t id = colorId.GetValue();
            for (std::size_t slot = IndexSlotOf(id, m_indexShift);; slot = (slot + 1) & mask) {
                IndexSlot& entry = m_colorIndex[slot];
                if (!entry.color) {
                    entry = IndexSlot{id, color, palette.get(), ordinal};
                    break;
                }
                if (entry.id == id)
                    break; // an earlier palette holds the id
            }
        }
        // Counted for palettes without colours too, so the ordinal equals the position in
        // m_palettes, by which StyleFor indexes its cache.
        ++ordinal;
    }
}

CM_PaletteList::Found CM_PaletteList::FindInPalettes(CM_ColorId_t const& id) const
{
    const std::uint64_t generation = CM_ColorMap::Generation();
    if (m_indexGeneration != generation) {
        // Building the index costs a pass over all colours, so a new generation is first served by
        // plain search: the first 7 lookups walk the palettes and the eighth builds the index.
        // Edits that alternate with a few lookups then do not pay for a rebuild each time.
        if (m_staleGeneration != generation) {
            m_staleGeneration = generation;
            m_staleLookups = 0;
        }
        if (++m_staleLookups < kLookupsBeforeIndex) {
            // The walk must agree with the index, where the earliest palette also wins. It reports
            // kNoOrdinal, which makes StyleFor bypass its cache.
            for (auto const& palette : m_palettes)
                if (CM_BaseColorObj* color = palette->GetColor(id))
                    return {color, palette.get(), kNoOrdinal};
            return {};
        }
        RebuildIndex();
        m_indexGeneration = generation;
    }
    // Joins the two halves into the 64-bit value the index is keyed by; high word 1 and low word 2
    // give 0x100000002. The cast comes before the shift so that no high bits are lost.
    const std::int64_t value = std::int64_t((std::uint64_t(id.GetHighWord()) << 32) | id.GetLowWord());
    const std::size_t mask = m_colorIndex.size() - 1;
    for (std::size_t slot = IndexSlotOf(value, m_indexShift);; slot = (slot + 1) & mask) {
        IndexSlot const& entry = m_colorIndex[slot];
        if (!entry.color)
            return {};
        if (entry.id == value)
            return {entry.color, entry.palette, entry.ordinal};
    }
}

CM_StyleId CM_PaletteList::StyleFor(AS_DopeSheetId const& scene, CM_Palette const* palette, std::uint32_t ordinal) const
{
    const CM_ColorId_t paletteId(palette->GetId());
    if (ordinal == kNoOrdinal)
        return GetPaletteStyleFor(scene, paletteId);
    // The cache holds one scene's styles for one state of the records and the index; a change in
    // any of the three empties it, so alternating between scenes refills it each time.
    if (m_cachedStyleScene != scene || m_cachedStyleStamp != m_styleStamp || m_cachedStyleIndex != m_indexGeneration) {
        m_cachedStyles.assign(m_palettes.size(), CachedStyle{});
        m_cachedStyleScene = scene;
        m_cachedStyleStamp = m_styleStamp;
        m_cachedStyleIndex = m_indexGeneration;
    }
    if (ordinal >= m_cachedStyles.size())
        return GetPaletteStyleFor(scene, paletteId);
    CachedStyle& cached = m_cachedStyles[ordinal];
    if (cached.palette == palette && cached.style)
        return *cached.style;
    // Only styles found in the scene's record are cached. A fallback answer can rest on the
    // palette's current style, so it is worked out afresh each time.
    auto forScene = m_sceneStyles.find(scene);
    if (forScene != m_sceneStyles.end()) {
        auto entry = forScene->second.find(paletteId);
        if (entry != forScene->second.end()) {
            cached.palette = palette;
            cached.style = entry->second;
            return entry->second;
        }
    }
    return GetPaletteStyleFor(scene, paletteId);
}

CM_StylizedColor CM_PaletteList::GetColor(AS_DopeSheetId const& scene, CM_ColorId_t const& id) const
{
    // Palettes come first, then the temporary palette, then the special colours. An id found
    // nowhere gives the red NoColor, so the caller gets a colour even for an unknown id.
    if (auto [color, palette, ordinal] = FindInPalettes(id); color)
        return CM_StylizedColor(color, StyleFor(scene, palette, ordinal));
    const CM_StylizedColor temporary = CM_TemporaryPalette::FindColor(id);
    if (temporary.GetBaseColorObj())
        return temporary;
    CM_BaseColorObj const* special = m_specialColorMap.Find(id);
    return CM_StylizedColor(special ? special : m_specialColorMap.Find(kNoColorId), m_listStyle);
}

CM_StylizedColor CM_PaletteList::GetRealColor(AS_DopeSheetId const& scene, CM_ColorId_t const& id) const
{
    // Unlike GetColor this looks in the palettes only, consults the records of removed scenes
    // after the active ones, and answers a miss with a null colour.
    for (auto const& palette : m_palettes) {
        CM_BaseColorObj const* color = palette->GetColor(id);
        if (!color)
            continue;
        const CM_ColorId_t paletteId(palette->GetId());
        for (SceneStyles const* records : {&m_sceneStyles, &m_removedSceneStyles}) {
            auto record = records->find(scene);
            if (record == records->end())
                continue;
            auto entry = record->second.find(paletteId);
            if (entry != record->second.end())
                return CM_StylizedColor(color, entry->second);
        }
        return CM_StylizedColor(color, palette->GetCurrentStyleId());
    }
    return CM_StylizedColor(nullptr, m_listStyle);
}

std::list<CM_ColorId_t> CM_PaletteList::GetOrAddColor(AS_DopeSheetId const& scene, CM_Rgba const& value)
{
    std::list<CM_ColorId_t> found;
    // Gathers matches from all palettes, each compared in the style this scene shows it in, so
    // several ids can come back. Only when there are none is a colour added.
    for (auto const& palette : m_palettes)
        found.splice(found.end(), palette->GetColors(GetPaletteStyleFor(scene, CM_ColorId_t(palette->GetId())), value));
    if (!found.empty())
        return found;
    CM_Palette* first = m_palettes.empty() ? AppendNew(DefaultName(), DefaultName()) : m_palettes.front().get();
    auto color = std::make_unique<CM_Color>(m_listStyle, UT_String("Auto"), CM_Color::eSolid, -1, false);
    color->AddColorMarker(m_listStyle, CM_GradientData(0.0, value));
    // The id is read before release hands the colour to the palette, as the unique_ptr is null
    // afterwards.
    const CM_ColorId_t id = color->GetColorId();
    first->AddColor(color.release());
    return {id};
}

// Stored form.

void CM_PaletteList::Store(CPersistentStore& store) const
{
    // The count goes out ahead of the palettes, so the ones to skip are filtered first; otherwise
    // Load would expect more than follow.
    std::vector<CM_Palette const*> stored;
    for (auto const& palette : m_palettes)
        if (IsStored(*palette))
            stored.push_back(palette.get());
    store << static_cast<unsigned int>(stored.size());
    for (CM_Palette const* palette : stored)
        palette->Store(store);
    // Only the active records are written; those of removed scenes are left out.
    store << static_cast<unsigned int>(m_sceneStyles.size());
    for (auto const& [scene, styles] : m_sceneStyles) {
        store << static_cast<std::int32_t>(scene) << static_cast<unsigned int>(styles.size());
        for (auto const& [palette, style] : styles)
            store << static_cast<UT_Id const&>(palette) << static_cast<UT_Id const&>(style);
    }
}

void CM_PaletteList::Load(CPersistentStore& store)
{
    store.SetColorContext(this, store.GetDopeSheetId());
    unsigned int count = 0;
    store >> count;
    store.CheckBytesLeft(static_cast<unsigned long long>(count) * kSmallestListPalette);
    // Everything is read into locals first. If the store throws part way, the palettes and records
    // already in the list are unchanged.
    std::vector<std::unique_ptr<CM_Palette>> palettes;
    for (unsigned int i = 0; i < count; ++i) {
        auto palette = std::make_unique<CM_Palette>();
        palette->Load(store);
        palettes.push_back(std::move(palette));
    }
    SceneStyles records;
    StyleMap legacy;
    if (store.GetFileVersion() < CM_StreamVersions::kStyleIds) {
        for (auto const& palette : palettes)
            legacy[CM_ColorId_t(palette->GetId())] = palette->GetCurrentStyleId();
    } else {
        unsigned int sceneCount = 0;
        store >> sceneCount;
        store.CheckBytesLeft(static_cast<unsigned long long>(sceneCount) * kSmallestRecord);
        for (unsigned int s = 0; s < sceneCount; ++s) {
            std::int32_t scene = 0;
            unsigned int entries = 0;
            store >> scene >> entries;
            // Three entries need 3 * 16 = 48 bytes left; the count is tested before any are read.
            store.CheckBytesLeft(static_cast<unsigned long long>(entries) * kEntryBytes);
            StyleMap& styles = records[scene];
            for (unsigned int e = 0; e < entries; ++e) {
                UT_Id palette;
                UT_Id style;
                store >> palette >> style;
                styles.insert_or_assign(CM_ColorId_t(palette), CM_StyleId(style));
            }
        }
    }
    // A palette whose id is already present, from the list or from earlier in this stream, is not
    // moved and dies with the local vector.
    for (auto& palette : palettes)
        if (!GetPalette(CM_ColorId_t(palette->GetId())))
            m_palettes.push_back(std::move(palette));
    CM_ColorMap::Touch();
    StylesChanged();
    // Entries are merged: one from the stream replaces one for the same scene and palette, and the
    // others stay.
    for (auto& [scene, styles] : records)
        for (auto& [palette, style] : styles)
            m_sceneStyles[scene].insert_or_assign(palette, style);
    m_legacyStyles = std::move(legacy);
    JoinSceneNotifications();
}
