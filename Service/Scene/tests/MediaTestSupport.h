/*
 * Stands in for the template library so that media tests can run without real library files. A
 * test creates the library, which makes itself the current instance, fills the map of recoverable
 * nodes, and afterwards reads the counters of recoveries, drops and failed loads.
 */
#pragma once

// Library nodes and a template library of the media tests: a dropped node
// becomes one level whose last frame is the node's length - 1.

#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/Persistence/CPersistentObjBase.h"
#include "Service/Scene/AS_TemplateLibraryIntrf.h"
#include "Service/Templates/Nodes/QV_Node.h"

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
    // Only counts the call; the counter is mutable because the method is const.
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

class MediaTestLibrary : public AS_TemplateLibraryIntrf
{
public:
    // Takes over the instance pointer, which the destructor sets to null instead of restoring an
    // earlier one, so only one library should exist at a time.
    MediaTestLibrary() { _instance = this; }
    ~MediaTestLibrary() override { _instance = nullptr; }

    QV_Node* TryRecover(const UT_String& fullName, bool) const override
    {
        // Counts misses as well as hits; an unknown name gives null.
        ++recoveries;
        const auto it = recoverable.find(fullName);
        return it != recoverable.end() ? it->second : nullptr;
    }
    bool DropTemplateToDopeSheet(const QV_TemplateNode& node, CDopeSheetObj& scene, AS_SPCompositionOrder&,
                                 CAnimationSetObj*, const DD_DragFileDescriptor&, const DD_DropMode&, AS_COVisIdx, int,
                                 bool) override;

    // Keyed by full name. The library never deletes these nodes, so the test must keep them alive.
    std::map<UT_String, QV_Node*> recoverable;
    mutable int recoveries = 0;
    int drops = 0;
};

// The typed object old stores put after a media object's library path.
class MediaTestDescriptor : public CPersistentObjBase
{
public:
    static constexpr unsigned short kTypeId = 9903;
    void Load(CPersistentStore&) override {}
    void Store(CPersistentStore&) const override {}
};
