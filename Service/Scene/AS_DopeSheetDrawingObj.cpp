/*
 * Keeps one drawing's record and brings its content into memory only when asked: GetDrawingObj
 * reads the file through the creator on first use, and later calls return the same pointer until
 * the content is freed, replaced or handed over. Flags for claimed, unreadable, missing and
 * unclaimed files decide whether a read is tried and whether the user is told. Store saves content
 * through the creator first and writes the file claim afterwards. Init or SetCreator must supply a
 * creator before any file can be reached. Two variables are shared by all records: whether a
 * missing file was reported, and which missing files stores have met.
 */
#include "Service/Scene/AS_DopeSheetDrawingObj.h"

#include "Service/Geometry/Deform/GR_DeformedDrawingInfoCache.h"
#include "Service/Geometry/GR_DrawingObj.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_DamagedFiles.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Scene/AS_DrawingObjCreator.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>
#include <QDebug>

#include <algorithm>
#include <memory>
#include <utility>

namespace {
// Records up to and including version 31 begin with an extra string, which Load reads and
// discards.
constexpr int kLastVersionWithFullName = 31;
// Store and Load test the same bound, so the field is present from version 69 and absent in
// version 68.
constexpr int kFirstVersionWithExtraValue = 69;
constexpr int kFirstVersionWithTemplateIds = 10001;
constexpr int kFirstVersionWithTemplateVersion = 10002;

// One flag for the whole process: after the first missing file is reported, other records stay
// silent until ResetMissingFileReport.
bool g_missingFileReported = false;
// Filled by Store without duplicates and emptied by TakeMissingAtStore.
std::vector<PL_FileSpec> g_missingAtStore;

UT_String TrDrawing(const char* text)
{
    return UT_String(QCoreApplication::translate("AS_DopeSheetDrawingObj", text));
}
} // namespace

AS_DopeSheetDrawingObj::AS_DopeSheetDrawingObj()
    : m_stamp(++GR_DrawingObjModif::m_globalVal)
{}

// The source gives up its content but keeps its creator and file claim, so it can read the file
// again later. Changes not yet saved exist only in the new record. The stamp is copied with the
// content, so the modified-since-created comparison carries on from the same baseline.
AS_DopeSheetDrawingObj::AS_DopeSheetDrawingObj(AS_DopeSheetDrawingObj& other)
    : m_suffix(other.m_suffix)
    , m_id(other.m_id)
    , m_hasFile(other.m_hasFile)
    , m_unreadable(other.m_unreadable)
    , m_unclaimedAtLoad(other.m_unclaimedAtLoad)
    , m_missing(other.m_missing)
    , m_missingTold(other.m_missingTold)
    , m_content(other.m_content)
    , m_creator(other.m_creator)
    , m_locked(other.m_locked)
    , m_modifiedSinceCreated(other.m_modifiedSinceCreated)
    , m_stamp(other.m_stamp)
    , m_templateDrawingId(other.m_templateDrawingId)
    , m_templateId(other.m_templateId)
    , m_templateVersionId(other.m_templateVersionId)
    , m_extra(other.m_extra)
{
    ++GR_DrawingObjModif::m_globalVal;
    // Both records would otherwise delete the same object in their destructors.
    other.m_content = nullptr;
    // What was kept of the content went with it.
    other.m_deformationCaches.clear();
}

AS_DopeSheetDrawingObj::~AS_DopeSheetDrawingObj()
{
    FreeContent();
}

void AS_DopeSheetDrawingObj::ResetMissingFileReport()
{
    g_missingFileReported = false;
}

// The path follows from the current name alone; m_hasFile is not consulted, so a result does not
// prove that the record claims a file.
PL_FileSpec AS_DopeSheetDrawingObj::ClaimedFile() const
{
    return m_creator ? m_creator->FileOf(GetName()) : PL_FileSpec();
}

PL_FileSpec AS_DopeSheetDrawingObj::KeepDamaged(const PL_FileSpec& file)
{
    return file.IsValid() ? DB_DamagedFiles::KeepCopy(file) : PL_FileSpec();
}

AS_DopeSheetDrawingObj::FileCheck AS_DopeSheetDrawingObj::CheckFile()
{
    // Damage found earlier is remembered and answered without touching the file again, even when
    // there is no creator.
    if (!m_creator || !m_hasFile || m_unreadable)
        return m_unreadable ? FileCheck::eDamaged : FileCheck::eNoFile;
    if (m_content)
        return FileCheck::eLoaded;
    const UT_String name = GetName();
    if (!m_creator->FileExists(name)) {
        // m_hasFile stays set, so the claim survives, while m_missingTold keeps GetDrawingObj from
        // reporting the same file a second time.
        m_missing = true;
        m_missingTold = true;
        return FileCheck::eMissing;
    }
    if (!m_creator->FileIntact(name)) {
        // From here on GetDrawingObj returns null before it tries to read.
        m_unreadable = true;
        return FileCheck::eDamaged;
    }
    return FileCheck::eFine;
}

std::vector<PL_FileSpec> AS_DopeSheetDrawingObj::TakeMissingAtStore()
{
    // Leaves an empty list behind, so the next save collects only its own missing files.
    return std::exchange(g_missingAtStore, {});
}

// Pointers handed out earlier by GetDrawingObj and deformationCache dangle after this. Calling it
// with no content is harmless, and the null left behind makes a second call harmless too.
void AS_DopeSheetDrawingObj::FreeContent()
{
    m_deformationCaches.clear();
    delete m_content;
    m_content = nullptr;
}

GR_DeformedDrawingInfoCache* AS_DopeSheetDrawingObj::deformationCache(DopeSheetLevelId const& level) const
{
    // A level asked for the first time gets a null entry here, which is filled just below. The
    // cache is its own heap object, so the returned pointer stays valid when other levels are
    // added to the map.
    std::unique_ptr<GR_DeformedDrawingInfoCache>& cache = m_deformationCaches[level];
    if (!cache)
        cache = std::make_unique<GR_DeformedDrawingInfoCache>();
    return cache.get();
}

// Sets the baseline that IsDrawingModifiedSinceCreated compares with; without content the earlier
// baseline stays.
void AS_DopeSheetDrawingObj::RecordStamp()
{
    if (m_content)
        m_stamp = m_content->GetModificationStamp().Value();
}

// Content already in memory, the suffix and the template ids are left as they are.
void AS_DopeSheetDrawingObj::Init(DopeSheetDrawingId id, AS_DrawingObjCreator* creator)
{
    m_id = id;
    m_creator = creator;
    m_locked = false;
    m_hasFile = false;
    m_unreadable = false;
    m_unclaimedAtLoad = false;
    m_missing = false;
    m_missingTold = false;
}

void AS_DopeSheetDrawingObj::SetNameSuffix(const UT_String& suffix)
{
    // The suffix is replaced before the creator is told, so GetName already gives the new name
    // during SuffixChanged and the old suffix is passed as an argument. An unchanged suffix sends
    // no notice.
    const UT_String before = std::exchange(m_suffix, suffix);
    if (m_creator && before != m_suffix)
        m_creator->SuffixChanged(*this, before);
    if (m_content)
        m_content->UpdateModificationFlags();
}

// Base "Hand" and suffix "3" give "Hand-3"; with an empty base the result is "-3".
UT_String AS_DopeSheetDrawingObj::BuildDisplayName(const UT_String& base, const UT_String& suffix)
{
    return base + "-" + suffix;
}

UT_String AS_DopeSheetDrawingObj::GetName() const
{
    return BuildDisplayName(m_creator ? m_creator->GetDrawingBaseName() : UT_String(), m_suffix);
}

void AS_DopeSheetDrawingObj::Rename()
{
    // When the content cannot be loaded there is nothing to mark, and the call has no effect on
    // it.
    if (GR_DrawingObj* content = GetDrawingObj())
        content->m_drawingModified = true;
}

void AS_DopeSheetDrawingObj::Rename(const UT_String& suffix)
{
    // Must come before the suffix changes: loading looks the file up by the current name, and the
    // file still has the old one.
    Rename();
    const UT_String before = std::exchange(m_suffix, suffix);
    if (m_creator && before != m_suffix)
        m_creator->SuffixChanged(*this, before);
    if (m_content)
        m_content->UpdateModificationFlags();
}

GR_DrawingObj* AS_DopeSheetDrawingObj::GetDrawingObj()
{
    if (m_content)
        return m_content;
    if (!m_creator || m_unreadable)
        return nullptr;
    const UT_String name = GetName();
    // Without a claim the disk is searched only for a record that Load marked as unclaimed, and
    // only once, since the exchange clears the mark even when the search finds nothing.
    if (!m_hasFile) {
        // An element whose pictures an earlier run could not read saved
        // them unclaimed; their files are still there.
        const bool unclaimed = std::exchange(m_unclaimedAtLoad, false);
        if (!unclaimed || !m_creator->FindsUnclaimedFiles() || !m_creator->FileExists(name))
            return nullptr;
    }
    if (m_creator->FileExists(name)) {
        // Held by a unique_ptr so that a half-read object is freed when Load throws.
        std::unique_ptr<GR_DrawingObj> content(m_creator->Create());
        try {
            if (content)
                m_creator->Load(content.get(), name);
        } catch (const DB_Exception& e) {
            // The file stays claimed: a save must not lose a picture that
            // only this run could not read. Its bytes are kept aside too, in
            // case the user draws a new one in its place.
            m_unreadable = true;
            const PL_FileSpec kept = KeepDamaged(m_creator->FileOf(name));
            // The copy is made for each unreadable file, but the creator decides whether this one
            // is announced. Without a valid copy, the message is the exception's text alone.
            if (m_creator->FirstUnreadableFile())
                UT_MessageBox(UT_MessageHandler::eError, UT_String(),
                              kept.IsValid() ? UT_FormatMessage(TrDrawing("%1$S\nA copy of the damaged file is kept "
                                                                          "as %2$S."),
                                                                e.GetMessage(), kept.GetFilePath())
                                             : e.GetMessage());
            return nullptr;
        }
        // Also turns a file found through the unclaimed search into a claimed one, so the next
        // store records it.
        m_hasFile = true;
        m_missing = false;
        m_content = content.release();
        if (m_content) {
            // Content just read matches its file, so it need not be saved again. Taking a new
            // baseline loses no earlier change, because DeleteDrawing has by then noted it in
            // m_modifiedSinceCreated.
            m_content->m_drawingModified = false;
            RecordStamp();
        }
        return m_content;
    }
    m_missing = true;
    if (!g_missingFileReported && !m_missingTold) {
        g_missingFileReported = true;
        // Only a setting that is present and false sends the report to the debug log; an absent or
        // true one shows the message box.
        const bool toDebug = UT_Config<UT_ConfigCore>::HasBool(UT_ConfigCore::eReportMissingDrawings)
                             && !UT_Config<UT_ConfigCore>::GetBool(UT_ConfigCore::eReportMissingDrawings, true);
        if (toDebug) {
            qCDebug(cvnDiagnostics)
                << UT_FormatMessage("Error: the file %S is related to a drawing and could not be found.\nThe file "
                                    "may have been moved, renamed or deleted.\nFurther error messages will be "
                                    "suppressed.",
                                    name)
                       .ToQString();
        } else {
            UT_MessageBox(UT_MessageHandler::eError, UT_String(),
                          UT_FormatMessage(UT_String(QCoreApplication::translate(
                                               "AS_DopeSheetDrawingObj",
                                               "The file %S is related to a drawing and could not be found.\nThe file "
                                               "may have been moved, renamed or deleted.\nFurther error messages will "
                                               "be suppressed.\n[E1002]")),
                                           name));
        }
    }
    // Later calls now return early without looking at the disk. m_missing stays set, and from it
    // Store still writes the claim.
    m_hasFile = false;
    return nullptr;
}

// m_hasFile is not changed, so a record that claimed a file goes on claiming it. Without a creator
// nothing happens, and the old content is kept.
void AS_DopeSheetDrawingObj::CreateDrawing()
{
    if (!m_creator)
        return;
    FreeContent();
    m_content = m_creator->Create();
    m_unreadable = false;
    m_unclaimedAtLoad = false;
    m_missing = false;
    RecordStamp();
}

// Takes ownership. The content passed must not be the one already held, because that is deleted
// first. With m_hasFile cleared, Store writes the new content even if its modified flag is cleared
// in the meantime.
void AS_DopeSheetDrawingObj::SetDrawingObj(GR_DrawingObj* content)
{
    FreeContent();
    m_content = content;
    m_hasFile = false;
    m_unreadable = false;
    m_unclaimedAtLoad = false;
    m_missing = false;
    if (m_content) {
        m_content->m_drawingModified = true;
        RecordStamp();
    }
}

GR_DrawingObj* AS_DopeSheetDrawingObj::TakeDrawingObj()
{
    // No delete here: the caller must free the result. The file claim stays, so a later
    // GetDrawingObj can read the file again.
    GR_DrawingObj* content = m_content;
    m_content = nullptr;
    return content;
}

void AS_DopeSheetDrawingObj::DeleteDrawing()
{
    // The comparison needs the content's stamp, so the answer is saved before the content goes.
    if (!m_modifiedSinceCreated && m_content)
        m_modifiedSinceCreated = m_content->GetModificationStamp().Value() != m_stamp;
    FreeContent();
    m_hasFile = false;
    m_unreadable = false;
    m_unclaimedAtLoad = false;
}

void AS_DopeSheetDrawingObj::ClearDrawingModifiedFlag()
{
    if (m_content)
        m_content->m_drawingModified = false;
}

// The answer sticks once it is true. With a baseline of 40 and a content stamp of 43 it becomes
// true and is not compared again; without content the last known answer is returned.
bool AS_DopeSheetDrawingObj::IsDrawingModifiedSinceCreated() const
{
    if (m_modifiedSinceCreated)
        return true;
    if (m_content)
        m_modifiedSinceCreated = m_content->GetModificationStamp().Value() != m_stamp;
    return m_modifiedSinceCreated;
}

void AS_DopeSheetDrawingObj::SetTemplateId(const UT_Id& templateDrawingId, const UT_Id& templateId,
                                           const UT_Id& versionId)
{
    m_templateDrawingId = templateDrawingId;
    m_templateId = templateId;
    m_templateVersionId = versionId;
    // A template id of 0 leaves the flag as it was.
    if (templateId.GetValue() != 0)
        m_modifiedSinceCreated = false;
}

void AS_DopeSheetDrawingObj::RestoreTemplateOrigin(const UT_Id& templateDrawingId, const UT_Id& templateId,
                                                   const UT_Id& versionId, bool modifiedSinceCreated)
{
    m_templateDrawingId = templateDrawingId;
    m_templateId = templateId;
    m_templateVersionId = versionId;
    // Moves the baseline to the present stamp, so that a restored false is not turned true by
    // changes made before the undo.
    RecordStamp();
    m_modifiedSinceCreated = modifiedSinceCreated;
}

void AS_DopeSheetDrawingObj::Store(CPersistentStore& store) const
{
    store << m_suffix << m_id << m_locked;
    if (store.GetFileVersion() >= kFirstVersionWithExtraValue)
        store << m_extra;
    auto* self = const_cast<AS_DopeSheetDrawingObj*>(this);
    // This kind of store holds the content itself, after a flag that says whether any follows. No
    // file claim is written, and Load takes the same branch.
    if (store.IsStream1File()) {
        CPersistentStore nested(store);
        GR_DrawingObj* content = self->GetDrawingObj();
        nested << (content != nullptr);
        if (content)
            nested.StoreObject(content);
        return;
    }
    bool loadedForUpgrade = false;
    // Content is loaded and marked modified here so that the save below writes it out anew, even
    // if the user never opened the drawing.
    if (store.legacySource) {
        if (!m_content) {
            self->GetDrawingObj();
            loadedForUpgrade = m_content != nullptr;
        }
        if (m_content)
            m_content->m_drawingModified = true;
    }
    bool claim = m_hasFile;
    if (m_creator) {
        try {
            // The record claims a file only once one is written or was there:
            // a drawing with nothing drawn in it yet has none, and a claim
            // without a file would make its next reader report it missing.
            // Content in memory whose file went is written again.
            if (m_content
                && (m_content->IsDrawingModified() || !m_hasFile || !m_creator->FileExists(GetName()))) {
                m_creator->Save(m_content, GetName(), store.GetDopeSheetId());
                m_hasFile = true;
                m_missing = false;
            } else if (m_hasFile && !m_content && !m_creator->FileExists(GetName())) {
                m_missing = true;
            } else if (m_hasFile) {
                m_creator->UpdateCachePath(m_content, GetName(), false);
            }
        } catch (const DB_Exception&) {
            m_hasFile = false;
        }
        // A file that went missing stays claimed: it may come back, and the
        // next open names it again instead of showing an empty drawing in
        // silence.
        if (m_missing && !m_content) {
            const PL_FileSpec file = ClaimedFile();
            if (file.IsValid()
                && std::find(g_missingAtStore.begin(), g_missingAtStore.end(), file) == g_missingAtStore.end())
                g_missingAtStore.push_back(file);
        }
        // If GetDrawingObj found the file gone, m_hasFile is false, m_missing is true and there is
        // no content, so the claim is still written as true.
        claim = m_hasFile || (m_missing && !m_content);
    }
    store << claim;
    // Frees only what this call loaded, so storing many drawings does not leave them all in
    // memory; content that was there before stays.
    if (loadedForUpgrade)
        self->FreeContent();
}

// Values are read into locals and assigned only after the last read, so an exception while reading
// leaves the record unchanged.
void AS_DopeSheetDrawingObj::Load(CPersistentStore& store)
{
    const int version = store.GetFileVersion();
    if (version <= kLastVersionWithFullName) {
        UT_String oldName;
        store >> oldName;
    }
    UT_String suffix;
    DopeSheetDrawingId id = AS_NoDrawingId;
    bool locked = false;
    store >> suffix >> id >> locked;
    std::uint32_t extra = 0;
    if (version >= kFirstVersionWithExtraValue)
        store >> extra;
    // Starting from the present members means that a record too old to hold these values keeps the
    // ones it has.
    UT_Id templateDrawingId = m_templateDrawingId, templateId = m_templateId, versionId = m_templateVersionId;
    bool modifiedSinceCreated = m_modifiedSinceCreated;
    if (version >= kFirstVersionWithTemplateIds) {
        store >> templateDrawingId >> templateId;
        if (version >= kFirstVersionWithTemplateVersion)
            store >> versionId;
        store >> modifiedSinceCreated;
    }
    std::unique_ptr<GR_DrawingObj> content;
    bool hasFile = false;
    if (store.IsStream1File()) {
        CPersistentStore nested(store);
        bool hasContent = false;
        nested >> hasContent;
        if (hasContent) {
            // An object of another class is destroyed with this pointer, and the record is then
            // loaded without content.
            std::unique_ptr<CPersistentObjBase> object(nested.LoadDynamic());
            if (auto* drawing = dynamic_cast<GR_DrawingObj*>(object.get())) {
                object.release();
                content.reset(drawing);
            }
        }
    } else {
        store >> hasFile;
    }
    const UT_String before = std::exchange(m_suffix, suffix);
    m_id = id;
    m_locked = locked;
    m_extra = extra;
    m_templateDrawingId = templateDrawingId;
    m_templateId = templateId;
    m_templateVersionId = versionId;
    m_modifiedSinceCreated = modifiedSinceCreated;
    m_hasFile = hasFile;
    m_unreadable = false;
    m_missing = false;
    m_missingTold = false;
    // Lets GetDrawingObj look once for a file that the record does not claim. Content stored
    // inline has no such file to look for.
    m_unclaimedAtLoad = !hasFile && !content && !store.IsStream1File();
    if (content) {
        FreeContent();
        m_content = content.release();
        // Inline content was not read from a drawing file, so it is marked for the next store to
        // write.
        m_content->m_drawingModified = true;
        RecordStamp();
    }
    // Comes last, so the creator sees the record with all its new values.
    if (m_creator && before != m_suffix)
        m_creator->SuffixChanged(*this, before);
}

CPersistentStore& operator<<(CPersistentStore& store, const AS_DopeSheetDrawingObj& drawing)
{
    drawing.Store(store);
    return store;
}

CPersistentStore& operator>>(CPersistentStore& store, AS_DopeSheetDrawingObj& drawing)
{
    drawing.Load(store);
    return store;
}
