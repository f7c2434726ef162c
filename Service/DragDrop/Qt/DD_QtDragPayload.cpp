#include "Service/DragDrop/Qt/DD_QtDragPayload.h"

const char* const DD_QtDragPayload::kFormat = "application/x-cvn-drag-object";

DD_QtDragPayload::DD_QtDragPayload(DD_DragObject& object)
    : m_object(object)
{
    // A format, so that Qt delivers the drag; the bytes say nothing.
    setData(QString::fromLatin1(kFormat), QByteArray());
}

DD_DragObject* DD_QtDragPayload::FromMimeData(const QMimeData* data)
{
    const auto* payload = qobject_cast<const DD_QtDragPayload*>(data);
    return payload ? &payload->GetDragObject() : nullptr;
}
