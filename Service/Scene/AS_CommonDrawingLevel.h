#pragma once

// AS_CommonDrawingLevel: the shared data of a drawing level: the drawing
// records by id, the last id handed out, the colour context used to load,
// save and copy drawings, and the scene folder under which the drawing
// files live (its sub-folder and extension per kind).

#include "Service/Scene/AS_CommonLevel.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingObjCreator.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include <map>
#include <memory>

class CM_PaletteList;

class AS_CommonDrawingLevel : public AS_CommonLevel, public AS_DrawingObjCreator
{
public:
    using DrawingMap = std::map<DopeSheetDrawingId, std::unique_ptr<AS_DopeSheetDrawingObj>>;
    // The first drawing created gets 1002.
    static constexpr std::uint32_t kLastDrawingIdBase = 1001;

    AS_CommonDrawingLevel() = default;
    AS_CommonDrawingLevel(const UT_String& name, const AS_CommonLevelId& id);
    ~AS_CommonDrawingLevel() override;

    void Load(CPersistentStore& store) override;
    using AS_DrawingObjCreator::Load;
    void Store(CPersistentStore& store) const override;

    // Renames every drawing's file with the level (same name: nothing).
    void SetLevelName(const UT_String& name) override;
    void ClearModifiedFlag(bool all) override;
    UT_String GetDrawingBaseName() const override { return GetLevelName(); }
    virtual UT_String GetExtension() const = 0;
    virtual UT_String GetSubDir() const = 0;

    AS_DopeSheetDrawingObj* GetDrawing(const DopeSheetDrawingId& id) const;
    // The first record, in id order, of that suffix ignoring case.
    AS_DopeSheetDrawingObj* GetDrawing(const UT_String& suffix) const;
    DrawingMap::const_iterator BeginDrawing() const { return m_drawings.begin(); }
    DrawingMap::const_iterator EndDrawing() const { return m_drawings.end(); }
    std::size_t GetDrawingCount() const { return m_drawings.size(); }
    std::uint32_t GetLastDrawingId() const { return m_lastDrawingId; }
    // A record under the next id, of that suffix, or of the next drawing
    // name when none is given.
    AS_DopeSheetDrawingObj* CreateDrawing(const UT_String& suffix = UT_String());
    // The record of that id, made when missing (of the next drawing name);
    // it gets this creator and the id.
    AS_DopeSheetDrawingObj* InsertDrawing(const DopeSheetDrawingId& id);
    void DeleteDrawing(const DopeSheetDrawingId& id);
    void StoreDrawing(CPersistentStore& store, const DopeSheetDrawingId& id) const;
    // Reads one record in place of any of its id.
    DopeSheetDrawingId LoadDrawing(CPersistentStore& store);
    // The records of src under the same ids, with a deep copy of the
    // content src holds in memory.
    void CloneDrawings(AS_CommonDrawingLevel* src);
    // The file of the record when it exists; empty otherwise.
    PL_FileSpec GetDrawingFile(const DopeSheetDrawingId& id);
    // The scene folder, the kind's sub-folder (made when missing), the name
    // and the extension. A name that is no plain file name gives no path.
    bool GetFullFileSpec(const UT_String& name, PL_FileSpec& path) const;
    void DeleteAllDrawingFiles();
    // One more than the largest number a suffix starts with.
    UT_String GetNextDrawingName() const;

    void SetRoot(const PL_FileSpec& root) { m_root = root; }
    const PL_FileSpec& GetRoot() const { return m_root; }
    CM_PaletteList* GetPalettes() const { return m_palettes; }
    AS_DopeSheetId GetSceneId() const { return m_scene; }
    void SetColorContext(CM_PaletteList* palettes, const AS_DopeSheetId& scene);
    void SetCreator();
    void PurgeForDelete();

    bool FileExists(const UT_String& name) override;
    PL_FileSpec FileOf(const UT_String& name) const override;
    void SuffixChanged(const AS_DopeSheetDrawingObj& drawing, const UT_String& before) override;

private:
    // The largest number a suffix starts with is kept while the drawings
    // change: a level of thousands of drawings gets each next name at once.
    void Forget(const AS_DopeSheetDrawingObj* drawing);
    void Learn(const AS_DopeSheetDrawingObj* drawing);
    // The record of that id, made unnamed when missing, with this creator.
    AS_DopeSheetDrawingObj* Record(const DopeSheetDrawingId& id, const UT_String& suffixIfMade);

    std::uint32_t m_lastDrawingId = kLastDrawingIdBase;
    DrawingMap m_drawings;
    mutable int m_largestSuffix = 0;
    mutable bool m_largestKnown = false;
    PL_FileSpec m_root;
    CM_PaletteList* m_palettes = nullptr;
    AS_DopeSheetId m_scene = AS_NoDopeSheetId;
};

class AS_CommonVectorDrawingLevel : public AS_CommonDrawingLevel
{
public:
    static constexpr unsigned short kTypeId = 6;
    using AS_CommonDrawingLevel::AS_CommonDrawingLevel;

    UT_String GetExtension() const override;
    UT_String GetSubDir() const override { return UT_String("Drawing"); }
    GR_DrawingObj* Create() override;
    void Load(GR_DrawingObj* content, const UT_String& name) override;
    void Save(GR_DrawingObj* content, const UT_String& name, const AS_DopeSheetId& scene) override;
    bool DeleteDrawingFiles(const UT_String& name) override;
    bool FileIntact(const UT_String& name) override;
    void UpdateCachePath(GR_DrawingObj*, const UT_String&, bool) override {}
    using AS_CommonDrawingLevel::Load;
};

class AS_CommonBitmapDrawingLevel : public AS_CommonDrawingLevel
{
public:
    static constexpr unsigned short kTypeId = 16;
    using AS_CommonDrawingLevel::AS_CommonDrawingLevel;

    UT_String GetExtension() const override { return UT_String("tga"); }
    UT_String GetSubDir() const override { return UT_String("Bitmap"); }
    GR_DrawingObj* Create() override;
    void Load(GR_DrawingObj* content, const UT_String& name) override;
    void Save(GR_DrawingObj* content, const UT_String& name, const AS_DopeSheetId& scene) override;
    bool DeleteDrawingFiles(const UT_String& name) override;
    void UpdateCachePath(GR_DrawingObj* content, const UT_String& name, bool flag) override;
    bool FindsUnclaimedFiles() const override { return true; }
    using AS_CommonDrawingLevel::Load;
};

class AS_CommonPageLevel : public AS_CommonDrawingLevel
{
public:
    static constexpr unsigned short kTypeId = 23;
    using AS_CommonDrawingLevel::AS_CommonDrawingLevel;

    UT_String GetExtension() const override;
    UT_String GetSubDir() const override { return UT_String("Page"); }
    GR_DrawingObj* Create() override;
    void Load(GR_DrawingObj* content, const UT_String& name) override;
    void Save(GR_DrawingObj* content, const UT_String& name, const AS_DopeSheetId& scene) override;
    bool DeleteDrawingFiles(const UT_String& name) override;
    bool FileIntact(const UT_String& name) override;
    void UpdateCachePath(GR_DrawingObj*, const UT_String&, bool) override {}
    using AS_CommonDrawingLevel::Load;
};
