#pragma once

// The leaves of a template library: each stands for one file of the
// library's template folder (a template, an image, a movie or a sound). The
// file's bytes are read when someone needs them and let go again while the
// node is not modified.

#include "Service/Scene/AS_MediaObj.h"
#include "Service/Templates/QV_CatalogNode.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"

#include <map>
#include <string>

class DD_DragBmpList;
class DD_DragLevelDescriptorList;
class DD_DragLevelList;
class DD_DragObject;

class QV_FileNode : public QV_TemplateNode
{
public:
    ~QV_FileNode() override;
    QV_FileNode(const QV_FileNode&) = delete;
    QV_FileNode& operator=(const QV_FileNode&) = delete;

    // In a single-stream store the content travels along (a bool "no
    // content", then the bytes as a typed data store); in a file store it
    // goes to its own file in the template folder through the save journal.
    // The node record follows.
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    UT_Id GetId() const override { return m_fields.id; }
    UT_String GetName() const override { return m_fields.name; }
    int GetFileType() const override { return m_fields.nodeType; }
    UT_String GetFullDisplayName() const override { return m_fields.FullDisplayName(); }
    QV_CatalogRootNode* GetRoot() const override { return m_fields.Root(); }
    bool IsLocked() const override;
    bool IsSomethingModified() const override { return m_fields.modified; }
    void SaveWasSuccessfull() override;
    void SetParentNode(QV_CatalogNode* parent) override { m_fields.parent = parent; }
    void RemoveFromOldPath(const PL_FileSpec& base) override;
    PL_FileSpec GetFileName() const override { return m_fields.FileName(); }
    PL_FileSpec GetThumbnailFile() const override { return m_fields.ThumbnailFile(); }
    std::unique_ptr<DD_DragFile> ConvertToDragFile() const override;
    std::unique_ptr<DD_DragObject> ConvertToDragObject() const override;
    bool IsUniqueSavePath(const UT_String& fileName) const override { return m_fields.IsUniqueSavePath(fileName); }
    void GetAllSavePath(std::set<UT_String>& paths) const override { m_fields.GetAllSavePath(paths); }

    QV_CatalogNode* GetParent() const { return m_fields.parent; }
    void SetModif(bool modified) { m_fields.modified = modified; }
    QV_NodeFields& Fields() { return m_fields; }
    const QV_NodeFields& Fields() const { return m_fields; }
    bool Rename(const UT_String& name) { return m_fields.Rename(name); }
    bool IsRename() const { return m_fields.IsRename(); }

    void FailToLoad() const override { m_failedToLoad = true; }
    bool HasFailToLoad() const { return m_failedToLoad; }
    std::vector<unsigned char> CloneFileBuffer() const override;
    UT_String GetFileExtension() const override { return m_fields.extension; }
    UT_Id GetVersionId() const override { return m_versionId; }
    void SetVersionId(const UT_Id& id)
    {
        m_versionId = id;
        m_versionIdSet = true;
    }
    // A fresh version: the content changed.
    void UpdateVersionId() { SetVersionId(UT_Id()); }
    // The file's length (read once when unknown).
    unsigned GetSize() const override;
    bool HasBuffer() const { return m_buffer != nullptr; }
    // The file's modification time in seconds; now when it cannot be read.
    long GetModifTime() const;
    // New content: the node is modified and gets a new version id.
    void UpdateDataStore(std::vector<unsigned char> bytes);

    const UT_String& GetSavePath() const { return m_fields.savePath; }
    void SetSavePath(const UT_String& path) { m_fields.savePath = path; }
    void SetThumbnailSavePath(const UT_String& path) { m_fields.thumbnailPath = path; }
    // The node's own file when it has a save path, else the file it was
    // made from.
    PL_FileSpec GetOrigFile() const;
    void SetOrigFile(const PL_FileSpec& file) { m_origin = file; }

    // Reads the file into the buffer, once; a failure is final.
    virtual void AutoLoadFromFile() const;
    void ReleaseIfNotModified() const;
    // Writes the buffer to the file; a failure is a warning ([E1043]).
    virtual bool SaveTemplateToDisk(const PL_FileSpec& file) const;
    virtual bool LoadTemplateFromDisk(const PL_FileSpec& file) const;
    // The first length bytes of the file.
    bool LoadTemplateFromDisk(const PL_FileSpec& file, unsigned long length) const;

protected:
    // An empty node, for reading back.
    explicit QV_FileNode(int nodeType);
    // The whole file is read.
    QV_FileNode(QV_CatalogNode* parent, const UT_String& name, int nodeType, const PL_FileSpec& file,
                bool modified);
    // Over a copy of bytes; no version id yet.
    QV_FileNode(QV_CatalogNode* parent, const UT_String& name, int nodeType, std::vector<unsigned char> bytes,
                bool modified);
    // New content held in memory: the node is modified and gets a new
    // version id.
    void SetContent(std::vector<unsigned char> bytes);
    const std::vector<unsigned char>* Buffer() const { return m_buffer.get(); }
    void DropBuffer() const { m_buffer.reset(); }
    // The same content in other bytes: neither the modified flag nor the
    // version change.
    void ReplaceBuffer(std::vector<unsigned char> bytes) const;
    void SetPropertiesLoaded() const { m_propertiesLoaded = true; }

private:
    QV_NodeFields m_fields;
    mutable PL_FileSpec m_origin;
    mutable std::unique_ptr<std::vector<unsigned char>> m_buffer;
    mutable bool m_propertiesLoaded = false;
    mutable bool m_failedToLoad = false;
    mutable unsigned m_size = 0;
    mutable long m_modifTime = 0;
    UT_Id m_versionId = UT_Id(0);
    bool m_versionIdSet = false;
};

// The three media leaves: their file's bytes and nothing more.
template <class Self, int Kind, unsigned short Id>
class QV_MediaFileNode : public QV_FileNode
{
public:
    static constexpr int kNodeType = Kind;
    static constexpr unsigned short kTypeId = Id;
    QV_MediaFileNode()
        : QV_FileNode(Kind)
    {}
    QV_MediaFileNode(QV_CatalogNode* parent, const UT_String& name, const PL_FileSpec& file, bool modified)
        : QV_FileNode(parent, name, Kind, file, modified)
    {}
    QV_MediaFileNode(QV_CatalogNode* parent, const UT_String& name, std::vector<unsigned char> bytes, bool modified)
        : QV_FileNode(parent, name, Kind, std::move(bytes), modified)
    {}
    // Same parent, name, modified flag and bytes; a new id, no version.
    std::unique_ptr<QV_Node> DuplicateNode() const override
    {
        AutoLoadFromFile();
        auto copy = std::make_unique<Self>(GetParent(), GetName(),
                                           Buffer() ? *Buffer() : std::vector<unsigned char>(), IsSomethingModified());
        ReleaseIfNotModified();
        return copy;
    }
};

class QV_ImageFileNode : public QV_MediaFileNode<QV_ImageFileNode, QV_Node::eImageFileNode, 106>
{
public:
    using QV_MediaFileNode::QV_MediaFileNode;
    DD_DragFileDescriptor* CreateDragFileDescriptor() const override;
};

class QV_SoundFileNode : public QV_MediaFileNode<QV_SoundFileNode, QV_Node::eSoundFileNode, 104>
{
public:
    using QV_MediaFileNode::QV_MediaFileNode;
    DD_DragFileDescriptor* CreateDragFileDescriptor() const override;
};

class QV_MovieFileNode : public QV_MediaFileNode<QV_MovieFileNode, QV_Node::eMovieFileNode, 103>
{
public:
    using QV_MediaFileNode::QV_MediaFileNode;
    DD_DragFileDescriptor* CreateDragFileDescriptor() const override;
    // 0 for an SWF movie (any letter case), 1 for any other.
    int GetType() const;
};

// A template file: the levels of a drag, kept in the template file format.
// The buffer holds the header and the signed body; the bitmap files the
// drawings use follow on disk only.
class QV_QuorvaneTemplate : public QV_FileNode
{
public:
    static constexpr int kNodeType = QV_Node::eTemplateNode;
    static constexpr unsigned short kTypeId = 105;

    QV_QuorvaneTemplate();
    // The whole file is read, then its header.
    QV_QuorvaneTemplate(QV_CatalogNode* parent, const UT_String& name, const PL_FileSpec& file, bool modified);
    // A new, modified template holding the drag's levels. What keeps it from
    // being written (no levels, no signing certificate) goes to the open
    // error log and leaves the node without content.
    QV_QuorvaneTemplate(QV_CatalogNode* parent, const UT_String& name, const DD_DragObject& object);
    // A new, modified template over the bytes of a template file.
    QV_QuorvaneTemplate(QV_CatalogNode* parent, const UT_String& name, std::vector<unsigned char> bytes);

    ~QV_QuorvaneTemplate() override;

    void Load(CPersistentStore& store) override;
    // Into a library file an older template is opened and written anew in
    // the current version; while its scene is open the scene is written.
    void Store(CPersistentStore& store) const override;
    // While the scene is open the buffer is made from it.
    void AutoLoadFromFile() const override;
    DD_DragFileDescriptor* CreateDragFileDescriptor() const override;
    // The template's scene as the project's media manager holds it: found
    // or made when asked, built when asked (a scene that cannot be built
    // marks the node failed to load). Once built the scene is the content
    // and the buffer goes. Null without a project or when not made.
    AS_MediaObj* GetMediaObj(bool create, bool load) const;
    // The buffer written anew, in the current version, from the open scene;
    // nothing without one. The version id stays.
    void RecreateTemplateStore() const;
    // Null when the template could not be loaded.
    std::unique_ptr<QV_Node> DuplicateNode() const override;
    // Only header and body come into the buffer.
    bool LoadTemplateFromDisk(const PL_FileSpec& file) const override;
    using QV_FileNode::LoadTemplateFromDisk;

    // Takes version, copyright, artist and bitmap paths from the header in
    // the buffer; false (store version 0) when there is none to read.
    bool ExtractInfo() const;

    // Writes the bytes, then appends the bitmap files of the template's list.
    bool SaveTemplateToDisk(const PL_FileSpec& file) const override;
    // The trailer after the body: a count, then per bitmap file its name,
    // length and bytes. Only pictures the bitmap system reads are carried;
    // an entry for anything else, or a file found nowhere, is empty.
    static void AppendBitmapsToTemplate(const PL_FileSpec& file, const std::map<UT_String, UT_String>& paths);
    // The trailer's pictures into the private cache folder (those there
    // already stay, names that are no plain file name are skipped); a
    // damaged trailer is a warning ([E1046]).
    static void ExtractBitmapsFromTemplate(const PL_FileSpec& file);
    // The same from the buffer; a damaged trailer throws DB_Exception.
    void ExtractBitmapsFromTemplate() const;

    // The template's levels as lists the caller owns, and the version the
    // stream was read at. A file that is not a template's empties the lists;
    // a file that cannot be read leaves them and the version as they were.
    // A damaged or tampered body throws DB_Exception.
    void GetDragLevelList(std::unique_ptr<DD_DragLevelList>& levels,
                          std::unique_ptr<DD_DragLevelDescriptorList>& descriptors,
                          std::unique_ptr<DD_DragBmpList>& bitmaps, int& version) const;
    // A new drag object of the template's levels, or null without them.
    std::unique_ptr<DD_DragObject> ConvertToDragObject() const override;

    const UT_String& GetCopyright() const override;
    const UT_String& GetArtistName() const override;
    std::string GetVersion() const;
    int GetStoreVersion() const { return m_storeVersion; }
    const std::map<UT_String, UT_String>& GetBitmapPaths() const { return m_bitmapPaths; }

private:
    void AutoLoadProperties() const;
    static void ExtractBitmaps(const unsigned char* data, std::size_t size);
    // A current-version template file of the levels, signed with the
    // installed identity; throws DB_Exception when it cannot be signed.
    static std::vector<unsigned char> Encode(const UT_String& copyright, const UT_String& artist,
                                             const DD_DragLevelDescriptorList* descriptors,
                                             const DD_DragLevelList* levels, const DD_DragBmpList* bitmaps);
    bool HasOpenScene() const;

    mutable UT_SharedPtr<AS_MediaObj> m_media;

    mutable UT_String m_copyright;
    mutable UT_String m_artist;
    mutable std::string m_version;
    mutable int m_storeVersion = 0;
    mutable std::map<UT_String, UT_String> m_bitmapPaths;
};
