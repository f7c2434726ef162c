#pragma once

// The timeline's drag objects over the program's drag and drop: what is
// dragged (a native drag object it owns, or only a descriptor of it), the
// receiver a drop came through, and the project a timeline drag started
// in; and the list of kinds a timeline window accepts.

#include "GUI/Timeline/Base/TL_DragObject.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CompositionOrder.h"

#include <memory>
#include <vector>

class CAnimationSetObj;
class CDopeSheetObj;
class DD_DragObject;
class DD_DragObjectDescriptor;
class DD_DragObjectType;
class DD_DropReceiver;

class TL_DDDragObject : public TL_DragObject
{
public:
    // A drag entering a window from anywhere: only its descriptor.
    explicit TL_DDDragObject(const DD_DragObjectDescriptor& descriptor);
    // Takes the native object.
    explicit TL_DDDragObject(DD_DragObject& native);
    // A drop that came through the receiver; takes the native object.
    TL_DDDragObject(DD_DragObject& native, const DD_DropReceiver& receiver);
    // The timeline's own selection: the listed levels of the scene's
    // composition order from the first through the last frame. Has no
    // descriptor.
    TL_DDDragObject(const CDopeSheetObj& scene, const AS_SPCompositionOrder& order, const AS_COVisIdxCol& levels,
                    int firstFrame, int lastFrame, CAnimationSetObj* project, bool allDrawings);
    TL_DDDragObject(const TL_DDDragObject&) = delete;
    TL_DDDragObject& operator=(const TL_DDDragObject&) = delete;
    ~TL_DDDragObject() override;

    const DD_DragObjectDescriptor* GetDescriptor() const { return m_descriptor; }
    CAnimationSetObj* GetAnimationSet() { return m_project; }
    // Still owned here.
    DD_DragObject* GetNativeDragObject() const { return m_native.get(); }
    const DD_DropReceiver* GetDropReceiver() const { return m_receiver; }

private:
    std::unique_ptr<DD_DragObject> m_native;
    const DD_DragObjectDescriptor* m_descriptor = nullptr;
    const DD_DropReceiver* m_receiver = nullptr;
    CAnimationSetObj* m_project = nullptr;
};

// Kept in order of addition, duplicates included; the tags are static.
class TL_DDDragObjectTypes : public TL_DragObjectTypes
{
public:
    TL_DDDragObjectTypes() = default;
    TL_DDDragObjectTypes(const TL_DDDragObjectTypes& other) = default;

    void AddObjectType(const DD_DragObjectType& type) { m_types.push_back(&type); }
    int GetNumberOfObjectTypes() const { return int(m_types.size()); }
    // index in [0, GetNumberOfObjectTypes()).
    const DD_DragObjectType* GetDragObjectType(int index) const { return m_types[std::size_t(index)]; }

private:
    std::vector<const DD_DragObjectType*> m_types;
};
