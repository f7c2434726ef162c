#pragma once

// QV_CatalogNode: a folder of a template library. It owns its children
// (file nodes and further catalogues) in insertion order and keeps the
// project's media manager told of every node that enters or leaves it.

#include "Service/Templates/Nodes/QV_Node.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

class CPersistentStore;
class DD_DragObject;
class DD_DropMode;
class QV_CatalogNode;
class QV_CatalogRootNode;

// Whether a name read from a library file may be joined to a template
// folder: one plain file name, not empty, "." or "..", without separator.
bool QV_IsPlainFileName(const UT_String& name);
// A template's thumbnail: beside its data file, named after the whole file
// name with an ending that no data file of a library has ("walk.qvx" has
// "walk.qvx.qvthumb"), so it can never be another entry's file.
PL_FileSpec QV_ThumbnailFileOf(const PL_FileSpec& dataFile);
bool QV_IsThumbnailFile(const PL_FileSpec& file);

// While one lives (on this thread), each template folder is looked for on
// disk once: the nodes' file names of a list of a thousand templates cost
// one folder check, not a thousand. For one pass over a library, not across
// changes on disk.
class QV_FolderCheckScope
{
public:
    QV_FolderCheckScope();
    ~QV_FolderCheckScope();
    QV_FolderCheckScope(const QV_FolderCheckScope&) = delete;
    QV_FolderCheckScope& operator=(const QV_FolderCheckScope&) = delete;
    // PL_FileSpec::Add, with the folder's check remembered by the innermost
    // scope when there is one.
    static int Add(PL_FileSpec& folder, const UT_String& name);

private:
    QV_FolderCheckScope* m_outer;
    std::map<UT_String, bool> m_folders;
};

// What every library node keeps besides its kind, and the node record of
// library streams that goes with it.
struct QV_NodeFields
{
    bool modified = false;
    QV_CatalogNode* parent = nullptr;
    UT_String name;
    // The name the node's file was last written under; empty before the
    // first rename or save.
    UT_String savedName;
    // The data file's name inside the template folder (for a root, the
    // catalogue file's); empty while the node has no file of its own.
    UT_String savePath;
    UT_String thumbnailPath;
    UT_String extension;
    UT_Id id;
    UT_Id linkSrcId = UT_Id(0);
    int nodeType = 0;

    QV_NodeFields() = default;
    QV_NodeFields(QV_CatalogNode* parent, const UT_String& name, int nodeType, bool modified);

    // The parent's display path, "/" and the name; a root's is its name.
    UT_String FullDisplayName() const;
    QV_CatalogRootNode* Root() const;

    // A new name without "." keeps the extension (not for catalogues); a
    // name equal but for letter case changes nothing and answers false.
    bool Rename(const UT_String& newName);
    bool IsRename() const { return !savedName.empty() && savedName != name; }
    void SaveWasSuccessfull();
    // The template folder with the save path, the folder alone without one,
    // empty without a folder.
    PL_FileSpec FileName() const;
    PL_FileSpec ThumbnailFile() const;
    bool IsUniqueSavePath(const UT_String& fileName) const;
    void GetAllSavePath(std::set<UT_String>& paths) const;
    void RemoveFromOldPath(const PL_FileSpec& base, const UT_String& displayName) const;

    // Saved name (single-stream stores only), name, id, extension, save
    // path, node type, thumbnail path. Loading clears a save path that is
    // no plain file name, and marks the node modified in a single-stream
    // store only.
    void Store(CPersistentStore& store) const;
    void Load(CPersistentStore& store);

    // Thumbnail paths before this version have no field.
    static constexpr int kVersionThumbnail = 61;
    // Link source ids and version ids are in streams of this version on.
    static constexpr int kVersionLinkSource = 10002;
};

class QV_CatalogNode : public QV_Node
{
public:
    static constexpr int kNodeType = eCatalogNode;
    static constexpr unsigned short kTypeId = 101;
    // What BuildNode and CreateNodeFromFile make of a file.
    enum FileKind : int { eTemplateFile = 1, eImageFile = 2, eMovieFile = 3, eSoundFile = 4 };
    // Catalogues deeper than this in a library stream are refused.
    static constexpr int kMaxStoredDepth = 64;

    QV_CatalogNode();
    QV_CatalogNode(QV_CatalogNode* parent, const UT_String& name, bool modified);
    ~QV_CatalogNode() override;
    QV_CatalogNode(const QV_CatalogNode&) = delete;
    QV_CatalogNode& operator=(const QV_CatalogNode&) = delete;

    // Child count, the children as typed objects, the node record. Loading
    // refuses what is no library node and an id held twice in the tree.
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    DD_DragFileDescriptor* CreateDragFileDescriptor() const override;
    std::unique_ptr<DD_DragFile> ConvertToDragFile() const override;
    std::unique_ptr<QV_Node> DuplicateNode() const override;
    QV_CatalogRootNode* GetRoot() const override { return m_fields.Root(); }
    bool IsLocked() const override;
    UT_String GetFullDisplayName() const override { return m_fields.FullDisplayName(); }
    bool IsSomethingModified() const override;
    void SaveWasSuccessfull() override;
    // Children first, so that a whole tree read back points up again.
    void SetParentNode(QV_CatalogNode* parent) override;
    void RemoveFromOldPath(const PL_FileSpec& base) override;
    PL_FileSpec GetFileName() const override { return m_fields.FileName(); }
    std::unique_ptr<DD_DragObject> ConvertToDragObject() const override;
    bool IsUniqueSavePath(const UT_String& fileName) const override;
    void GetAllSavePath(std::set<UT_String>& paths) const override;
    UT_Id GetId() const override { return m_fields.id; }
    UT_String GetName() const override { return m_fields.name; }
    int GetFileType() const override { return m_fields.nodeType; }

    void SetName(const UT_String& name) { m_fields.name = name; }
    bool Rename(const UT_String& name) { return m_fields.Rename(name); }
    QV_CatalogNode* GetParent() const { return m_fields.parent; }
    void SetModif(bool modified) { m_fields.modified = modified; }
    const UT_String& GetSavePath() const { return m_fields.savePath; }
    void SetSavePath(const UT_String& path) { m_fields.savePath = path; }
    QV_NodeFields& Fields() { return m_fields; }
    const QV_NodeFields& Fields() const { return m_fields; }

    const std::vector<std::unique_ptr<QV_Node>>& GetChildren() const { return m_children; }
    // Whether one child is a catalogue (leaves do not count).
    bool HasChildren() const;
    // Whether one of the ancestors is node (the catalogue itself is not).
    bool IsAParent(const QV_Node* node) const;
    // The node whose display path is path: this catalogue, a child, or the
    // first child catalogue on the way to it (one level per call).
    QV_Node* Find(const UT_String& path);
    bool IsDuplicateName(const UT_String& name) const;
    // The name, made unique among the children (Walk.qvx, Walk(2).qvx, ...).
    UT_String GetUniqName(const UT_String& name) const;
    static void GetNewName(UT_String& name);
    // For a drag of levels, name becomes the level list's name made fit for
    // a file name (no path separators, never "." or ".."), fromLevels is set
    // and the template extension comes back; for anything else name stays
    // and there is no extension.
    // The name as a file name of the library: path separators become '_',
    // and an empty name, "." or ".." becomes "_".
    static UT_String SafeFileName(UT_String name);
    UT_String DetermineFileName(UT_String& name, const DD_DragObject& object, const DD_DropMode& mode,
                                const QV_Node* node, bool& fromLevels) const;

    // Takes the node (a second node of a held id is dropped) and registers
    // it, with the subtree of a catalogue, with the media manager.
    QV_Node* AddChild(std::unique_ptr<QV_Node> node);
    // Unregisters the child's subtree, puts its files on the root's delete
    // list and destroys it.
    void DeleteChild(QV_Node* child);
    // Takes the child out without destroying it (nothing is unregistered);
    // null when it is not a child.
    std::unique_ptr<QV_Node> DetachChild(QV_Node* child);
    // Moves the child to the catalogue of that id (of any open library); a
    // move to another library loads the subtree's data and lets its files
    // go. False when the child or the target is not found.
    bool Move(const UT_Id& child, const UT_Id& target);
    // Copies of the children, last to first, appended to target.
    void CopyChildren(QV_CatalogNode* target) const;
    // Every leaf below takes its data into memory and leaves its files to
    // the delete list of its root.
    void LoadAllChild();

    // A new node of the drag, not yet a child: a copy of a dragged library
    // item (a catalogue with copies of source's children), or a template of
    // dragged levels; null for anything else. A dragged item the project no
    // longer holds raises std::runtime_error "can't paste".
    std::unique_ptr<QV_Node> CreateFileNode(const UT_String& name, DD_DragObject& object, QV_Node* source);
    // A new leaf of that kind for the file, not yet a child; null (with a
    // warning) for another kind.
    std::unique_ptr<QV_Node> CreateNodeFromFile(const PL_FileSpec& file, int kind, const UT_String& name);
    // The leaf a file found in a template folder makes under parent: by its
    // extension a template, sound, movie or image; null for anything else.
    static std::unique_ptr<QV_Node> BuildNode(const PL_FileSpec& file, QV_CatalogNode* parent);

    // The fields of a library node (catalogue or file), or null.
    static QV_NodeFields* FieldsOf(QV_Node& node);
    static const QV_NodeFields* FieldsOf(const QV_Node& node);

protected:
    // The rest of the record once its child count was read.
    void LoadAfterCount(CPersistentStore& store, std::int32_t count);

private:
    QV_NodeFields m_fields;
    std::vector<std::unique_ptr<QV_Node>> m_children;
};
