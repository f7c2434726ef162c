/*
 * Packs a drag into Qt's MIME data in two forms: a reference to the live object for this process,
 * and written bytes for any other. The payload does not own the object, which must outlive it.
 */
#include "Service/DragDrop/Qt/DD_QtDragPayload.h"

#include <QUrl>

#include "Service/DragDrop/DD_DragPayload.h"
#include "Service/DragDrop/Qt/DD_DragSource.h"
#include "Service/Persistence/DB_Exception.h"

#include <QByteArray>

DD_QtDragPayload::DD_QtDragPayload(DD_DragObject& object)
    : m_object(object)
{
    for (int kind : {DD_DropMode::eCopy, DD_DropMode::eMove, DD_DropMode::eLink})
        m_offered.SetDrop(kind, true);
    WriteBytes();
}

DD_QtDragPayload::DD_QtDragPayload(DD_DragObject& object, const DD_DropMode& offered,
                                   const DD_NativeDragSource& source)
    : m_object(object)
    , m_offered(offered)
    , m_box(source.GetPreviewBox())
    , m_id(source.GetGUID())
{
    // The bytes are a snapshot of the offer, box and identifier, so these members must be set
    // before this call.
    WriteBytes();
    QList<QUrl> files;
    for (const UT_String& path : source.GetFilePaths())
        files << QUrl::fromLocalFile(path.ToQString());
    if (!files.isEmpty())
        setUrls(files);
}

QString DD_QtDragPayload::Format()
{
    return QString::fromStdString(DD_DragPayload::MimeType());
}

void DD_QtDragPayload::WriteBytes()
{
    QByteArray bytes;
    try {
        const std::string written = DD_DragPayload::Write(m_object, m_offered, m_box, m_id);
        bytes = QByteArray(written.data(), int(written.size()));
    } catch (const DB_Exception&) {
        // Data of a kind that is never stored (a view's own drag) still
        // drops within this process; other processes see an empty payload.
    }
    // Set even when the bytes are empty, so that the format is still listed among the drag's
    // formats.
    setData(Format(), bytes);
}

DD_DragObject* DD_QtDragPayload::FromMimeData(const QMimeData* data)
{
    // The cast recognises the payload by its class, not by its format, and gives null for null
    // data.
    const auto* payload = qobject_cast<const DD_QtDragPayload*>(data);
    return payload ? &payload->GetDragObject() : nullptr;
}
