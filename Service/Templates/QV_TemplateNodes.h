#pragma once

// The leaves of a template library: each stands for one file of the
// library's template folder (a template, an image, a movie or a sound). The
// file's bytes are read when someone needs them and let go again while the
// node is not modified.

#include "Service/Templates/QV_CatalogNode.h"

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

    UT_Id GetId() const override { return m_fields.id; }
    UT_String GetName() const override { return m_fields.name; }
    UT_String GetFullDisplayName() const override { return m_fields.FullDisplayName(); }
    QV_CatalogNode* GetParent() const { return m_fields.parent; }
    QV_CatalogRootNode* GetRoot() const { return m_fields.Root(); }
    int GetFileType() const { return m_nodeType; }
    bool IsSomethingModified() const { return m_fields.modified; }
    void SetModif(bool modified) { m_fields.modified = modified; }
    QV_NodeFields& Fields() { return m_fields; }

    void FailToLoad() const override { m_failedToLoad = true; }
    bool HasFailToLoad() const { return m_failedToLoad; }
    std::vector<unsigned char> CloneFileBuffer() const override;
    UT_String GetFileExtension() const override { return m_extension; }
    UT_Id GetVersionId() const override { return m_versionId; }
    void SetVersionId(const UT_Id& id) { m_versionId = id; }
    // A fresh version: the content changed.
    void UpdateVersionId() { m_versionId = UT_Id(); }
    // The file's length (read once when unknown).
    unsigned GetSize() const;
    bool HasBuffer() const { return m_buffer != nullptr; }

    // File name of the node's data inside the library's template folder;
    // empty while the node has no file of its own.
    const UT_String& GetSavePath() const { return m_savePath; }
    void SetSavePath(const UT_String& path) { m_savePath = path; }
    // The template folder with the save path; the folder alone without a
    // save path; empty without a folder.
    PL_FileSpec GetFileName() const;
    // The node's own file when it has a save path, else the file it was
    // made from.
    PL_FileSpec GetOrigFile() const;
    void SetOrigFile(const PL_FileSpec& file) { m_origin = file; }

    // Reads the file into the buffer, once; a failure is final.
    void AutoLoadFromFile() const;
    void ReleaseIfNotModified() const;
    bool LoadTemplateFromDisk(const PL_FileSpec& file) const;

protected:
    // The whole file is read.
    QV_FileNode(QV_CatalogNode* parent, const UT_String& name, int nodeType, const PL_FileSpec& file,
                bool modified);
    // New content held in memory: the node is modified and gets a new
    // version id.
    void SetContent(std::vector<unsigned char> bytes);

private:
    QV_NodeFields m_fields;
    int m_nodeType;
    UT_String m_extension;
    UT_String m_savePath;
    mutable PL_FileSpec m_origin;
    mutable std::unique_ptr<std::vector<unsigned char>> m_buffer;
    mutable bool m_propertiesLoaded = false;
    mutable bool m_failedToLoad = false;
    mutable unsigned m_size = 0;
    UT_Id m_versionId = UT_Id(0);
};

class QV_ImageFileNode : public QV_FileNode
{
public:
    static constexpr int kNodeType = 59426;
    QV_ImageFileNode(QV_CatalogNode* parent, const UT_String& name, const PL_FileSpec& file, bool modified)
        : QV_FileNode(parent, name, kNodeType, file, modified)
    {}
    DD_DragFileDescriptor* CreateDragFileDescriptor() const override;
};

class QV_SoundFileNode : public QV_FileNode
{
public:
    static constexpr int kNodeType = 59427;
    QV_SoundFileNode(QV_CatalogNode* parent, const UT_String& name, const PL_FileSpec& file, bool modified)
        : QV_FileNode(parent, name, kNodeType, file, modified)
    {}
    DD_DragFileDescriptor* CreateDragFileDescriptor() const override;
};

class QV_MovieFileNode : public QV_FileNode
{
public:
    static constexpr int kNodeType = 59430;
    QV_MovieFileNode(QV_CatalogNode* parent, const UT_String& name, const PL_FileSpec& file, bool modified)
        : QV_FileNode(parent, name, kNodeType, file, modified)
    {}
    DD_DragFileDescriptor* CreateDragFileDescriptor() const override;
    // 0 for an SWF movie (any letter case), 1 for any other.
    int GetType() const;
};

// A template file: the levels of a drag, kept in the template file format.
class QV_QuorvaneTemplate : public QV_FileNode
{
public:
    static constexpr int kNodeType = 59429;
    QV_QuorvaneTemplate(QV_CatalogNode* parent, const UT_String& name, const PL_FileSpec& file, bool modified)
        : QV_FileNode(parent, name, kNodeType, file, modified)
    {}
    // A new, modified template holding the drag's levels. What keeps it from
    // being written (no levels, no signing certificate) goes to the open
    // error log and leaves the node without content.
    QV_QuorvaneTemplate(QV_CatalogNode* parent, const UT_String& name, const DD_DragObject& object);
    // A new, modified template over the bytes of a template file.
    QV_QuorvaneTemplate(QV_CatalogNode* parent, const UT_String& name, std::vector<unsigned char> bytes);
    DD_DragFileDescriptor* CreateDragFileDescriptor() const override;

    // The template's levels as lists the caller owns, and the version the
    // stream was read at. A file that is not a template's empties the lists;
    // a file that cannot be read leaves them and the version as they were.
    // A damaged or tampered body throws DB_Exception.
    void GetDragLevelList(std::unique_ptr<DD_DragLevelList>& levels,
                          std::unique_ptr<DD_DragLevelDescriptorList>& descriptors,
                          std::unique_ptr<DD_DragBmpList>& bitmaps, int& version) const;
    // A new drag object of the template's levels, or null without them.
    std::unique_ptr<DD_DragObject> ConvertToDragObject() const;

    const UT_String& GetCopyright() const { return m_copyright; }
    const UT_String& GetArtistName() const { return m_artist; }

private:
    UT_String m_copyright;
    UT_String m_artist;
};
