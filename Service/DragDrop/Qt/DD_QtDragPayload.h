#pragma once

// What a Qt drag of the program carries: the drag's bytes under the
// program's MIME type, which any running copy of the program reads, and,
// within this process, the drag object itself with what the source said of
// it (the offered drop mode, the dragged content's box and the drag's
// identifier), so that a drop here hands over the source's own object.

#include "Service/DragDrop/DD_DropMode.h"
#include "Service/UtilitiesSrv/UT_Id.h"

#include <QMimeData>
#include <QString>

#include <array>

class DD_DragObject;
class DD_NativeDragSource;

class DD_QtDragPayload : public QMimeData
{
    Q_OBJECT
public:
    // Offering every kind of drop, with no preview.
    explicit DD_QtDragPayload(DD_DragObject& object);
    // With the offer and what the source set of its preview and identifier.
    DD_QtDragPayload(DD_DragObject& object, const DD_DropMode& offered, const DD_NativeDragSource& source);

    // The MIME type of the bytes ("application/cvn.dd").
    static QString Format();

    DD_DragObject& GetDragObject() const { return m_object; }
    const DD_DropMode& GetOffered() const { return m_offered; }
    const std::array<float, 6>& GetPreviewBox() const { return m_box; }
    const UT_Id& GetGUID() const { return m_id; }
    // The drag object of a payload of this process; null for any other data.
    static DD_DragObject* FromMimeData(const QMimeData* data);

private:
    void WriteBytes();

    DD_DragObject& m_object;
    DD_DropMode m_offered;
    std::array<float, 6> m_box{};
    UT_Id m_id{0};
};
