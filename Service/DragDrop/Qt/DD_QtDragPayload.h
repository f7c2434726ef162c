#pragma once

// What a Qt drag of the program carries: the drag object itself, within the
// process, with what the source said of it (the offered drop mode, the
// dragged content's box and the drag's identifier). Payloads between
// processes are another matter.

#include "Service/DragDrop/DD_DropMode.h"
#include "Service/UtilitiesSrv/UT_Id.h"

#include <QMimeData>

#include <array>

class DD_DragObject;
class DD_NativeDragSource;

class DD_QtDragPayload : public QMimeData
{
    Q_OBJECT
public:
    static const char* const kFormat;

    explicit DD_QtDragPayload(DD_DragObject& object);
    // With the offer and what the source set of its preview and identifier.
    DD_QtDragPayload(DD_DragObject& object, const DD_DropMode& offered, const DD_NativeDragSource& source);

    DD_DragObject& GetDragObject() const { return m_object; }
    const DD_DropMode& GetOffered() const { return m_offered; }
    const std::array<float, 6>& GetPreviewBox() const { return m_box; }
    const UT_Id& GetGUID() const { return m_id; }
    // The drag object of a payload of this process; null for any other data.
    static DD_DragObject* FromMimeData(const QMimeData* data);

private:
    DD_DragObject& m_object;
    DD_DropMode m_offered;
    std::array<float, 6> m_box{};
    UT_Id m_id{0};
};
