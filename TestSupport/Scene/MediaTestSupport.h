#pragma once

// Library nodes and a template library of the media tests. A dropped node
// becomes what the library's fill makes of it; without a fill, one level
// whose last frame is the node's length - 1.

#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/Scene/AS_TemplateLibraryIntrf.h"
#include "Service/Templates/Nodes/QV_Node.h"

#include <functional>
#include <map>

class MediaTestNode : public QV_TemplateNode
{
public:
    MediaTestNode(long long id, const char* name, const char* full, int length = 10)
        : id(UT_Id::FromInt64(id))
        , name(name)
        , full(full)
        , length(length)
    {}
    UT_Id GetId() const override { return id; }
    UT_String GetName() const override { return name; }
    UT_String GetFullDisplayName() const override { return full; }
    void FailToLoad() const override { ++failures; }
    DD_DragFileDescriptor* CreateDragFileDescriptor() const override { return new DD_DragFileDescriptor(); }
    std::vector<unsigned char> CloneFileBuffer() const override { return {}; }
    UT_String GetFileExtension() const override { return UT_String(); }

    UT_Id id;
    UT_String name;
    UT_String full;
    int length;
    mutable int failures = 0;
};

// Installed while it lives.
class MediaTestLibrary : public AS_TemplateLibraryIntrf
{
public:
    // Builds the scene of a dropped node; false refuses the drop.
    using Fill = std::function<bool(const MediaTestNode& node, CDopeSheetObj& scene)>;

    explicit MediaTestLibrary(Fill fill = {})
        : fill(std::move(fill))
    {
        _instance = this;
    }
    ~MediaTestLibrary() override { _instance = nullptr; }

    QV_Node* TryRecover(const UT_String& fullName, bool) const override
    {
        ++recoveries;
        const auto it = recoverable.find(fullName);
        return it != recoverable.end() ? it->second : nullptr;
    }
    bool DropTemplateToDopeSheet(const QV_TemplateNode& node, CDopeSheetObj& scene, AS_SPCompositionOrder&,
                                 CAnimationSetObj*, const DD_DragFileDescriptor&, const DD_DropMode&, AS_COVisIdx, int,
                                 bool) override;

    Fill fill;
    std::map<UT_String, QV_Node*> recoverable;
    mutable int recoveries = 0;
    int drops = 0;
};
