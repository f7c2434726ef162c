/*
 * Keeps the drawing records of a level by id and turns their names into files below the scene's
 * root folder. A record enters through Record, LoadDrawing or Load and carries a link back to its
 * level, which Load leaves to SetCreator. The largest numeric suffix is cached for naming new
 * drawings, and code that adds, removes or renames a record has to tell the cache through Learn,
 * Forget or SuffixChanged. The derived kinds supply the file extension, the content object and the
 * reading, writing and deleting of its file.
 */
#include "Service/Scene/AS_CommonDrawingLevel.h"

#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Geometry/Access/GR_PageObj.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/GR_BitmapDrawingObj.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/Persistence/DB_CopyObject.h"
#include "Service/Persistence/UT_Cache.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"

#include <QDebug>

#include <algorithm>
#include <cstdio>

CVN_REGISTER_STORED_CLASS(AS_CommonVectorDrawingLevel, "AS_CommonVectorDrawingLevel",
                          AS_CommonVectorDrawingLevel::kTypeId)
CVN_REGISTER_STORED_CLASS(AS_CommonBitmapDrawingLevel, "AS_CommonBitmapDrawingLevel",
                          AS_CommonBitmapDrawingLevel::kTypeId)
CVN_REGISTER_STORED_CLASS(AS_CommonPageLevel, "AS_CommonPageLevel", AS_CommonPageLevel::kTypeId)

namespace {
// An id, then a record of at least its empty suffix, id, lock and file flag.
constexpr unsigned kSmallestRecordBytes = 4 + 4 + 4 + 1 + 1;

// A display name becomes a file name in the scene folder: one that could
// leave the folder gives no path.
bool IsPlainFileName(const UT_String& name)
{
    return !name.empty() && name != UT_String(".") && name != UT_String("..")
           && name.find_first_of(u"/\\") == UT_String::npos;
}
} // namespace

AS_CommonDrawingLevel::AS_CommonDrawingLevel(const UT_String& name, const AS_CommonLevelId& id)
    : AS_CommonLevel(name, id)
{}

AS_CommonDrawingLevel::~AS_CommonDrawingLevel() = default;

void AS_CommonDrawingLevel::Store(CPersistentStore& store) const
{
    AS_CommonLevel::Store(store);
    store << m_lastDrawingId << static_cast<unsigned int>(m_drawings.size());
    for (const auto& [id, drawing] : m_drawings) {
        store << id;
        drawing->Store(store);
    }
}

void AS_CommonDrawingLevel::Load(CPersistentStore& store)
{
    m_palettes = store.GetPalettes();
    m_scene = store.GetDopeSheetId();
    AS_CommonLevel::Load(store);
    std::uint32_t last = kLastDrawingIdBase;
    int count = 0;
    store >> last >> count;
    // Asks for the least space the count could need, 14 bytes a record, before memory is spent on
    // a damaged count. The cast comes before the product so that it cannot overflow an int.
    if (count > 0)
        store.CheckBytesLeft(static_cast<unsigned long long>(count) * kSmallestRecordBytes);
    // Filled aside, so a stream that fails midway leaves the level's old records in place. Of two
    // records with one id the later wins.
    DrawingMap drawings;
    for (int i = 0; i < count; ++i) {
        DopeSheetDrawingId id = AS_NoDrawingId;
        store >> id;
        auto record = std::make_unique<AS_DopeSheetDrawingObj>();
        record->Load(store);
        drawings[id] = std::move(record);
    }
    m_lastDrawingId = last;
    m_drawings = std::move(drawings);
    // The cached number belonged to the records just replaced.
    m_largestKnown = false;
}

void AS_CommonDrawingLevel::SetLevelName(const UT_String& name)
{
    if (name == GetLevelName())
        return;
    // Runs while GetLevelName still gives the old name; the base call below changes it.
    for (auto& [id, drawing] : m_drawings)
        drawing->Rename();
    AS_CommonLevel::SetLevelName(name);
}

void AS_CommonDrawingLevel::ClearModifiedFlag(bool)
{
    for (auto& [id, drawing] : m_drawings)
        drawing->ClearDrawingModifiedFlag();
}

AS_DopeSheetDrawingObj* AS_CommonDrawingLevel::GetDrawing(const DopeSheetDrawingId& id) const
{
    const auto it = m_drawings.find(id);
    // The map keeps ownership: the pointer ends with DeleteDrawing, or when LoadDrawing or Load
    // replaces the record.
    return it == m_drawings.end() ? nullptr : it->second.get();
}

namespace {

bool IsAsciiSuffix(const UT_String& s)
{
    return std::all_of(s.begin(), s.end(), [](char16_t c) { return c < 0x80; });
}

char16_t AsciiFolded(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

// Suffixes are nearly always ASCII, and two ASCII suffixes are the same
// ignoring case exactly when their letters fold alike: the collator, costly
// per call, is asked only about the others. Drops look names up once per
// dropped frame.
bool SameSuffix(const UT_String& a, const UT_String& b, bool bAscii)
{
    if (bAscii && IsAsciiSuffix(a))
        return a.size() == b.size()
               && std::equal(a.begin(), a.end(), b.begin(),
                             [](char16_t x, char16_t y) { return AsciiFolded(x) == AsciiFolded(y); });
    return UT_CompareNoCase(a, b) == 0;
}

} // namespace

AS_DopeSheetDrawingObj* AS_CommonDrawingLevel::GetDrawing(const UT_String& suffix) const
{
    // Tested once here rather than for each record. The search is linear, and A1 also finds a1.
    const bool ascii = IsAsciiSuffix(suffix);
    for (const auto& [id, drawing] : m_drawings)
        if (SameSuffix(drawing->GetNameSuffix(), suffix, ascii))
            return drawing.get();
    return nullptr;
}

// The counter does not go back when a drawing is deleted, so the next drawing does not get the
// deleted one's id.
AS_DopeSheetDrawingObj* AS_CommonDrawingLevel::CreateDrawing(const UT_String& suffix)
{
    // A drawing's file is named after its suffix: two without one would
    // write the same file, the second over the first.
    return Record(static_cast<DopeSheetDrawingId>(++m_lastDrawingId),
                  suffix.empty() ? GetNextDrawingName() : suffix);
}

AS_DopeSheetDrawingObj* AS_CommonDrawingLevel::InsertDrawing(const DopeSheetDrawingId& id)
{
    // A drawing that exists keeps its suffix, so the next name is worked out just for a new one.
    return Record(id, m_drawings.count(id) ? UT_String() : GetNextDrawingName());
}

AS_DopeSheetDrawingObj* AS_CommonDrawingLevel::Record(const DopeSheetDrawingId& id, const UT_String& suffixIfMade)
{
    // The lookup makes an empty slot for an unknown id, which is filled at once; a known id gives
    // back its record with the suffix unchanged.
    std::unique_ptr<AS_DopeSheetDrawingObj>& record = m_drawings[id];
    if (!record) {
        record = std::make_unique<AS_DopeSheetDrawingObj>();
        record->SetNameSuffix(suffixIfMade);
    }
    Learn(record.get());
    record->SetCreator(this);
    record->SetDrawingId(id);
    return record.get();
}

void AS_CommonDrawingLevel::DeleteDrawing(const DopeSheetDrawingId& id)
{
    const auto it = m_drawings.find(id);
    if (it == m_drawings.end())
        return;
    // Must come before the erase, as it reads the suffix of the record.
    Forget(it->second.get());
    m_drawings.erase(it);
}

void AS_CommonDrawingLevel::StoreDrawing(CPersistentStore& store, const DopeSheetDrawingId& id) const
{
    if (const AS_DopeSheetDrawingObj* drawing = GetDrawing(id))
        drawing->Store(store);
}

DopeSheetDrawingId AS_CommonDrawingLevel::LoadDrawing(CPersistentStore& store)
{
    auto record = std::make_unique<AS_DopeSheetDrawingObj>();
    record->Load(store);
    record->SetCreator(this);
    const DopeSheetDrawingId id = record->GetDrawingId();
    std::unique_ptr<AS_DopeSheetDrawingObj>& slot = m_drawings[id];
    // The old record, if there is one, is forgotten before the assignment destroys it; a new slot
    // gives null, which Forget ignores.
    Forget(slot.get());
    slot = std::move(record);
    Learn(slot.get());
    return id;
}

void AS_CommonDrawingLevel::CloneDrawings(AS_CommonDrawingLevel* src)
{
    // Ids are the same in both levels, so the counter is taken over as well: new drawings go on
    // after the copied ones.
    m_lastDrawingId = src->m_lastDrawingId;
    for (const auto& [id, drawing] : src->m_drawings) {
        AS_DopeSheetDrawingObj* copy = Record(id, UT_String());
        copy->SetNameSuffix(drawing->GetNameSuffix());
        copy->SetTemplateId(drawing->GetTemplateDrawingId(), drawing->GetTemplateId(),
                            drawing->GetTemplateVersionId());
        // Content is copied when it is already in memory, using the palettes and scene of this
        // level, not the source's; other drawings get their record alone.
        if (const GR_DrawingObj* content = drawing->GetLoadedDrawingObj()) {
            GR_DrawingObj* content2 = nullptr;
            DB_CopyObject<GR_DrawingObj>(content, content2, m_palettes, m_scene);
            copy->SetDrawingObj(content2);
        }
    }
}

PL_FileSpec AS_CommonDrawingLevel::GetDrawingFile(const DopeSheetDrawingId& id)
{
    AS_DopeSheetDrawingObj* drawing = GetDrawing(id);
    PL_FileSpec path;
    if (!drawing || !FileExists(drawing->GetName()) || !GetFullFileSpec(drawing->GetName(), path))
        return PL_FileSpec();
    return path;
}

bool AS_CommonDrawingLevel::GetFullFileSpec(const UT_String& name, PL_FileSpec& path) const
{
    if (!IsPlainFileName(name) || !m_root.IsValid())
        return false;
    // The path is built step by step, so it may hold a partial value when false is returned. A
    // missing subfolder is created here, which means that even FileExists can make one; FileOf
    // does not.
    path = m_root;
    if (path.TestAccess() != 0 || path.Add(GetSubDir()) != 0)
        return false;
    if (!path.IsFolder() && path.CreateFolder() != 0)
        return false;
    if (path.Add(name) != 0)
        return false;
    path.AddExtension(GetExtension());
    return true;
}

bool AS_CommonDrawingLevel::FileExists(const UT_String& name)
{
    PL_FileSpec path;
    return GetFullFileSpec(name, path) && CDatabaseManager::FileExists(path);
}

PL_FileSpec AS_CommonDrawingLevel::FileOf(const UT_String& name) const
{
    // Named even when its folders are gone, and without making them.
    if (!IsPlainFileName(name) || !m_root.IsValid())
        return PL_FileSpec();
    PL_FileSpec path = m_root;
    if (path.AddToFolder(GetSubDir()) != 0 || path.AddToFolder(name) != 0)
        return PL_FileSpec();
    path.AddExtension(GetExtension());
    return path;
}

void AS_CommonDrawingLevel::DeleteAllDrawingFiles()
{
    for (auto& [id, drawing] : m_drawings) {
        // The records stay; names without a file are skipped so that no delete entry is made for
        // them.
        const UT_String name = drawing->GetName();
        if (FileExists(name))
            DeleteDrawingFiles(name);
    }
}

UT_String AS_CommonDrawingLevel::GetNextDrawingName() const
{
    // Suffixes 1, 2 and 7 give 8: gaps are not filled. Starting from 0 makes the first name of an
    // empty level 1. The result is kept until Forget, SuffixChanged or Load drops it.
    if (!m_largestKnown) {
        int largest = 0;
        for (const auto& [id, drawing] : m_drawings)
            largest = std::max(largest, UT_W2Int(drawing->GetNameSuffix()));
        m_largestSuffix = largest;
        m_largestKnown = true;
    }
    return UT_FormatMessage("%d", m_largestSuffix + 1);
}

// With 7 the largest, losing 3 changes nothing, while losing 7 may bring it down to a number the
// cache does not know.
void AS_CommonDrawingLevel::Forget(const AS_DopeSheetDrawingObj* drawing)
{
    // Only the largest going makes the next count again.
    if (drawing && m_largestKnown && UT_W2Int(drawing->GetNameSuffix()) >= m_largestSuffix)
        m_largestKnown = false;
}

void AS_CommonDrawingLevel::Learn(const AS_DopeSheetDrawingObj* drawing)
{
    // While the largest is unknown there is nothing to update, since the next count reads the
    // record anyway.
    if (drawing && m_largestKnown)
        m_largestSuffix = std::max(m_largestSuffix, UT_W2Int(drawing->GetNameSuffix()));
}

// Expects the record to carry its new suffix already and before to hold the old one. With 7 the
// largest, 3 renamed to 9 raises it to 9, and 7 renamed to 2 forces a new count.
void AS_CommonDrawingLevel::SuffixChanged(const AS_DopeSheetDrawingObj& drawing, const UT_String& before)
{
    if (!m_largestKnown)
        return;
    // A record outside the level (a copy) says nothing sure of it.
    const auto it = m_drawings.find(drawing.GetDrawingId());
    // The pointer is compared as well, because a copy can carry the id of a record in the map.
    if (it == m_drawings.end() || it->second.get() != &drawing) {
        m_largestKnown = false;
        return;
    }
    if (UT_W2Int(before) >= m_largestSuffix)
        m_largestKnown = false;
    else
        Learn(&drawing);
}

void AS_CommonDrawingLevel::SetColorContext(CM_PaletteList* palettes, const AS_DopeSheetId& scene)
{
    m_palettes = palettes;
    m_scene = scene;
}

void AS_CommonDrawingLevel::SetCreator()
{
    // Needed after Load, which does not set the link; Record and LoadDrawing do.
    for (auto& [id, drawing] : m_drawings)
        drawing->SetCreator(this);
}

void AS_CommonDrawingLevel::PurgeForDelete()
{
    for (auto& [id, drawing] : m_drawings)
        drawing->DeleteDrawing();
}

UT_String AS_CommonVectorDrawingLevel::GetExtension() const
{
    return UT_Config<UT_ConfigCore>::GetString(UT_ConfigCore::eDrawingExtension);
}

GR_DrawingObj* AS_CommonVectorDrawingLevel::Create()
{
    return new GR_VectorDrawingObj;
}

void AS_CommonVectorDrawingLevel::Load(GR_DrawingObj* content, const UT_String& name)
{
    PL_FileSpec path;
    // A name that gives no path leaves the content as it was, without an error.
    if (GetFullFileSpec(name, path))
        CDatabaseManager::LoadVectorObj(path, dynamic_cast<GR_VectorDrawingObj*>(content), GetPalettes());
}

void AS_CommonVectorDrawingLevel::Save(GR_DrawingObj* content, const UT_String& name, const AS_DopeSheetId& scene)
{
    PL_FileSpec path;
    if (GetFullFileSpec(name, path))
        CDatabaseManager::StoreVectorObj(path, dynamic_cast<GR_VectorDrawingObj*>(content), GetPalettes(), scene);
}

bool AS_CommonVectorDrawingLevel::FileIntact(const UT_String& name)
{
    PL_FileSpec path;
    // A name without a path counts as intact, since there is no file to test.
    return !GetFullFileSpec(name, path) || DB_FileIO().IsIntact(path, DB_FileIO::eVectorDrawing);
}

bool AS_CommonVectorDrawingLevel::DeleteDrawingFiles(const UT_String& name)
{
    PL_FileSpec path;
    if (!GetFullFileSpec(name, path))
        return false;
    CDatabaseManager::AddDeleteFileEntry(path);
    // True means that the name gave a path; it says nothing of the file itself.
    return true;
}

GR_DrawingObj* AS_CommonBitmapDrawingLevel::Create()
{
    return new GR_BitmapDrawingObj;
}

void AS_CommonBitmapDrawingLevel::Load(GR_DrawingObj* content, const UT_String& name)
{
    PL_FileSpec path;
    auto* bitmap = dynamic_cast<GR_BitmapDrawingObj*>(content);
    if (!bitmap || !GetFullFileSpec(name, path))
        return;
    // A drawing made to be loaded holds no bitmap yet: the file's pixels go
    // into a new one.
    if (!bitmap->GetBitmap())
        bitmap->SetBitmap(new BM_QVXBitmap);
    CDatabaseManager::LoadBitmapObj(path, bitmap);
}

void AS_CommonBitmapDrawingLevel::Save(GR_DrawingObj* content, const UT_String& name, const AS_DopeSheetId&)
{
    PL_FileSpec path;
    auto* bitmap = dynamic_cast<GR_BitmapDrawingObj*>(content);
    // A drawing without a bitmap writes no file, so an existing one stays as it is.
    if (bitmap && bitmap->GetBitmap() && GetFullFileSpec(name, path))
        CDatabaseManager::StoreBitmapObj(path, bitmap);
}

bool AS_CommonBitmapDrawingLevel::DeleteDrawingFiles(const UT_String& name)
{
    PL_FileSpec path;
    if (!GetFullFileSpec(name, path))
        return false;
    UT_Cache* cache = UT_Cache::Instance();
    // The temporary path has to be fetched before the cache entry is cleared below. Without a
    // cache it is empty.
    const UT_String temporary = cache ? cache->GetDeletedEntryTempPath(path.GetFilePath()) : UT_String();
    CDatabaseManager::AddDeleteCachedFileEntry(path, PL_FileSpec(temporary));
    if (cache)
        cache->ClearDeletedEntryTempPath(path.GetFilePath());
    return true;
}

void AS_CommonBitmapDrawingLevel::UpdateCachePath(GR_DrawingObj* content, const UT_String& name, bool flag)
{
    PL_FileSpec path;
    auto* bitmap = dynamic_cast<GR_BitmapDrawingObj*>(content);
    if (!bitmap || !bitmap->GetBitmap() || !GetFullFileSpec(name, path))
        return;
    qCDebug(cvnDiagnostics, "AS_CommonBitmapDrawingLevel::UpdateCachePath %s", path.GetFilePath().utf8().c_str());
    // A bitmap in memory whose file is missing is written out now; otherwise just its path is
    // updated, and flag matters in that case alone.
    if (!CDatabaseManager::FileExists(path)) {
        qCDebug(cvnDiagnostics, "File does not exist, save it");
        CDatabaseManager::StoreBitmapObj(path, bitmap);
    } else {
        qCDebug(cvnDiagnostics, "File exists, update path");
        CDatabaseManager::UpdateBitmapPath(path, bitmap, flag);
    }
}

UT_String AS_CommonPageLevel::GetExtension() const
{
    return UT_Config<UT_ConfigCore>::GetString(UT_ConfigCore::ePageLevelExtension);
}

GR_DrawingObj* AS_CommonPageLevel::Create()
{
    return new GR_PageObj;
}

void AS_CommonPageLevel::Load(GR_DrawingObj* content, const UT_String& name)
{
    PL_FileSpec path;
    if (!GetFullFileSpec(name, path))
        return;
    qCDebug(cvnDiagnostics) << path.GetFilePath().ToQString();
    CDatabaseManager::LoadPageObj(path, dynamic_cast<GR_PageObj*>(content), GetPalettes());
}

void AS_CommonPageLevel::Save(GR_DrawingObj* content, const UT_String& name, const AS_DopeSheetId& scene)
{
    PL_FileSpec path;
    if (!GetFullFileSpec(name, path))
        return;
    qCDebug(cvnDiagnostics) << path.GetFilePath().ToQString();
    // Palettes and scene id go along with the page, unlike the bitmap kind, which passes neither.
    CDatabaseManager::StorePageObj(path, dynamic_cast<GR_PageObj*>(content), GetPalettes(), scene);
}

bool AS_CommonPageLevel::FileIntact(const UT_String& name)
{
    PL_FileSpec path;
    // Tested as a page drawing; a name without a path again counts as intact.
    return !GetFullFileSpec(name, path) || DB_FileIO().IsIntact(path, DB_FileIO::ePageDrawing);
}

bool AS_CommonPageLevel::DeleteDrawingFiles(const UT_String& name)
{
    PL_FileSpec path;
    if (!GetFullFileSpec(name, path))
        return false;
    // The file alone is entered, with no cached copy to look after as in the bitmap kind.
    CDatabaseManager::AddDeleteFileEntry(path);
    return true;
}
