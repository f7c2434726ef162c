#include "Service/DragDrop/Qt/DD_DragSource.h"

#include "Service/DragDrop/Qt/DD_DropReceiver.h"

DD_DragSource::DD_DragSource() = default;
DD_DragSource::~DD_DragSource() = default;

void DD_DragSource::SetNativeDragSource(DD_NativeDragSource* source)
{
    m_native.reset(source);
}

DD_DropMode DD_DragSource::Performed(const DD_DropMode& offered, int kind)
{
    DD_DropMode mode = DD_DropReceiver::Nothing();
    if (kind >= DD_DropMode::eCopy && kind <= DD_DropMode::eLink && offered.IsDrop(kind))
        mode.SetDrop(kind, true);
    return mode;
}

DD_DropMode DD_DragSource::DoDragAndDrop(const DD_DropMode& offered, const DD_DragObject& object)
{
    if (!m_native || !offered.IsDrop())
        return DD_DropReceiver::Nothing();
    // A receiver of this process takes the parts out of the object it is
    // handed; the object stays the caller's to delete.
    const DD_DropMode done = m_native->Run(offered, const_cast<DD_DragObject&>(object));
    for (int kind : {DD_DropMode::eMove, DD_DropMode::eCopy, DD_DropMode::eLink})
        if (done.IsDrop(kind))
            return Performed(offered, kind);
    return DD_DropReceiver::Nothing();
}
