/*
 * Wraps a descriptor alone, a native drag object handed in, or a cell adapter built here from a
 * scene's levels and frames. Native objects are owned and deleted with the wrapper; descriptors,
 * receivers and projects are only pointed to and must outlive their use.
 */
#include "GUI/Timeline/Base/TL_DDDragObject.h"

#include "Service/DragDrop/Cells/DD_CellItrDragAdapter.h"
#include "Service/DragDrop/DD_DragObject.h"
#include "Service/DragDrop/DD_DropMode.h"

TL_DDDragObject::TL_DDDragObject(const DD_DragObjectDescriptor& descriptor)
    : m_descriptor(&descriptor)
{}

// The object must come from new, since the unique_ptr deletes it.
TL_DDDragObject::TL_DDDragObject(DD_DragObject& native)
    : m_native(&native)
    , m_descriptor(native.GetDragObjectDescriptor())
{}

TL_DDDragObject::TL_DDDragObject(DD_DragObject& native, const DD_DropReceiver& receiver)
    : m_native(&native)
    , m_descriptor(native.GetDragObjectDescriptor())
    , m_receiver(&receiver)
{}

TL_DDDragObject::TL_DDDragObject(const CDopeSheetObj& scene, const AS_SPCompositionOrder& order,
                                 const AS_COVisIdxCol& levels, int firstFrame, int lastFrame,
                                 CAnimationSetObj* project, bool allDrawings)
    : m_project(project)
{
    DD_DragMode mode;
    mode.SetAllDrawings(allDrawings);
    // The adapter only reads the scene and the order it copies cells from.
    m_native = std::make_unique<DD_CellItrDragAdapter>(const_cast<CDopeSheetObj*>(&scene),
                                                       const_cast<AS_SPCompositionOrder*>(&order), levels, firstFrame,
                                                       lastFrame, mode);
}

// Defined here because the header only declares DD_DragObject, and deleting it needs the full
// type.
TL_DDDragObject::~TL_DDDragObject() = default;
