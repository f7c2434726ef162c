/*
 * Holds and stores the contents of a drag: sequences of frames, the data behind each frame, start
 * offsets, bitmap paths and lists of objects. Each Load reads its fields in the order Store wrote
 * them, under the same version tests, so the two must change together. Sequences, frames and
 * bitmap lists are read into locals before any member changes. DD_DragDataStore wraps a memory
 * block in a store of its own, which carries a frame's or level's data inside the outer stream.
 */
#include "Service/DragDrop/DD_DragData.h"

#include "Service/DragDrop/DD_NestingGuard.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_Messages.h"

CVN_REGISTER_STORED_CLASS(DD_DragOffset, "DragOffset", DD_DragOffset::kTypeId)
CVN_REGISTER_STORED_CLASS(DD_DragFrame, "DragFrame", DD_DragFrame::kTypeId)
CVN_REGISTER_STORED_CLASS(DD_DragSequence, "DragSequence", DD_DragSequence::kTypeId)
CVN_REGISTER_STORED_CLASS(DD_DragBmpList, "DragBmpList", DD_DragBmpList::kTypeId)

void DD_DragOffset::Load(CPersistentStore& store)
{
    store >> m_offset;
}

void DD_DragOffset::Store(CPersistentStore& store) const
{
    store << m_offset;
}

void DD_DragSequence::Store(CPersistentStore& store) const
{
    store << static_cast<unsigned long>(m_frames.size());
    for (const auto& frame : m_frames) {
        // For a frame the flag means empty: true says that no object follows. The offset's flag
        // below has the opposite sense, true when one follows.
        store << (frame == nullptr);
        if (frame)
            store.StoreObject(frame.get());
    }
    if (store.GetFileVersion() >= kVersionOffset) {
        store << (m_offset != nullptr);
        if (m_offset)
            store.StoreObject(m_offset.get());
    }
}

void DD_DragSequence::Load(CPersistentStore& store)
{
    int count = 0;
    store >> count;
    std::vector<std::unique_ptr<CPersistentObjBase>> frames;
    std::vector<bool> content;
    if (count > 0) {
        store.CheckBytesLeft(unsigned(count));
        // At least a byte a frame is left, so the count is bounded.
        frames.reserve(std::size_t(count));
        content.reserve(std::size_t(count));
        // Lives to the end of this block and so covers each LoadDynamic in the loop, where loading
        // one object can lead into the Load of another.
        const DD_NestingGuard nesting(store);
        for (int i = 0; i < count; ++i) {
            bool empty = true;
            store >> empty;
            frames.emplace_back(empty ? nullptr : store.LoadDynamic());
            // The content flags are not stored. After a load a frame counts as content exactly
            // when it is not empty, whatever AddFrame was told before.
            content.push_back(!empty);
        }
    }
    std::unique_ptr<CPersistentObjBase> offset;
    if (store.GetFileVersion() >= kVersionOffset) {
        bool hasOffset = false;
        store >> hasOffset;
        if (hasOffset) {
            const DD_NestingGuard nesting(store);
            offset.reset(store.LoadDynamic());
        }
    }
    // Reached only when everything has been read, so an exception above leaves the sequence as it
    // was. Frames and content flags are replaced together to keep one flag for each frame.
    m_frames = std::move(frames);
    m_content = std::move(content);
    // A record without an offset leaves the one already held in place.
    if (offset)
        m_offset = std::move(offset);
}

// The sequence takes ownership of the frame; null stands for an empty one.
void DD_DragSequence::AddFrame(CPersistentObjBase* frame, bool content)
{
    m_frames.emplace_back(frame);
    m_content.push_back(content);
}

// An index out of range gives null, the same answer as an empty frame. The sequence keeps
// ownership of what it returns.
CPersistentObjBase* DD_DragSequence::GetFrame(int i) const
{
    return i >= 0 && std::size_t(i) < m_frames.size() ? m_frames[std::size_t(i)].get() : nullptr;
}

CVN_REGISTER_STORED_CLASS(DD_DragDataStore, "DragDataStore", DD_DragDataStore::kTypeId)

DD_DragDataStore::DD_DragDataStore() = default;

DD_DragDataStore::DD_DragDataStore(const unsigned char* bytes, unsigned long n)
{
    // The memory block counts its length in 32 bits. Without this test the cast would cut a larger
    // n short: 0x100000001 would become 1.
    if (n > 0xFFFFFFFFul)
        throw DB_Exception("Unable to write to mem file");
    m_memory.Assign(bytes, std::uint32_t(n));
}

// The inner store is made on first use and works directly on m_memory. Later calls return the same
// store with its position where the last reader or writer left it, which is why Rewind exists.
CPersistentStore& DD_DragDataStore::GetStore()
{
    if (!m_store) {
        // Single-stream: what a dragged level or drawing holds travels
        // inside (texture pixels among them), not as files of the project.
        m_store = std::make_unique<CPersistentStore>(&m_memory, true);
        m_store->SetFileVersion(m_version);
    }
    return *m_store;
}

DD_DragDataStore::~DD_DragDataStore() = default;

void DD_DragDataStore::Load(CPersistentStore& store)
{
    m_memory.Load(store);
    std::unique_ptr<CPersistentObjBase> offset;
    if (store.gatedDragRecords && store.GetFileVersion() >= kVersionOffset) {
        bool hasOffset = false;
        store >> hasOffset;
        if (hasOffset) {
            const DD_NestingGuard nesting(store);
            offset.reset(store.LoadDynamic());
        }
    }
    // A fresh inner store at the outer one's version, made when asked.
    m_store.reset();
    // GetStore gives this version to the next inner store, so the held bytes are read under the
    // version of the stream they came in.
    m_version = store.GetFileVersion();
    if (offset)
        m_offset = std::move(offset);
}

void DD_DragDataStore::Store(CPersistentStore& store) const
{
    m_memory.Store(store);
    if (store.gatedDragRecords && store.GetFileVersion() >= kVersionOffset) {
        store << (m_offset != nullptr);
        if (m_offset)
            store.StoreObject(m_offset.get());
    }
    // Once bytes are held, they take on the version of the stream they were written to, and an
    // inner store already made follows. An empty block keeps its old version.
    if (m_memory.GetLength() > 0) {
        m_version = store.GetFileVersion();
        if (m_store)
            m_store->SetFileVersion(m_version);
    }
}

void DD_DragDataStore::Rewind()
{
    GetStore().Rewind();
}

// Looks for an offset in two places: the dropped object itself and, if fromSequence is set, the
// one attached to a dropped sequence. When neither has one, the caller's offset stays untouched.
bool DD_GetStartOffset(const CPersistentObjBase* dropped, bool fromSequence, int& offset)
{
    if (auto* direct = dynamic_cast<const DD_DragOffset*>(dropped)) {
        offset = direct->GetStartOffset();
        return true;
    }
    if (fromSequence)
        if (auto* sequence = dynamic_cast<const DD_DragSequence*>(dropped))
            if (auto* attached = dynamic_cast<const DD_DragOffset*>(sequence->GetOffset())) {
                offset = attached->GetStartOffset();
                return true;
            }
    return false;
}

DD_DragFrame::DD_DragFrame() = default;

DD_DragFrame::DD_DragFrame(DD_DragDataStore* data, bool ownsData, const UT_String& label, const UT_Id& drawingId,
                           const UT_Id& templateId, const UT_Id& versionId, const UT_String& annotation)
    : m_label(label)
    , m_annotation(annotation)
    , m_drawingId(drawingId)
    , m_templateId(templateId)
    , m_versionId(versionId)
    , m_data(data)
    , m_ownsData(data && ownsData)
{}

DD_DragFrame::~DD_DragFrame()
{
    TakeData(nullptr, false);
}

// Replaces the data and frees the old one only if the frame owned it. The pointer comparison
// allows the same data to be passed again just to change its ownership, without deleting it. Null
// data is never marked as owned.
void DD_DragFrame::TakeData(DD_DragDataStore* data, bool owns)
{
    if (m_ownsData && m_data != data)
        delete m_data;
    m_data = data;
    m_ownsData = data && owns;
}

void DD_DragFrame::Store(CPersistentStore& store) const
{
    // The stream's gatedDragRecords flag chooses between two layouts. Without it the data is
    // written in place and all ids always follow; with it the data goes through StoreObject, its
    // flag means empty, and the ids depend on the file version.
    if (!store.gatedDragRecords) {
        store << (m_data != nullptr);
        if (m_data)
            m_data->Store(store);
        store << m_ownsData << m_label << m_drawingId << m_templateId << m_versionId << m_annotation;
        return;
    }
    store << (m_data == nullptr);
    if (m_data)
        store.StoreObject(m_data);
    store << m_label << m_annotation;
    if (store.GetFileVersion() >= kVersionDrawingId)
        store << m_drawingId;
    if (store.GetFileVersion() >= kVersionTemplateIds)
        store << m_templateId << m_versionId;
}

void DD_DragFrame::Load(CPersistentStore& store)
{
    if (!store.gatedDragRecords) {
        LoadWithIds(store);
        return;
    }
    // Read whole into locals: a frame cut short keeps what it held.
    bool empty = true;
    store >> empty;
    std::unique_ptr<DD_DragDataStore> data;
    if (!empty) {
        const DD_NestingGuard nesting(store);
        std::unique_ptr<CPersistentObjBase> read(store.LoadDynamic());
        // Both pointers refer to one object for a moment. If the type is wrong, read still owns it
        // and frees it during the throw; if it fits, read lets go and data is the sole owner.
        data.reset(dynamic_cast<DD_DragDataStore*>(read.get()));
        if (!data)
            throw DB_Exception(DB_Messages::UnexpectedData(store.GetStreamName(), "E1026"));
        read.release();
    }
    UT_String label;
    UT_String annotation;
    store >> label >> annotation;
    // The locals start from the present ids, so a version too old to hold them leaves them
    // unchanged. LoadWithIds starts from 0 instead, since its layout always has them.
    UT_Id drawingId = m_drawingId;
    UT_Id templateId = m_templateId;
    UT_Id versionId = m_versionId;
    if (store.GetFileVersion() >= kVersionDrawingId)
        store >> drawingId;
    if (store.GetFileVersion() >= kVersionTemplateIds)
        store >> templateId >> versionId;
    Adopt(std::move(data), label, annotation, drawingId, templateId, versionId);
}

// The single place where a loaded frame changes, called after the last read. The frame owns the
// data it gets here, and null data drops what it held before.
void DD_DragFrame::Adopt(std::unique_ptr<DD_DragDataStore> data, const UT_String& label, const UT_String& annotation,
                         UT_Id drawingId, UT_Id templateId, UT_Id versionId)
{
    TakeData(data.release(), true);
    m_label = label;
    m_annotation = annotation;
    m_drawingId = drawingId;
    m_templateId = templateId;
    m_versionId = versionId;
}

void DD_DragFrame::LoadWithIds(CPersistentStore& store)
{
    bool withData = false;
    store >> withData;
    std::unique_ptr<DD_DragDataStore> data;
    if (withData) {
        // Data in this layout was written by its own Store and not as an object, so it is created
        // here and loaded directly, without LoadDynamic.
        data = std::make_unique<DD_DragDataStore>();
        data->Load(store);
    }
    bool hasContent = false;
    UT_String label;
    UT_String annotation;
    UT_Id drawingId{0};
    UT_Id templateId{0};
    UT_Id versionId{0};
    store >> hasContent >> label >> drawingId >> templateId >> versionId >> annotation;
    Adopt(std::move(data), label, annotation, drawingId, templateId, versionId);
}

void DD_DragBmpList::Store(CPersistentStore& store) const
{
    store << int(m_paths.size());
    for (const auto& [path, alternative] : m_paths)
        store << path << alternative;
    store << m_sourcePath;
}

void DD_DragBmpList::Load(CPersistentStore& store)
{
    int count = 0;
    store >> count;
    PathMap paths;
    if (count > 0) {
        // An entry is two strings and is counted as at least 8 bytes, so three entries need 24
        // bytes left before the loop starts.
        store.CheckBytesLeft(8ull * unsigned(count));
        for (int i = 0; i < count; ++i) {
            UT_String path;
            UT_String alternative;
            store >> path >> alternative;
            // A path that comes twice keeps its last alternative.
            paths[path] = alternative;
        }
    }
    UT_String source;
    store >> source;
    m_paths = std::move(paths);
    m_sourcePath = source;
}

CVN_REGISTER_STORED_CLASS(DD_DragObjectDataList, "DragObjectDataList", DD_DragObjectDataList::kTypeId)
CVN_REGISTER_STORED_CLASS(DD_DragFile, "DragFile", DD_DragFile::kTypeId)

DD_DragObjectDataList::~DD_DragObjectDataList()
{
    Clear();
}

// Data pointers and ownership flags run in parallel, so both lists are emptied together. Objects
// not owned are only forgotten, and a second call finds nothing to delete.
void DD_DragObjectDataList::Clear()
{
    for (std::size_t i = 0; i < m_data.size(); ++i)
        if (m_owned[i])
            delete m_data[i];
    m_data.clear();
    m_owned.clear();
}

void DD_DragObjectDataList::AddData(CPersistentObjBase* data, bool owned)
{
    m_data.push_back(data);
    m_owned.push_back(owned);
}

// Changes who deletes the entry and returns it. With false the list still refers to the object but
// no longer frees it, so the caller must. An index past the end changes nothing and gives null.
CPersistentObjBase* DD_DragObjectDataList::ChangeOwnership(unsigned index, bool owned)
{
    if (index >= m_data.size())
        return nullptr;
    m_owned[index] = owned;
    return m_data[index];
}

void DD_DragObjectDataList::Store(CPersistentStore& store) const
{
    store << static_cast<unsigned long>(m_data.size());
    for (const CPersistentObjBase* data : m_data) {
        store << (data == nullptr);
        if (data)
            store.StoreObject(data);
    }
}

void DD_DragObjectDataList::Load(CPersistentStore& store)
{
    int count = 0;
    store >> count;
    // Loading adds to the entries already held, so a count of zero leaves the list as it is.
    if (count <= 0)
        return;
    store.CheckBytesLeft(unsigned(count));
    const DD_NestingGuard nesting(store);
    for (int i = 0; i < count; ++i) {
        bool empty = true;
        store >> empty;
        // Each object is handed to the list as soon as it is read, so those read before a failure
        // are still freed by it. Owning a null entry does no harm, since deleting null does
        // nothing.
        AddData(empty ? nullptr : store.LoadDynamic(), true);
    }
}

void DD_DragFile::Store(CPersistentStore& store) const
{
    store << m_guid << m_name;
}

void DD_DragFile::Load(CPersistentStore& store)
{
    store >> m_guid >> m_name;
}
