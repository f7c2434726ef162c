#include "Service/DragDrop/Qt/DD_QtDragObject.h"

#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragPayload.h"
#include "Service/DragDrop/Qt/DD_QtDragPayload.h"
#include "Service/DragDrop/Qt/DD_QtDropReceiver.h"
#include "Service/Persistence/DB_Exception.h"

#include <QMimeData>

DD_QtDragObject::DD_QtDragObject(const QMimeData* source, int dataVersion)
    : m_dataVersion(dataVersion)
{
    if (!source)
        return;
    if (source->hasFormat(DD_QtDragPayload::Format()))
        m_payload = source->data(DD_QtDragPayload::Format());
    const QString files = QLatin1String(DD_QtDropReceiver::kFileListFormat);
    m_files = source->hasFormat(files) && !source->data(files).isEmpty();
}

CPersistentObjBase* DD_QtDragObject::ConvertNativeData()
{
    // As at the drag's entry: the payload's bytes when there are any, else
    // the list of files.
    if (m_payload.isEmpty())
        return m_files ? new DD_DragObjectDataList : nullptr;
    try {
        return DD_DragPayload::ReadData(m_payload.constData(), std::size_t(m_payload.size()));
    } catch (const DB_Exception&) {
        // Damaged bytes carry no data: the receiver finds none to drop.
        return nullptr;
    }
}
