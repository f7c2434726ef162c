#pragma once

// A node of a template library as the scene model sees it. The library's
// own node classes derive from these; the media objects of a project keep
// the node they stand for (not owned) and ask it for names.

#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragObject.h"
#include "Service/Persistence/CPersistentObjBase.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_Id.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <memory>
#include <set>
#include <vector>

class DD_DragFileDescriptor;
class QV_CatalogNode;
class QV_CatalogRootNode;

class QV_Node : public CPersistentObjBase
{
public:
    enum NodeType : int {
        eImageFileNode = 59426,
        eSoundFileNode = 59427,
        eTemplateNode = 59429,
        eMovieFileNode = 59430,
        eCatalogNode = 59443,
    };

    ~QV_Node() override = default;

    // The slots of every library node, in the order the library relies on.
    // The library's own classes answer all of them; the defaults are what a
    // node outside a library (a scene test's stand-in) answers.

    // A new descriptor of the node's kind; the caller deletes it.
    virtual DD_DragFileDescriptor* CreateDragFileDescriptor() const = 0;
    // The node's id and name as a dragged file.
    virtual std::unique_ptr<DD_DragFile> ConvertToDragFile() const { return nullptr; }
    virtual const UT_String& GetArtistName() const { return NoText(); }
    virtual const UT_String& GetCopyright() const { return NoText(); }
    virtual unsigned GetSize() const { return 0; }
    // A node of the same kind with a new id (catalogues without children).
    virtual std::unique_ptr<QV_Node> DuplicateNode() const { return nullptr; }
    virtual QV_CatalogRootNode* GetRoot() const { return nullptr; }
    // The path from the library root: the root's name, "/" and the names
    // down to the node.
    virtual UT_String GetFullDisplayName() const = 0;
    virtual bool IsSomethingModified() const { return false; }
    virtual void SaveWasSuccessfull() {}
    virtual void SetParentNode(QV_CatalogNode*) {}
    // Deletes the node's file under base along its display path.
    virtual void RemoveFromOldPath(const PL_FileSpec&) {}
    virtual PL_FileSpec GetFileName() const { return PL_FileSpec(); }
    virtual PL_FileSpec GetThumbnailFile() const { return PL_FileSpec(); }
    // A new drag object of the node: its file descriptor and dragged file.
    virtual std::unique_ptr<DD_DragObject> ConvertToDragObject() const { return nullptr; }
    // False when the node (or one under it) already uses the file name.
    virtual bool IsUniqueSavePath(const UT_String&) const { return true; }
    virtual void GetAllSavePath(std::set<UT_String>&) const {}

    virtual UT_Id GetId() const = 0;
    virtual UT_String GetName() const = 0;
    virtual int GetFileType() const { return 0; }
    // The library the node belongs to cannot be changed.
    virtual bool IsLocked() const { return false; }

    // "Image File", "Sound File", "Template File", "Movie File", "Catalog";
    // empty for any other kind.
    UT_String GetFileTypeAsString() const
    {
        switch (GetFileType()) {
        case eImageFileNode:
            return UT_String("Image File");
        case eSoundFileNode:
            return UT_String("Sound File");
        case eTemplateNode:
            return UT_String("Template File");
        case eMovieFileNode:
            return UT_String("Movie File");
        case eCatalogNode:
            return UT_String("Catalog");
        default:
            return UT_String();
        }
    }

    // Nodes outside a library are not stored.
    void Load(CPersistentStore&) override {}
    void Store(CPersistentStore&) const override {}

protected:
    static const UT_String& NoText()
    {
        static const UT_String empty;
        return empty;
    }
};

// A library file: scene template, movie, sound or image.
class QV_TemplateNode : public QV_Node
{
public:
    // The library shows the node as one that failed to load.
    virtual void FailToLoad() const = 0;
    // A copy of the file's bytes (empty when the file cannot be read); the
    // file is read for it when it is not in memory and let go again after.
    virtual std::vector<unsigned char> CloneFileBuffer() const = 0;
    // The text after the last "." of the node's name, without the dot.
    virtual UT_String GetFileExtension() const = 0;
    // The name the user gave the entry: its name without the "." and
    // extension its file needs ("Checker tile" for "Checker tile.png").
    UT_String GetShownName() const
    {
        const UT_String name = GetName();
        const UT_String extension = GetFileExtension();
        if (extension.empty() || name.size() <= extension.size() + 1)
            return name;
        const std::size_t dot = name.size() - extension.size() - 1;
        return name[dot] == u'.' && name.substr(dot + 1) == extension ? name.substr(0, dot) : name;
    }
    // Changes each time the node's content is replaced; drawings taken from
    // a template remember it to tell whether the template changed since.
    // 0 for a node that never had one.
    virtual UT_Id GetVersionId() const { return UT_Id(0); }
};
