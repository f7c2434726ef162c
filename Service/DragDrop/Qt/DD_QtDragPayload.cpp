#include "Service/DragDrop/Qt/DD_QtDragPayload.h"

#include "Service/DragDrop/Qt/DD_DragSource.h"

const char* const DD_QtDragPayload::kFormat = "application/x-cvn-drag-object";

DD_QtDragPayload::DD_QtDragPayload(DD_DragObject& object)
    : m_object(object)
{
    // A format, so that Qt delivers the drag; the bytes say nothing.
    setData(QString::fromLatin1(kFormat), QByteArray());
}

DD_QtDragPayload::DD_QtDragPayload(DD_DragObject& object, const DD_DropMode& offered,
                                   const DD_NativeDragSource& source)
    : DD_QtDragPayload(object)
{
    m_offered = offered;
    m_box = source.GetPreviewBox();
    m_id = source.GetGUID();
}

DD_DragObject* DD_QtDragPayload::FromMimeData(const QMimeData* data)
{
    const auto* payload = qobject_cast<const DD_QtDragPayload*>(data);
    return payload ? &payload->GetDragObject() : nullptr;
}
