#pragma once

// The records a drag carries between levels: the start offset of a dragged
// range of frames, the frames of a dragged sequence, and a level's
// properties written into memory for the drop to read back.

#include "Service/Persistence/CPersistentObjBase.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/UtilitiesSrv/UT_Id.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

// Where a dragged range starts relative to the level's own start.
class DD_DragOffset : public CPersistentObjBase
{
public:
    static constexpr unsigned short kTypeId = 75;

    DD_DragOffset() = default;
    explicit DD_DragOffset(int offset)
        : m_offset(offset)
    {}

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    void SetStartOffset(int offset) { m_offset = offset; }
    int GetStartOffset() const { return m_offset; }

private:
    int m_offset = 0;
};

// The dragged frames of a sequence, with an offset object attached.
class DD_DragSequence : public CPersistentObjBase
{
public:
    static constexpr unsigned short kTypeId = 52;
    // The offset is stored from this version on.
    static constexpr int kVersionOffset = 54;

    DD_DragSequence() = default;

    // The frame count, each frame as a null marker and a typed object, then
    // from version 54 whether an offset follows and the offset.
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    // Takes the frame; content tells whether it carries something.
    void AddFrame(CPersistentObjBase* frame, bool content);
    virtual int GetFrameCount() const { return int(m_frames.size()); }
    virtual CPersistentObjBase* GetFrame(int i) const;
    // Takes the offset object.
    void SetOffset(CPersistentObjBase* offset) { m_offset.reset(offset); }
    CPersistentObjBase* GetOffset() const { return m_offset.get(); }

private:
    std::vector<std::unique_ptr<CPersistentObjBase>> m_frames;
    std::vector<bool> m_content;
    std::unique_ptr<CPersistentObjBase> m_offset;
};

// A level's properties in memory: written by the dragged level, read by the
// level it is dropped on.
class DD_DragDataStore : public CPersistentObjBase
{
public:
    static constexpr unsigned short kTypeId = 50;
    // The offset part is stored from this version on.
    static constexpr int kVersionOffset = 54;

    DD_DragDataStore();
    // Holds a copy of the n bytes, to be read from the start.
    DD_DragDataStore(const unsigned char* bytes, unsigned long n);
    ~DD_DragDataStore() override;

    // The byte count and the bytes; in other writers' records, from
    // version 54, whether an offset follows and the offset as a typed
    // object. The inner store reads and writes at the outer store's version.
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    // The inner store, made on first use: a drag read back holds one data
    // store per cell, and most are only carried.
    CPersistentStore& GetStore();
    // The bytes written so far and their count.
    const unsigned char* GetBuffer() const { return m_memory.GetBuffer(); }
    unsigned long GetStoreSize() const { return m_memory.GetLength(); }
    // Back to the start, for reading what was written.
    void Rewind();
    // Takes the offset object that drops read back.
    void SetOffset(CPersistentObjBase* offset) { m_offset.reset(offset); }
    CPersistentObjBase* GetOffset() const { return m_offset.get(); }

private:
    DB_MemFile m_memory;
    // Store() gives the inner store the outer one's version.
    mutable std::unique_ptr<CPersistentStore> m_store;
    mutable int m_version = CPersistentStore::kCurrentVersion;
    std::unique_ptr<CPersistentObjBase> m_offset;
};

// One dragged frame of a drawing level: the drawing's name suffix (label),
// the cell's annotation, its template identity and, when the drag carries
// content, the drawing written into a data store.
class DD_DragFrame : public CPersistentObjBase
{
public:
    static constexpr unsigned short kTypeId = 51;
    // In other writers' records the drawing id, then the template ids,
    // are stored from these versions on (no store of this program is at
    // either).
    static constexpr int kVersionDrawingId = 10002;
    static constexpr int kVersionTemplateIds = 10004;

    // Empty strings, a fresh drawing id, no template, no data.
    DD_DragFrame();
    // The data store (null: only the cell travels), deleted with the frame
    // when ownsData.
    DD_DragFrame(DD_DragDataStore* data, bool ownsData, const UT_String& label, const UT_Id& drawingId,
                 const UT_Id& templateId, const UT_Id& versionId, const UT_String& annotation);
    ~DD_DragFrame() override;
    DD_DragFrame(const DD_DragFrame&) = delete;
    DD_DragFrame& operator=(const DD_DragFrame&) = delete;

    // Whether data follows and the data store, the content flag, the label,
    // the three ids and the annotation. Other writers' records: a null
    // marker and the data as a typed object, the label, the annotation, and
    // the ids from the versions above (a frame read without them keeps its
    // fresh drawing id and no template).
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    DD_DragDataStore* GetDataFrame() const { return m_data; }
    bool OwnsData() const { return m_ownsData; }
    const UT_String& GetLabel() const { return m_label; }
    const UT_String& GetAnnotation() const { return m_annotation; }
    // The template drawing id carried.
    const UT_Id& GetDrawingId() const { return m_drawingId; }
    const UT_Id& GetTemplateId() const { return m_templateId; }
    const UT_Id& GetTemplateVersionId() const { return m_versionId; }

private:
    void LoadWithIds(CPersistentStore& store);
    // Takes what a load read whole, once it is all in.
    void Adopt(std::unique_ptr<DD_DragDataStore> data, const UT_String& label, const UT_String& annotation,
               UT_Id drawingId, UT_Id templateId, UT_Id versionId);
    void TakeData(DD_DragDataStore* data, bool owns);

    UT_String m_label;
    UT_String m_annotation;
    UT_Id m_drawingId;
    UT_Id m_templateId{0};
    UT_Id m_versionId{0};
    DD_DragDataStore* m_data = nullptr;
    bool m_ownsData = false;
};

// The bitmap files a drag carries: each path a drawing refers to, with an
// alternative path of the same file, in path order; and the template file
// the drag was made from, with that template's identifier (not stored).
class DD_DragBmpList : public CPersistentObjBase
{
public:
    static constexpr unsigned short kTypeId = 77;
    using PathMap = std::map<UT_String, UT_String>;

    // The pair count, the pairs in path order, the source path.
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    const UT_String& GetSourcePath() const { return m_sourcePath; }
    void SetSourcePath(const UT_String& path) { m_sourcePath = path; }
    const UT_Id& GetSourceTemplateId() const { return m_sourceTemplateId; }
    void SetSourceTemplateId(const UT_Id& id) { m_sourceTemplateId = id; }

    // A path met again takes the later alternative.
    void AddBmpPath(const UT_String& path, const UT_String& alternative) { m_paths[path] = alternative; }
    const PathMap& GetBmpPaths() const { return m_paths; }
    PathMap GetBitmapPathList() const { return m_paths; }

private:
    PathMap m_paths;
    UT_String m_sourcePath;
    UT_Id m_sourceTemplateId{-1};
};

// The data of a drag that carries several objects, or none: a drag of files
// from the desktop carries an empty one.
class DD_DragObjectDataList : public CPersistentObjBase
{
public:
    static constexpr unsigned short kTypeId = 70;

    DD_DragObjectDataList() = default;
    ~DD_DragObjectDataList() override;
    DD_DragObjectDataList(const DD_DragObjectDataList&) = delete;
    DD_DragObjectDataList& operator=(const DD_DragObjectDataList&) = delete;

    // The count, then each entry as a null marker and a typed object.
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    void AddData(CPersistentObjBase* data, bool owned);
    unsigned CountData() const { return unsigned(m_data.size()); }
    CPersistentObjBase* GetData(unsigned index) const { return index < m_data.size() ? m_data[index] : nullptr; }
    // The entry, owned by the list from then on or not.
    CPersistentObjBase* ChangeOwnership(unsigned index, bool owned);

private:
    void Clear();

    std::vector<CPersistentObjBase*> m_data;
    std::vector<bool> m_owned;
};

// Which library node a drag carries: its identifier and name.
class DD_DragFile : public CPersistentObjBase
{
public:
    static constexpr unsigned short kTypeId = 71;

    DD_DragFile() = default;
    DD_DragFile(const UT_Id& guid, const UT_String& name)
        : m_guid(guid)
        , m_name(name)
    {}

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    const UT_Id& GetGuid() const { return m_guid; }
    UT_String GetName() const { return m_name; }

private:
    UT_Id m_guid;
    UT_String m_name;
};

// The start offset a drop reads from what was dropped: the offset object
// itself, or the one attached to a dragged sequence when asked for; false
// when there is none.
bool DD_GetStartOffset(const CPersistentObjBase* dropped, bool fromSequence, int& offset);
