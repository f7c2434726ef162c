#pragma once

// A node of a template library as the scene model sees it. The library's
// own node classes derive from these; the media objects of a project keep
// the node they stand for (not owned) and ask it for names.

#include "Service/UtilitiesSrv/UT_Id.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <vector>

class DD_DragFileDescriptor;

class QV_Node
{
public:
    virtual ~QV_Node() = default;

    virtual UT_Id GetId() const = 0;
    virtual UT_String GetName() const = 0;
    // The path from the library root, starting with "Local/" or "Global/".
    virtual UT_String GetFullDisplayName() const = 0;
};

// A library file: scene template, movie, sound or image.
class QV_TemplateNode : public QV_Node
{
public:
    // The library shows the node as one that failed to load.
    virtual void FailToLoad() const = 0;
    // A new descriptor of the node's file; the caller deletes it.
    virtual DD_DragFileDescriptor* CreateDragFileDescriptor() const = 0;
    // A copy of the file's bytes (empty when the file cannot be read); the
    // file is read for it when it is not in memory and let go again after.
    virtual std::vector<unsigned char> CloneFileBuffer() const = 0;
    // The text after the last "." of the node's name, without the dot.
    virtual UT_String GetFileExtension() const = 0;
    // Changes each time the node's content is replaced; drawings taken from
    // a template remember it to tell whether the template changed since.
    // 0 for a node that never had one.
    virtual UT_Id GetVersionId() const { return UT_Id(0); }
};
