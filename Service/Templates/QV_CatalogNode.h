#pragma once

// QV_CatalogNode: a folder of a template library. It owns its children
// (file nodes and further catalogues) in insertion order and keeps the
// project's media manager told of every node that enters or leaves it.

#include "Service/Templates/Nodes/QV_Node.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include <memory>
#include <vector>

class DD_DragObject;
class DD_DropMode;
class QV_CatalogNode;
class QV_CatalogRootNode;

// What every library node keeps besides its kind.
struct QV_NodeFields
{
    UT_String name;
    UT_Id id;
    QV_CatalogNode* parent = nullptr;
    bool modified = false;

    // The parent's display path, "/" and the name; a root's is its name.
    UT_String FullDisplayName() const;
    QV_CatalogRootNode* Root() const;
};

class QV_CatalogNode : public QV_Node
{
public:
    static constexpr int kNodeType = 59443;
    // What BuildNode and CreateNodeFromFile make of a file.
    enum FileKind : int { eTemplateFile = 1, eImageFile = 2, eMovieFile = 3, eSoundFile = 4 };

    QV_CatalogNode(QV_CatalogNode* parent, const UT_String& name, bool modified);
    ~QV_CatalogNode() override;
    QV_CatalogNode(const QV_CatalogNode&) = delete;
    QV_CatalogNode& operator=(const QV_CatalogNode&) = delete;

    UT_Id GetId() const override { return m_fields.id; }
    UT_String GetName() const override { return m_fields.name; }
    void SetName(const UT_String& name) { m_fields.name = name; }
    UT_String GetFullDisplayName() const override { return m_fields.FullDisplayName(); }
    QV_CatalogNode* GetParent() const { return m_fields.parent; }
    void SetParentNode(QV_CatalogNode* parent) { m_fields.parent = parent; }
    virtual QV_CatalogRootNode* GetRoot() const { return m_fields.Root(); }
    bool IsSomethingModified() const;
    void SetModif(bool modified) { m_fields.modified = modified; }

    const std::vector<std::unique_ptr<QV_Node>>& GetChildren() const { return m_children; }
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
    UT_String DetermineFileName(UT_String& name, const DD_DragObject& object, const DD_DropMode& mode,
                                const QV_Node* node, bool& fromLevels) const;

    // Takes the node (a second node of a held id is dropped) and registers
    // it, with the subtree of a catalogue, with the media manager.
    QV_Node* AddChild(std::unique_ptr<QV_Node> node);
    // Unregisters the child's subtree and destroys it.
    void DeleteChild(QV_Node* child);

    // A new leaf of that kind for the file, not yet a child; null (with a
    // warning) for another kind.
    std::unique_ptr<QV_Node> CreateNodeFromFile(const PL_FileSpec& file, int kind, const UT_String& name);
    // The leaf a file found in a template folder makes under parent: by its
    // extension a template, sound, movie or image; null for anything else.
    static std::unique_ptr<QV_Node> BuildNode(const PL_FileSpec& file, QV_CatalogNode* parent);

    // The parent link of a library node (catalogue or file), or null.
    static QV_NodeFields* FieldsOf(QV_Node& node);

private:
    QV_NodeFields m_fields;
    std::vector<std::unique_ptr<QV_Node>> m_children;
};
