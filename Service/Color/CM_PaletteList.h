#pragma once

// CM_PaletteList: a project's palettes in display order, the style each
// scene uses for each palette, the three built-in colours, and the lookup of
// colour ids for drawing. The project's main list follows the project's
// scene notifications so that its scene records stay current; scenes that
// are removed keep their records here until they come back. Stored as type
// 120; it is also the colour context through which stored colours are read.

#include "Service/Color/CM_ColorId_t.h"
#include "Service/Color/CM_ColorMap.h"
#include "Service/Color/CM_PaletteListObserverInterface.h"
#include "Service/Color/CM_StyleId.h"
#include "Service/Color/CM_StylizedColor.h"
#include "Service/Color/Values/CM_Rgba.h"
#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Persistence/AS_DopeSheetObserverInterface.h"
#include "Service/Persistence/CPersistentObjBase.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <list>
#include <map>
#include <memory>
#include <optional>
#include <cstdint>
#include <utility>
#include <vector>

class CM_Color;
class CM_Palette;

class CM_PaletteList : public CPersistentObjBase, public AS_DopeSheetObserverInterface, public CM_PaletteListObservable
{
public:
    static constexpr unsigned short kTypeId = 120;
    // The hidden palette of image textures, never stored.
    static constexpr char const* kImageTextureTemporaryPalette = "ImageTextureTemporaryPalette";

    using StyleMap = std::map<CM_ColorId_t, CM_StyleId>;
    using SceneStyles = std::map<AS_DopeSheetId, StyleMap>;

    // No palettes, the built-in colours, a new list style. A main list is a
    // project's own: colour recovery records undo steps only for one.
    explicit CM_PaletteList(bool main = false);
    CM_PaletteList(CM_PaletteList const&) = delete;
    CM_PaletteList& operator=(CM_PaletteList const&) = delete;
    // Deletes the palettes and leaves the scene notifications it joined.
    ~CM_PaletteList() override;

    void Store(CPersistentStore& store) const override;
    // Appends the stored palettes and merges the stored scene records; then
    // follows the open project's scenes. Nothing changes when it throws.
    void Load(CPersistentStore& store) override;

    // Palettes.
    std::size_t GetPaletteCount() const { return m_palettes.size(); }
    // Null past the end.
    CM_Palette* GetPalette(unsigned index) const;
    CM_Palette* GetPalette(CM_ColorId_t const& id) const;
    CM_Palette* GetPaletteByName(UT_String const& name) const;
    bool DoesNameExist(UT_String const& name) const;
    // The first palette, in order, that holds the colour; null when none.
    CM_Palette* GetPaletteForColor(CM_ColorId_t const& id) const;
    // The palette and the colour's place in it; null and -1 when none.
    bool WhereIsColor(CM_ColorId_t const& id, CM_Palette*& palette, int& position) const;
    int GetNumberOfVisiblePalettes() const;
    // The visible palette at the position, else the first visible one after
    // it, else the nearest visible one before it; null when none is visible.
    CM_Palette* GetNextVisiblePalette(int position) const;
    void SetCurrentPalette(int index) { m_currentPalette = index; }
    int GetCurrentPalette() const { return m_currentPalette; }
    // Returns the previous value.
    bool SetAutomaticColorUpdate(bool on);
    bool GetAutomaticColorUpdate() const { return m_automaticColorUpdate; }
    bool IsMainList() const { return m_main; }
    CM_StyleId const& GetListStyle() const { return m_listStyle; }

    // Takes ownership; false, and nothing done, when a palette with the same
    // id is in the list (the caller keeps it then). The index is clamped.
    bool Insert(CM_Palette* palette, int index);
    // A new palette of one style, appended.
    CM_Palette* CreateNewPalette(UT_String const& name, UT_String const& styleName);
    // A copy with new ids under a name no palette has, appended.
    CM_Palette* CreateCopy(CM_Palette const* source);
    // Erases the palette from every scene record and deletes it.
    void RemovePalette(CM_ColorId_t const& id);
    // The name when no palette has it, else the first free numbered form.
    UT_String GetUniqueName(UT_String const& name) const;
    // The 120 default colours appended to the first palette (a "Default"
    // palette when there is none).
    CM_Palette* AddDefaultColor();
    // Follows the project's scenes; the 120 default colours appended to the
    // palette named "Default" (made when missing).
    CM_Palette* CreateDefaultPalette();
    // The same with the one template default colour.
    CM_Palette* CreateTemplateDefaultPalette();
    void ClearModifiedFlag(bool flag);

    // Scene styles.
    void AddNewScene(AS_DopeSheetId const& scene);
    void RemoveScene(AS_DopeSheetId const& scene);
    void CurrentSceneChange(AS_DopeSheetId const& scene);
    void SetPaletteStyleFor(AS_DopeSheetId const& scene, CM_ColorId_t const& palette, CM_StyleId const& style);
    // The palette's current style for a scene or palette without a record.
    CM_StyleId GetPaletteStyleFor(AS_DopeSheetId const& scene, CM_ColorId_t const& palette) const;
    void OnAddNewPalette(CM_Palette* palette);
    void OnRemovePaletteStyle(CM_Palette* palette, CM_StyleId const& style);
    void RemovePaletteClone(CM_Palette* palette, CM_StyleId const& style);
    // After a project load: every scene listed and every palette recorded.
    void CheckIntegrity(std::list<AS_DopeSheetId> const& scenes);
    void OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& data) override;
    SceneStyles const& GetSceneStyles() const { return m_sceneStyles; }
    SceneStyles const& GetRemovedSceneStyles() const { return m_removedSceneStyles; }

    // Colour lookup. GetColor never fails: after the palettes, the live
    // temporary palettes (CM_TemporaryPalette), then the built-in colours
    // answer ids, and "NoColor" any other id, in the list style.
    CM_StylizedColor GetColor(AS_DopeSheetId const& scene, CM_ColorId_t const& id) const;
    // Palettes only, also for removed scenes; a null colour when no palette
    // holds the id. A scene the list never saw reads the current styles.
    CM_StylizedColor GetRealColor(AS_DopeSheetId const& scene, CM_ColorId_t const& id) const;
    // The solid colours that show the value in the scene, in palette order;
    // with none, a new colour "Auto" appended to the first palette (made
    // when the list has none).
    std::list<CM_ColorId_t> GetOrAddColor(AS_DopeSheetId const& scene, CM_Rgba const& value);

    static CM_ColorId_t const kNoColorId;
    static CM_ColorId_t const kEraserColorId;
    static CM_ColorId_t const kDefaultColorId;

private:
    CM_Palette* AppendNew(UT_String const& name, UT_String const& styleName);
    CM_Palette* DefaultPalette();
    void JoinSceneNotifications();
    CM_Color* MakeSpecialColor(char const* name, CM_ColorId_t const& id, CM_Rgba const& value);
    // The first palette, in order, that holds the id, its colour, and the
    // palette's place in the index (kNoOrdinal when found without it).
    static constexpr std::uint32_t kNoOrdinal = ~std::uint32_t(0);
    struct Found {
        CM_BaseColorObj* color = nullptr;
        CM_Palette const* palette = nullptr;
        std::uint32_t ordinal = kNoOrdinal;
    };
    Found FindInPalettes(CM_ColorId_t const& id) const;
    // GetPaletteStyleFor, answered from the styles kept for the scene last
    // asked for where the index placed the palette.
    CM_StyleId StyleFor(AS_DopeSheetId const& scene, CM_Palette const* palette, std::uint32_t ordinal) const;
    void StylesChanged() { ++m_styleStamp; }

    // Index of FindInPalettes, for the renderers' look-up of every shape's
    // colour: an open-addressing table (linear probing, at most half full),
    // since a node-based map's pointer chase costs more than the rest of the
    // look-up. It is rebuilt only once the colour maps have stayed unchanged
    // for a few look-ups, so that a load or import that adds colours one by
    // one between look-ups scans the palettes as before instead of
    // rebuilding the index at every step. Look-ups run on the GUI thread.
    struct IndexSlot {
        std::int64_t id = 0;
        CM_BaseColorObj* color = nullptr; // null: an empty slot
        CM_Palette const* palette = nullptr;
        std::uint32_t ordinal = 0; // the palette's place in the list
    };
    void RebuildIndex() const;
    mutable std::vector<IndexSlot> m_colorIndex;
    mutable unsigned m_indexShift = 64;
    mutable std::uint64_t m_indexGeneration = ~std::uint64_t(0);
    mutable std::uint64_t m_staleGeneration = ~std::uint64_t(0);
    mutable int m_staleLookups = 0;
    // The scene styles of the palettes by their place in the index, for the
    // scene last asked for: each look-up would otherwise search two maps.
    // Valid while the index stands and no scene's styles changed; a palette
    // without a style of its own in the scene is not kept.
    struct CachedStyle {
        CM_Palette const* palette = nullptr;
        std::optional<CM_StyleId> style;
    };
    mutable std::vector<CachedStyle> m_cachedStyles;
    mutable AS_DopeSheetId m_cachedStyleScene = 0;
    mutable std::uint64_t m_cachedStyleStamp = ~std::uint64_t(0);
    mutable std::uint64_t m_cachedStyleIndex = ~std::uint64_t(0);
    std::uint64_t m_styleStamp = 0;

    std::vector<std::unique_ptr<CM_Palette>> m_palettes;
    std::vector<std::unique_ptr<CM_Color>> m_specialColors;
    CM_ColorMap m_specialColorMap;
    CM_StyleId m_listStyle;
    bool m_automaticColorUpdate = false;
    bool m_main = false;
    int m_currentPalette = 0;
    SceneStyles m_sceneStyles;
    SceneStyles m_removedSceneStyles;
    StyleMap m_legacyStyles;
    // The notifications joined; null when none.
    void const* m_sceneNotifications = nullptr;
};
