/*
 * Catalogue nodes that stand for media and template files and hold a file's bytes only while they
 * are needed. The base node reads its file on first access, and ReleaseIfNotModified drops the
 * bytes again unless the node is modified. The template node adds fields read from the header and
 * an optional scene, which is encoded anew into the buffer when it is open. Saving goes from Store
 * through the shared save journal to SaveTemplateToDisk, which for templates appends the pictures
 * behind the body. Loading stops before that trailer when the header tells where the body ends;
 * the Extract functions unpack it into the cache folder.
 */
#include "Service/Templates/QV_TemplateNodes.h"

#include "Service/Bitmap/BM_System.h"
#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/DragDrop/DD_DragLevel.h"
#include "Service/DragDrop/DD_DragObject.h"
#include "Service/DragDrop/DD_DragUtil.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/Persistence/DB_BufferFile.h"
#include "Service/Persistence/DB_ByteVectorFile.h"
#include "Service/Persistence/DB_ErrorLog.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_Messages.h"
#include "Service/Persistence/UT_Cache.h"
#include "Service/Persistence/DB_SaveLog.h"
#include "Service/Scene/AS_MediaManager.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_QuorvaneTemplateFile.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"

#include <QCoreApplication>

#include <algorithm>
#include <ctime>
#include <functional>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

CVN_REGISTER_STORED_CLASS(QV_MovieFileNode, "QV_MovieFileNode", QV_MovieFileNode::kTypeId)
CVN_REGISTER_STORED_CLASS(QV_SoundFileNode, "QV_SoundFileNode", QV_SoundFileNode::kTypeId)
CVN_REGISTER_STORED_CLASS(QV_QuorvaneTemplate, "QV_QuorvaneTemplate", QV_QuorvaneTemplate::kTypeId)
CVN_REGISTER_STORED_CLASS(QV_ImageFileNode, "QV_ImageFileNode", QV_ImageFileNode::kTypeId)

namespace {

// The text is translated before the path goes in, so the lookup key stays constant. Only the first
// %S is filled; a translation without one is returned as it is.
UT_String WithPath(const char* context, const char* text, const PL_FileSpec& file)
{
    UT_String message(QCoreApplication::translate(context, text));
    const std::size_t at = message.find(u"%S");
    if (at != UT_String::npos)
        message.replace(at, 2, file.GetFilePath());
    return message;
}

long Now()
{
    return static_cast<long>(std::time(nullptr));
}

// The header of the template bytes, read where they lie, and where it ends.
std::unique_ptr<QV_QuorvaneTemplateReader> ReadHeader(const unsigned char* data, std::size_t size, std::size_t& end)
{
    // The view and the store end with this function while the header object lives on. Callers ask
    // it afterwards only for its validity, store version and body size, not for further reading.
    DB_BufferFile view;
    view.SetView(data, static_cast<unsigned int>(size));
    CPersistentStore store(&view, true);
    auto header = std::make_unique<QV_QuorvaneTemplateReader>(store, QV_QuorvaneTemplateReader::eHeader);
    end = std::size_t(view.Pos());
    return header;
}

// Headers are small: the first bytes of a file hold them.
constexpr std::size_t kHeaderPrefix = 256 * 1024;

// Where the body of the template file ends, when a bitmap trailer follows
// it and the header lies in the file's first bytes; 0 otherwise.
unsigned long BodyEndBeforeTrailer(const PL_FileSpec& file)
{
    std::ifstream in(file.GetUTF8Path(), std::ios::binary | std::ios::ate);
    if (!in)
        return 0;
    // The stream was opened at its end, so the position is the file's length. A failed tellg gives
    // -1, which becomes size 0 and ends in the empty prefix test below.
    const std::streamoff length = in.tellg();
    const std::size_t size = length > 0 ? std::size_t(length) : 0;
    std::string prefix(std::min(size, kHeaderPrefix), '\0');
    in.seekg(0);
    if (prefix.empty() || !in.read(prefix.data(), std::streamsize(prefix.size())))
        return 0;
    try {
        std::size_t at = 0;
        const auto header = ReadHeader(reinterpret_cast<const unsigned char*>(prefix.data()), prefix.size(), at);
        // Stores older than kVersionBodySize do not tell the length of their body, so the trailer
        // cannot be found this way.
        if (!header->IsValid() || header->GetStoreVersion() < QV_Version::kVersionBodySize)
            return 0;
        // A header ending at 300 with a body of 5000 gives 5300. In a file of 9000 bytes that is
        // returned; in a file of exactly 5300 nothing follows the body and the answer is 0, which
        // makes the caller read the whole file.
        const unsigned long long end = static_cast<unsigned long long>(at) + header->GetBodySize();
        return end < size ? static_cast<unsigned long>(end) : 0;
    } catch (const DB_Exception&) {
        // A header longer than the prefix ends here as well as a damaged one. The caller then
        // reads the whole file and judges the header again.
        return 0;
    }
}

} // namespace

QV_FileNode::QV_FileNode(int nodeType)
    : m_fields(nullptr, UT_String(), nodeType, false)
    , m_modifTime(Now())
{}

QV_FileNode::QV_FileNode(QV_CatalogNode* parent, const UT_String& name, int nodeType, const PL_FileSpec& file,
                         bool modified)
    : m_fields(parent, name, nodeType, modified)
    , m_modifTime(Now())
{
    // A base constructor cannot reach an override in a derived class, so the plain loader is named
    // outright. A derived class that needs more from the bytes does it in its own constructor.
    if (QV_FileNode::LoadTemplateFromDisk(file))
        m_propertiesLoaded = true;
}

QV_FileNode::QV_FileNode(QV_CatalogNode* parent, const UT_String& name, int nodeType,
                         std::vector<unsigned char> bytes, bool modified)
    : m_fields(parent, name, nodeType, modified)
    , m_buffer(std::make_unique<std::vector<unsigned char>>(std::move(bytes)))
    , m_modifTime(Now())
{
    m_size = unsigned(m_buffer->size());
}

bool QV_FileNode::IsLocked() const
{
    const QV_CatalogRootNode* root = GetRoot();
    return root && root->IsLocked();
}

QV_FileNode::~QV_FileNode() = default;

// An empty save path marks a node that has not been saved yet; its content still comes from the
// file it was made from.
PL_FileSpec QV_FileNode::GetOrigFile() const
{
    return m_fields.savePath.empty() ? m_origin : GetFileName();
}

bool QV_FileNode::LoadTemplateFromDisk(const PL_FileSpec& file) const
{
    std::error_code ignored;
    // A folder or a missing file gets length 0 here; the overload called next tests the file again
    // and returns false for it.
    const unsigned long length =
        file.IsFile() ? static_cast<unsigned long>(std::filesystem::file_size(file.GetUTF8Path(), ignored)) : 0;
    return QV_FileNode::LoadTemplateFromDisk(file, length);
}

// Reads just the first length bytes, which lets a template leave its trailer on disk. The old
// buffer and size are cleared before anything can fail, so after a false return the node holds no
// bytes, though it does remember the file as its origin.
bool QV_FileNode::LoadTemplateFromDisk(const PL_FileSpec& file, unsigned long length) const
{
    m_origin = file;
    m_buffer.reset();
    m_size = 0;
    if (!file.IsFile())
        return false;
    std::ifstream in(file.GetUTF8Path(), std::ios::binary);
    if (!in)
        return false;
    // A file of length 0 gives an empty buffer, not a null one. The difference matters: a null
    // buffer means not loaded, and AutoLoadFromFile would read again.
    auto bytes = std::make_unique<std::vector<unsigned char>>(length);
    if (length != 0 && !in.read(reinterpret_cast<char*>(bytes->data()), std::streamsize(length))) {
        m_modifTime = -1;
        return false;
    }
    // The size has to be taken before the move, which leaves the pointer null.
    m_size = unsigned(bytes->size());
    m_buffer = std::move(bytes);
    long changed = 0;
    long modifiedAt = 0;
    // GetFileTime returns 0 on success; otherwise the former time stays.
    if (file.GetFileTime(changed, modifiedAt) == 0)
        m_modifTime = modifiedAt;
    return true;
}

// A node with no bytes still creates or empties the file, and that counts as success.
bool QV_FileNode::SaveTemplateToDisk(const PL_FileSpec& file) const
{
    std::ofstream out(file.GetUTF8Path(), std::ios::binary | std::ios::trunc);
    if (out && m_buffer && !m_buffer->empty())
        out.write(reinterpret_cast<const char*>(m_buffer->data()), std::streamsize(m_buffer->size()));
    // Closing flushes what the stream still holds, so a write that fails late, as on a full disk,
    // shows in the test that follows.
    out.close();
    if (!out) {
        UT_WarningMessage(WithPath("QV_TemplateNode", "Unable to save template %S.\n[E1043]", file));
        return false;
    }
    return true;
}

// Does nothing when bytes are present, so unsaved content is not overwritten from disk. A failed
// attempt is remembered and not repeated until ReplaceBuffer or SetContent supplies new bytes.
void QV_FileNode::AutoLoadFromFile() const
{
    if (m_buffer || m_failedToLoad)
        return;
    // The node's own file, or for a node not saved yet the file it was
    // made from: a folder has no bytes to give.
    if (LoadTemplateFromDisk(GetOrigFile())) {
        m_propertiesLoaded = true;
    } else {
        m_buffer.reset();
        m_failedToLoad = true;
    }
}

// Bytes of a modified node may exist nowhere else, so they stay. The size is kept when the buffer
// goes, which is what lets GetSize answer later without reading again.
void QV_FileNode::ReleaseIfNotModified() const
{
    if (!m_fields.modified)
        m_buffer.reset();
}

// The first call may read the whole content just to learn its length, then lets the bytes go. If
// the file cannot be read the size is 0.
unsigned QV_FileNode::GetSize() const
{
    if (!m_propertiesLoaded) {
        AutoLoadFromFile();
        ReleaseIfNotModified();
    }
    return m_size;
}

// Until the properties are loaded the time comes from the file system without reading the content;
// a file whose time cannot be had counts as changed now.
long QV_FileNode::GetModifTime() const
{
    if (!m_propertiesLoaded) {
        long changed = 0;
        long modifiedAt = 0;
        m_modifTime = GetFileName().GetFileTime(changed, modifiedAt) == 0 ? modifiedAt : Now();
    }
    return m_modifTime;
}

// For the same content in a new encoding: unlike SetContent it leaves the modified flag and the
// version id alone, so a const caller such as RecreateTemplateStore does not turn the node into a
// changed one.
void QV_FileNode::ReplaceBuffer(std::vector<unsigned char> bytes) const
{
    m_size = unsigned(bytes.size());
    m_buffer = std::make_unique<std::vector<unsigned char>>(std::move(bytes));
    m_propertiesLoaded = true;
    m_failedToLoad = false;
}

// New content from outside: the node becomes modified, which protects the bytes from
// ReleaseIfNotModified, and the version id is replaced because it belonged to the old content.
void QV_FileNode::SetContent(std::vector<unsigned char> bytes)
{
    m_size = unsigned(bytes.size());
    m_buffer = std::make_unique<std::vector<unsigned char>>(std::move(bytes));
    m_fields.modified = true;
    m_propertiesLoaded = true;
    m_failedToLoad = false;
    m_versionId = UT_Id();
}

void QV_FileNode::UpdateDataStore(std::vector<unsigned char> bytes)
{
    m_modifTime = Now();
    SetContent(std::move(bytes));
    // This must follow SetContent, which sets the flag. With it cleared, GetModifTime asks the
    // file again, while GetSize goes through AutoLoadFromFile, which keeps the new bytes because a
    // buffer is present.
    m_propertiesLoaded = false;
    m_versionIdSet = false;
}

std::vector<unsigned char> QV_FileNode::CloneFileBuffer() const
{
    AutoLoadFromFile();
    // The copy is taken before the release, which may destroy the buffer. An empty result can mean
    // an empty file or one that could not be read.
    std::vector<unsigned char> copy = m_buffer ? *m_buffer : std::vector<unsigned char>();
    ReleaseIfNotModified();
    return copy;
}

void QV_FileNode::SaveWasSuccessfull()
{
    m_fields.SaveWasSuccessfull();
    // The bytes are on disk now, so the buffer goes regardless of its size; the next access reads
    // the saved file.
    m_buffer.reset();
}

void QV_FileNode::RemoveFromOldPath(const PL_FileSpec& base)
{
    m_fields.RemoveFromOldPath(base, GetFullDisplayName());
}

std::unique_ptr<DD_DragFile> QV_FileNode::ConvertToDragFile() const
{
    return std::make_unique<DD_DragFile>(GetId(), GetName());
}

std::unique_ptr<DD_DragObject> QV_FileNode::ConvertToDragObject() const
{
    // The drag object takes raw pointers, so ownership of the drag file and of the new descriptor
    // leaves this function with them.
    return std::make_unique<DD_DragObject>(ConvertToDragFile().release(), CreateDragFileDescriptor(), nullptr,
                                           nullptr, 0);
}

// Two forms of record. In a stream1 file the bytes travel inside the record, behind a flag.
// Otherwise the bytes go to a file of their own in the library's template folder and the record
// carries the fields with that file's save path.
void QV_FileNode::Store(CPersistentStore& store) const
{
    SmPtr<DB_SaveLog> journal = CDatabaseManager::GetSaveLog();
    // Store is const, yet a first save or a rename changes the save path. It has to be set before
    // the fields are written below, or the record would name the old place.
    auto& fields = const_cast<QV_NodeFields&>(m_fields);
    try {
        if (store.IsStream1File()) {
            if (!m_buffer) {
                try {
                    AutoLoadFromFile();
                } catch (const DB_Exception&) {
                    // Content that cannot be read does not stop this form of the save; the node is
                    // recorded as having none.
                    m_buffer.reset();
                }
            }
            // True means that no bytes follow. Load reads the flag and the data object in this
            // same order, so both sides must change together.
            store << (m_buffer == nullptr);
            if (m_buffer) {
                DD_DragDataStore data;
                data.GetStore().StoreBuffer(m_buffer->data(), static_cast<unsigned>(m_buffer->size()));
                store.StoreObject(&data);
            }
        } else {
            // An unmodified node normally has no buffer and its file is left alone. After a rename
            // the content must be written under the new name, so it is fetched here while the old
            // save path still leads to it.
            if (IsRename() && !m_buffer)
                AutoLoadFromFile();
            const QV_CatalogRootNode* root = GetRoot();
            PL_FileSpec folder;
            // Without a folder the root reports the library as not saved.
            if (m_buffer && root && root->GetTemplateFolder(folder)) {
                PL_FileSpec target = GetFileName();
                // A first save or a rename asks the root for a path made from the node's name; any
                // other save goes to the file the node already has.
                if (fields.savePath.empty() || IsRename())
                    target = root->GetSavePath(GetName());
                // The bytes are written to the file the journal hands back for the target, while
                // the save path remembers the target itself. Writing to the target directly would
                // put the change out of the journal's control.
                SaveTemplateToDisk(journal->AddNewFileEntry(target));
                fields.savePath = target.GetName(true);
            }
            long changed = 0;
            long modifiedAt = 0;
            if (GetFileName().GetFileTime(changed, modifiedAt) == 0)
                m_modifTime = modifiedAt;
        }
        m_fields.Store(store);
    } catch (const DB_Exception&) {
        // The library's record is incomplete: nothing of this save may stay.
        journal->aborted = true;
        // The exception goes on to the caller and the release below is not reached, so bytes
        // loaded or encoded for this save stay in the node.
        throw;
    }
    // This frees bytes that were loaded just for a rename or a stream. A modified node keeps its
    // bytes until SaveWasSuccessfull, so they are still there if the save as a whole is rolled
    // back.
    ReleaseIfNotModified();
}

void QV_FileNode::Load(CPersistentStore& store)
{
    if (store.IsStream1File()) {
        bool noContent = true;
        store >> noContent;
        m_buffer.reset();
        m_size = 0;
        if (!noContent) {
            std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
            // An object of another class leaves the node without content instead of making the
            // load fail.
            if (auto* data = dynamic_cast<DD_DragDataStore*>(object.get()))
                m_buffer = std::make_unique<std::vector<unsigned char>>(data->GetBuffer(),
                                                                        data->GetBuffer() + data->GetStoreSize());
            m_size = m_buffer ? unsigned(m_buffer->size()) : 0;
        }
    }
    if (store.GetFileVersion() >= QV_NodeFields::kVersionLinkSource) {
        store >> m_versionId >> m_versionIdSet;
    } else {
        m_versionIdSet = false;
    }
    const int nodeType = m_fields.nodeType;
    m_fields.Load(store);
    // The class says what the node is, whatever the record claims.
    m_fields.nodeType = nodeType;
    if (!store.IsStream1File())
        m_size = 0;
    // Only bytes that came within the record count as loaded. For the other form the flag stays
    // false, and size and time are taken from the file when first asked for.
    m_propertiesLoaded = store.IsStream1File() && m_buffer;
}

DD_DragFileDescriptor* QV_ImageFileNode::CreateDragFileDescriptor() const
{
    return new DD_DragImageFileDescriptor();
}

DD_DragFileDescriptor* QV_SoundFileNode::CreateDragFileDescriptor() const
{
    return new DD_DragSoundFileDescriptor();
}

DD_DragFileDescriptor* QV_MovieFileNode::CreateDragFileDescriptor() const
{
    return new DD_DragMovieFileDescriptor();
}

// Returns 0 for the extension swf in upper or lower case and 1 for any other, an empty one
// included.
int QV_MovieFileNode::GetType() const
{
    return UT_CompareNoCase(GetFileExtension(), UT_String("swf")) == 0 ? 0 : 1;
}

QV_QuorvaneTemplate::QV_QuorvaneTemplate()
    : QV_FileNode(kNodeType)
{}

QV_QuorvaneTemplate::QV_QuorvaneTemplate(QV_CatalogNode* parent, const UT_String& name, const PL_FileSpec& file,
                                         bool modified)
    : QV_FileNode(parent, name, kNodeType, file, modified)
{
    // The base constructor has just loaded the bytes without looking into them, so the header
    // fields are filled here. If there are none or the header is not valid, the store version ends
    // as 0.
    ExtractInfo();
}

DD_DragFileDescriptor* QV_QuorvaneTemplate::CreateDragFileDescriptor() const
{
    return new DD_DragTemplateFileDescriptor();
}

QV_QuorvaneTemplate::QV_QuorvaneTemplate(QV_CatalogNode* parent, const UT_String& name, const DD_DragObject& object)
    : QV_FileNode(parent, name, kNodeType, PL_FileSpec(), true)
{
    DD_DragInfo parts = DD_DragUtil::GetDragInfo(object);
    SmPtr<DB_ErrorLog> log = CDatabaseManager::GetErrorLog();
    // Missing parts are put in the shared error log, not thrown: the node still comes into being,
    // but without content and marked as failed, so that no file is looked for later.
    if (!parts.descriptors || !parts.levels) {
        UT_String text(QCoreApplication::translate("QV_QuorvaneTemplate", "The template %S holds no parts.levels."));
        text.replace(text.find(u"%S"), 2, name);
        log->AddErrorMessage(text);
        FailToLoad();
        return;
    }
    // The user's template settings sign a template made here.
    m_copyright = UT_PreferenceAccess::TemplateCopyright();
    m_artist = UT_PreferenceAccess::TemplateUserName();
    try {
        SetContent(Encode(m_copyright, m_artist, parts.descriptors, parts.levels, parts.bitmaps));
        m_version = QV_Version::kVersionCurrent();
        m_storeVersion = CPersistentStore::kCurrentVersion;
        if (parts.bitmaps)
            m_bitmapPaths = parts.bitmaps->GetBitmapPathList();
    } catch (const DB_Exception& error) {
        log->AddErrorMessage(error);
        FailToLoad();
    }
}

QV_QuorvaneTemplate::QV_QuorvaneTemplate(QV_CatalogNode* parent, const UT_String& name,
                                         std::vector<unsigned char> bytes)
    : QV_FileNode(parent, name, kNodeType, PL_FileSpec(), true)
{
    // The bytes must be in place before ExtractInfo, which reads the node's buffer.
    SetContent(std::move(bytes));
    ExtractInfo();
}

QV_QuorvaneTemplate::~QV_QuorvaneTemplate() = default;

std::vector<unsigned char> QV_QuorvaneTemplate::Encode(const UT_String& copyright, const UT_String& artist,
                                                       const DD_DragLevelDescriptorList* descriptors,
                                                       const DD_DragLevelList* levels, const DD_DragBmpList* bitmaps)
{
    // Written straight into the node's bytes.
    DB_ByteVectorFile file;
    CPersistentStore store(&file, true);
    // Callers set m_storeVersion to this same constant after encoding; the two must stay equal, or
    // Store would take fresh bytes for an old template.
    store.SetFileVersion(CPersistentStore::kCurrentVersion);
    // The writer does its work within this statement and is gone before the bytes are taken.
    QV_QuorvaneTemplateWriter(store, QV_Version::kSignature(), copyright, artist, QV_Version::kVersionCurrent(),
                              descriptors, levels, bitmaps);
    return file.Take();
}

// A media object alone is not enough: until its scene is loaded, the bytes or the file remain the
// content.
bool QV_QuorvaneTemplate::HasOpenScene() const
{
    return m_media && m_media->IsLoaded();
}

// With create a missing media object is fetched from the media manager, and with load its scene is
// loaded too. The pointer returned belongs to the node's m_media, so a caller must not delete it.
// It is null without a media manager, or when there is no object and create is false.
AS_MediaObj* QV_QuorvaneTemplate::GetMediaObj(bool create, bool load) const
{
    if (!m_media && create) {
        AS_MediaManager* media = AS_MediaManager::GetInstance();
        if (!media)
            return nullptr;
        m_media = media->FindOrAddTemplate(*this);
    }
    // The scene is the content now; bytes not saved yet stay until the
    // scene has given them back.
    if (m_media && load && m_media->Load() && !IsSomethingModified())
        DropBuffer();
    return m_media.get();
}

// Encodes the open scene into the buffer. Each early return leaves the buffer and the header
// fields untouched, so callers must not take a new buffer for granted.
void QV_QuorvaneTemplate::RecreateTemplateStore() const
{
    if (!m_media)
        return;
    std::unique_ptr<DD_DragObject> drag(m_media->GetDragObject());
    if (!drag)
        return;
    DD_DragInfo parts = DD_DragUtil::GetDragInfo(*drag);
    if (!parts.descriptors || !parts.levels)
        return;
    ReplaceBuffer(Encode(m_copyright, m_artist, parts.descriptors, parts.levels, parts.bitmaps));
    m_version = QV_Version::kVersionCurrent();
    m_storeVersion = CPersistentStore::kCurrentVersion;
    if (parts.bitmaps)
        m_bitmapPaths = parts.bitmaps->GetBitmapPathList();
}

void QV_QuorvaneTemplate::AutoLoadFromFile() const
{
    // An open scene is encoded again on each call, even when a buffer exists, since the scene may
    // have changed since the last one. For large templates this call is therefore not cheap.
    if (HasOpenScene())
        RecreateTemplateStore();
    // A scene that gives no levels back leaves the file as the content.
    if (!HasBuffer())
        QV_FileNode::AutoLoadFromFile();
}

void QV_QuorvaneTemplate::Store(CPersistentStore& store) const
{
    if (!store.IsStream1File()) {
        // The header has to be known before the version test: until it is read m_storeVersion is
        // 0, and an old template would be passed over. A version still 0 afterwards means an
        // unreadable header, and such bytes are not converted.
        AutoLoadProperties();
        // An older template is written anew from its scene.
        if (m_storeVersion >= 1 && m_storeVersion < CPersistentStore::kCurrentVersion &&
            GetMediaObj(true, true) && HasOpenScene())
            RecreateTemplateStore();
        else if (HasOpenScene())
            RecreateTemplateStore();
    } else if (HasOpenScene()) {
        // In a stream the bytes are carried as they are: an old template without an open scene is
        // not loaded just to be upgraded.
        RecreateTemplateStore();
    }
    QV_FileNode::Store(store);
}

void QV_QuorvaneTemplate::Load(CPersistentStore& store)
{
    QV_FileNode::Load(store);
    // Only this form has its bytes at hand now. Otherwise the header is read on first need by
    // AutoLoadProperties.
    if (store.IsStream1File())
        ExtractInfo();
}

bool QV_QuorvaneTemplate::ExtractInfo() const
{
    const std::vector<unsigned char>* buffer = Buffer();
    if (buffer && !buffer->empty()) {
        try {
            // The header is read where the bytes lie.
            DB_BufferFile file;
            file.SetView(buffer->data(), static_cast<unsigned int>(buffer->size()));
            CPersistentStore store(&file, true);
            QV_QuorvaneTemplateReader header(store, QV_QuorvaneTemplateReader::eHeader);
            if (header.IsValid()) {
                m_storeVersion = header.GetStoreVersion();
                m_artist = header.GetArtistName();
                m_copyright = header.GetCopyright();
                m_version = header.GetFileVersion();
                // The false leaves the list with the reader, which is enough for copying the
                // paths; GetDragLevelList passes true where it takes the list over.
                if (DD_DragBmpList* bitmaps = header.GetBmpList(false))
                    m_bitmapPaths = bitmaps->GetBitmapPathList();
                return true;
            }
        } catch (const DB_Exception&) {
            // A header cut short is no template's.
        }
    }
    // Version 0 is the mark for no header read, which AutoLoadProperties tests; the other header
    // fields keep their former values.
    m_storeVersion = 0;
    return false;
}

bool QV_QuorvaneTemplate::LoadTemplateFromDisk(const PL_FileSpec& file) const
{
    try {
        // The bitmap trailer stays on disk: a header found in the first
        // bytes tells how much to read.
        if (const unsigned long end = BodyEndBeforeTrailer(file)) {
            if (!QV_FileNode::LoadTemplateFromDisk(file, end))
                return false;
            if (ExtractInfo())
                return true;
            DropBuffer();
            return false;
        }
        // Reached when the quick look gave no end: an older store, no trailer, or a header that
        // does not fit the prefix or cannot be read.
        if (!QV_FileNode::LoadTemplateFromDisk(file))
            return false;
        const std::vector<unsigned char>& bytes = *Buffer();
        DB_BufferFile probe;
        probe.SetView(bytes.data(), static_cast<unsigned int>(bytes.size()));
        CPersistentStore store(&probe, true);
        const QV_QuorvaneTemplateReader header(store, QV_QuorvaneTemplateReader::eHeader);
        // The bitmap trailer stays on disk.
        if (header.IsValid() && header.GetStoreVersion() >= QV_Version::kVersionBodySize) {
            // This second cut serves headers longer than the prefix. A header ending at 300,000
            // with a body of 1,000,000 in a file of 1,500,000 bytes has the file read again up to
            // 1,300,000. That call replaces the buffer, so the reference bytes must not be used
            // after it; ExtractInfo fetches the buffer anew.
            const unsigned long long end = static_cast<unsigned long long>(probe.Pos()) + header.GetBodySize();
            if (end < bytes.size())
                QV_FileNode::LoadTemplateFromDisk(file, static_cast<unsigned long>(end));
        }
        if (ExtractInfo())
            return true;
    } catch (const DB_Exception&) {
        UT_WarningMessage(WithPath("QV_QuorvaneTemplate", "Unable to save template %S.\n[E1044]", file));
    }
    // Bytes without a valid header are not kept, so a false return means that the node has no
    // buffer.
    DropBuffer();
    return false;
}

namespace {

// Four bytes, lowest first, whatever the machine's own order: 300 becomes 2C 01 00 00.
// ExtractTrailer puts them together in the same order.
void PutLE(std::string& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char((value >> (8 * i)) & 0xff));
}

// The count is in UTF-16 units, not bytes, and no terminator follows: "ab" becomes 02 00 00 00 61
// 00 62 00.
void PutName(std::string& out, const UT_String& name)
{
    PutLE(out, static_cast<std::uint32_t>(name.size()));
    for (char16_t unit : name) {
        out.push_back(char(unit & 0xff));
        out.push_back(char(unit >> 8));
    }
}

// A file the trailer may carry: a regular file of a picture format the
// bitmap system reads. Anything else a template's list names (a text file,
// a folder, a device) would leave the user's machine inside a shared
// template.
bool IsCarriedBitmap(const PL_FileSpec& file)
{
    if (!file.IsValid() || !file.IsFile() || file.TestAccess(false) != 0)
        return false;
    BM_System* bitmaps = BM_System::GetInstance();
    // Without a bitmap system no format can be confirmed, so no picture is carried.
    return bitmaps && bitmaps->IsFormatSupported(file.GetExtension());
}

UT_String CacheFolder()
{
    UT_Cache* cache = UT_Cache::Instance();
    return cache ? cache->GetPrivateCacheFolder() : UT_String();
}

} // namespace

bool QV_QuorvaneTemplate::SaveTemplateToDisk(const PL_FileSpec& file) const
{
    const bool written = QV_FileNode::SaveTemplateToDisk(file);
    // The trailer is appended, so the body must be complete first. A trailer that fails gives a
    // warning of its own but does not change the result, which speaks for the body alone.
    if (written && file.TestAccess(false) == 0)
        AppendBitmapsToTemplate(file, m_bitmapPaths);
    return written;
}

void QV_QuorvaneTemplate::AppendBitmapsToTemplate(const PL_FileSpec& file,
                                                  const std::map<UT_String, UT_String>& paths)
{
    if (file.TestAccess(false) != 0)
        return;
    std::ofstream out(file.GetUTF8Path(), std::ios::binary | std::ios::app);
    std::string head;
    // The count is written before any picture is looked at, so each path must produce an entry,
    // found or not. With a.png of 10 bytes and one missing picture the trailer is 4 for the count,
    // 14 + 4 + 10 for the first entry and 8 for the empty one: 40 bytes.
    PutLE(head, static_cast<std::uint32_t>(paths.size()));
    out.write(head.data(), std::streamsize(head.size()));
    const UT_String cache = CacheFolder();
    // One read buffer, grown to the largest picture.
    std::vector<char> bytes;
    for (const auto& [key, alternative] : paths) {
        // Places are tried in this order: the path the template names, a file of the same name in
        // the cache folder, then the alternative path. The first one that may be carried wins.
        std::vector<PL_FileSpec> candidates{PL_FileSpec(key)};
        if (!cache.empty())
            candidates.emplace_back(cache + u"/" + PL_FileSpec(key).GetName(true));
        candidates.emplace_back(alternative);
        const PL_FileSpec* chosen = nullptr;
        for (const PL_FileSpec& candidate : candidates)
            if (IsCarriedBitmap(candidate)) {
                chosen = &candidate;
                break;
            }
        std::ifstream in;
        std::streamoff length = -1;
        if (chosen) {
            in.open(chosen->GetUTF8Path(), std::ios::binary | std::ios::ate);
            length = in ? std::streamoff(in.tellg()) : -1;
        }
        // The length field has 32 bits, so a larger picture is treated like a missing one.
        if (length >= 0 && length <= std::streamoff(std::numeric_limits<std::uint32_t>::max())) {
            // The buffer grows but does not shrink, so the write below must use length, not the
            // buffer's size, or remains of an earlier picture would follow.
            if (bytes.size() < std::size_t(length))
                bytes.resize(std::size_t(length));
            in.seekg(0);
            if (length > 0 && !in.read(bytes.data(), std::streamsize(length)))
                length = -1;
        } else {
            length = -1;
        }
        std::string entry;
        // A missing or unreadable picture becomes an entry with an empty name and length 0.
        // Leaving it out would make the reader take the next bytes for an entry the count still
        // promises.
        if (length < 0) {
            PutName(entry, UT_String());
            PutLE(entry, 0);
            out.write(entry.data(), std::streamsize(entry.size()));
            continue;
        }
        // Just the file name is stored, not the folder; on extraction the picture lands in the
        // cache folder under this name.
        PutName(entry, chosen->GetName(true));
        PutLE(entry, static_cast<std::uint32_t>(length));
        out.write(entry.data(), std::streamsize(entry.size()));
        out.write(bytes.data(), std::streamsize(length));
    }
    out.close();
    if (!out)
        UT_WarningMessage(WithPath("QV_QuorvaneTemplate", "Unable to save template %S.\n[E1045]", file));
}

namespace {

// The whole file in one read; empty when it cannot be read.
std::string ReadWholeFile(const PL_FileSpec& file)
{
    std::ifstream in(file.GetUTF8Path(), std::ios::binary | std::ios::ate);
    if (!in)
        return std::string();
    const std::streamoff length = in.tellg();
    std::string bytes(length > 0 ? std::size_t(length) : 0, '\0');
    in.seekg(0);
    if (!bytes.empty() && !in.read(bytes.data(), std::streamsize(bytes.size())))
        return std::string();
    return bytes;
}

} // namespace

namespace {

// Reads n bytes at a position of the template's bytes; false past the end.
using ReadAt = std::function<bool(std::size_t at, char* out, std::size_t n)>;

// The trailer after the body, from `at` on, into the cache folder: every
// count is checked against the bytes left before it is used, and only a
// plain file name lands in the cache folder.
void ExtractTrailer(const ReadAt& read, std::size_t size, std::size_t at)
{
    // The comparison subtracts instead of adding, so a huge n cannot overflow it, and at is tested
    // first because size - at would wrap. With size 100 and at 96, four bytes pass and five throw.
    const auto need = [&](unsigned long long n) {
        if (at > size || n > size - at)
            DB_Messages::ThrowTruncated();
    };
    const auto word = [&]() {
        need(4);
        unsigned char b[4];
        if (!read(at, reinterpret_cast<char*>(b), 4))
            DB_Messages::ThrowTruncated();
        at += 4;
        return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
    };
    // A template that ends with its body has no trailer; that is not an error.
    if (at >= size)
        return;
    const std::uint32_t count = word();
    // An entry is at least its name's count and its length.
    need(static_cast<unsigned long long>(count) * 8);
    const UT_String cache = CacheFolder();
    std::vector<char> chunk;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t units = word();
        need(static_cast<unsigned long long>(units) * 2);
        std::vector<char> raw(std::size_t(units) * 2);
        if (!raw.empty() && !read(at, raw.data(), raw.size()))
            DB_Messages::ThrowTruncated();
        UT_String name(units, u' ');
        // Each byte passes through an unsigned type because char may be signed: a byte of E9 would
        // otherwise widen to a negative number and spoil the upper half of the unit.
        for (std::uint32_t u = 0; u < units; ++u)
            name[u] = char16_t(std::uint8_t(raw[2 * u]) | (std::uint8_t(raw[2 * u + 1]) << 8));
        at += raw.size();
        const std::uint32_t length = word();
        need(length);
        const std::size_t start = at;
        // The position moves past the picture before any of the tests below can skip it, so the
        // next entry is still read from the right place.
        at += length;
        if (!QV_IsPlainFileName(name) || cache.empty())
            continue;
        PL_FileSpec folder{cache};
        if (!folder.IsFolder() && folder.CreateFolder() != 0)
            throw DB_Exception(UT_String("Cannot create a folder ") + folder.GetName(true));
        PL_FileSpec target = folder;
        // A picture already in the cache folder is left as it is, and when two entries share a
        // name the first one stays.
        if (target.Add(name) != 0 || target.IsFile() || target.IsFolder())
            continue;
        std::ofstream out(target.GetUTF8Path(), std::ios::binary);
        constexpr std::size_t kChunk = 4 * 1024 * 1024;
        // At most 4 MiB are held at a time: a picture of 10 MiB is copied in steps of 4, 4 and 2.
        chunk.resize(std::min<std::size_t>(kChunk, std::max<std::size_t>(length, 1)));
        // A failed write ends the loop early; the stream test after closing turns it into an
        // exception, which also ends the extraction of the remaining pictures.
        for (std::size_t done = 0; done < length && out;) {
            const std::size_t n = std::min<std::size_t>(chunk.size(), length - done);
            if (!read(start + done, chunk.data(), n))
                DB_Messages::ThrowTruncated();
            out.write(chunk.data(), std::streamsize(n));
            done += n;
        }
        out.close();
        if (!out)
            throw DB_Exception(UT_String("Unable to write to file"));
    }
}

} // namespace

void QV_QuorvaneTemplate::ExtractBitmaps(const unsigned char* data, std::size_t size)
{
    std::size_t at = 0;
    const std::unique_ptr<QV_QuorvaneTemplateReader> header = ReadHeader(data, size, at);
    if (!header || !header->IsValid() || header->GetStoreVersion() < QV_Version::kVersionBodySize)
        return;
    // With this checked, the trailer's start passed on below cannot lie beyond the end of the
    // bytes.
    if (header->GetBodySize() > size - at)
        DB_Messages::ThrowTruncated();
    const ReadAt read = [&](std::size_t from, char* out, std::size_t n) {
        if (from > size || n > size - from)
            return false;
        std::memcpy(out, data + from, n);
        return true;
    };
    ExtractTrailer(read, size, at + header->GetBodySize());
}

void QV_QuorvaneTemplate::ExtractBitmapsFromTemplate(const PL_FileSpec& file)
{
    if (!file.IsFile() || file.TestAccess(false) != 0)
        return;
    try {
        // The header from the first bytes; the pictures are read one at a
        // time from the file, never the whole file at once.
        std::ifstream in(file.GetUTF8Path(), std::ios::binary | std::ios::ate);
        if (!in)
            return;
        const std::streamoff length = in.tellg();
        const std::size_t size = length > 0 ? std::size_t(length) : 0;
        std::string prefix(std::min(size, kHeaderPrefix), '\0');
        in.seekg(0);
        if (!prefix.empty() && !in.read(prefix.data(), std::streamsize(prefix.size())))
            return;
        std::size_t at = 0;
        std::unique_ptr<QV_QuorvaneTemplateReader> header;
        try {
            header = ReadHeader(reinterpret_cast<const unsigned char*>(prefix.data()), prefix.size(), at);
        } catch (const DB_Exception&) {
            // If the prefix was already the whole file, more bytes cannot help and the error
            // stands. Otherwise the header may merely have been cut off at the prefix's end, so it
            // is tried once more on the full content.
            if (prefix.size() == size)
                throw;
            // A header longer than the first bytes: all of them.
            const std::string bytes = ReadWholeFile(file);
            header = ReadHeader(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), at);
        }
        if (!header || !header->IsValid() || header->GetStoreVersion() < QV_Version::kVersionBodySize)
            return;
        if (header->GetBodySize() > size - at)
            DB_Messages::ThrowTruncated();
        const ReadAt read = [&](std::size_t from, char* out, std::size_t n) {
            // A read that ran past the end leaves error bits set on the stream, and every later
            // seek and read would fail until they are cleared.
            in.clear();
            in.seekg(std::streamoff(from));
            return bool(in.read(out, std::streamsize(n)));
        };
        ExtractTrailer(read, size, at + header->GetBodySize());
    } catch (const DB_Exception&) {
        // Extraction from a file ends in a warning here; the form that works on bytes in memory
        // lets the exception through to its caller.
        UT_WarningMessage(WithPath("QV_QuorvaneTemplate", "Unable to save template %S.\n[E1046]", file));
    }
}

// Works on the buffer as it stands and loads nothing: without a buffer it does nothing, and a
// buffer that was read up to the body's end has no trailer to unpack.
void QV_QuorvaneTemplate::ExtractBitmapsFromTemplate() const
{
    if (const std::vector<unsigned char>* buffer = Buffer())
        ExtractBitmaps(buffer->data(), buffer->size());
}

void QV_QuorvaneTemplate::AutoLoadProperties() const
{
    // All three conditions matter: present bytes need no load, a failed load is not repeated, and
    // a store version other than 0 shows that the header was read. The fields outlive the release,
    // so the bytes are normally read once.
    if (!HasBuffer() && !HasFailToLoad() && m_storeVersion == 0) {
        AutoLoadFromFile();
        ReleaseIfNotModified();
    }
}

const UT_String& QV_QuorvaneTemplate::GetCopyright() const
{
    AutoLoadProperties();
    return m_copyright;
}

const UT_String& QV_QuorvaneTemplate::GetArtistName() const
{
    AutoLoadProperties();
    return m_artist;
}

std::string QV_QuorvaneTemplate::GetVersion() const
{
    AutoLoadProperties();
    return m_version;
}

std::unique_ptr<QV_Node> QV_QuorvaneTemplate::DuplicateNode() const
{
    AutoLoadFromFile();
    std::unique_ptr<QV_QuorvaneTemplate> copy;
    if (const std::vector<unsigned char>* buffer = Buffer()) {
        copy = std::make_unique<QV_QuorvaneTemplate>(GetParent(), GetName(), *buffer);
        // The constructor marked the copy as modified and took the bitmap paths from the header;
        // these calls undo that after the fact. When no bytes can be had, the result is null.
        copy->SetModif(false);
        copy->SetVersionId(UT_Id(0));
        copy->m_bitmapPaths.clear();
    }
    ReleaseIfNotModified();
    return copy;
}

void QV_QuorvaneTemplate::GetDragLevelList(std::unique_ptr<DD_DragLevelList>& levels,
                                           std::unique_ptr<DD_DragLevelDescriptorList>& descriptors,
                                           std::unique_ptr<DD_DragBmpList>& bitmaps, int& version) const
{
    AutoLoadFromFile();
    // The levels are read from the node's own buffer, which stays while
    // they are read (a copy of a large template would cost as much as the
    // read itself).
    struct ReleaseAfterRead
    {
        const QV_QuorvaneTemplate* node;
        // A destructor does this so that the early return and an exception from the reader release
        // the bytes too. The guard is declared before the view, store and reader, so it is
        // destroyed after them and the bytes outlast their use.
        ~ReleaseAfterRead() { node->ReleaseIfNotModified(); }
    } releaseAfterRead{this};
    const std::vector<unsigned char>* bytes = Buffer();
    if (!bytes || bytes->empty())
        return;
    DB_BufferFile file;
    file.SetView(bytes->data(), static_cast<unsigned int>(bytes->size()));
    CPersistentStore store(&file, true);
    QV_QuorvaneTemplateReader reader(store, QV_QuorvaneTemplateReader::eHeaderAndBody);
    version = store.GetFileVersion();
    // Passing true takes the lists from the reader, which ends with this function. An invalid
    // template gives three null lists, but the version is set all the same.
    levels.reset(reader.IsValid() ? reader.GetLevelList(true) : nullptr);
    descriptors.reset(reader.IsValid() ? reader.GetLevelDescriptorList(true) : nullptr);
    bitmaps.reset(reader.IsValid() ? reader.GetBmpList(true) : nullptr);
    if (bitmaps) {
        bitmaps->SetSourcePath(GetFileName().GetFilePath());
        bitmaps->SetSourceTemplateId(GetId());
    }
}

// Null when the template yields no levels or descriptors. The pictures are unpacked from the saved
// file and not from the buffer, which may stop at the body's end; a node not saved yet has no file
// to unpack.
std::unique_ptr<DD_DragObject> QV_QuorvaneTemplate::ConvertToDragObject() const
{
    std::unique_ptr<DD_DragLevelList> levels;
    std::unique_ptr<DD_DragLevelDescriptorList> descriptors;
    std::unique_ptr<DD_DragBmpList> bitmaps;
    int version = 0;
    GetDragLevelList(levels, descriptors, bitmaps, version);
    if (!levels || !descriptors)
        return nullptr;
    // The drawings find their pictures in the cache folder.
    if (!GetSavePath().empty())
        ExtractBitmapsFromTemplate(GetFileName());
    // The drag object takes over all three lists; bitmaps may be null, as not every template has
    // them.
    return std::make_unique<DD_DragObject>(levels.release(), descriptors.release(), bitmaps.release(), nullptr,
                                           version);
}
