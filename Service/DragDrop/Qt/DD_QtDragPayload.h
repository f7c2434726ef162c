#pragma once

// What a Qt drag of the program carries: the drag object itself, within the
// process. Payloads between processes are another matter (piece 18).

#include <QMimeData>

class DD_DragObject;

class DD_QtDragPayload : public QMimeData
{
    Q_OBJECT
public:
    static const char* const kFormat;

    explicit DD_QtDragPayload(DD_DragObject& object);

    DD_DragObject& GetDragObject() const { return m_object; }
    // The drag object of a payload of this process; null for any other data.
    static DD_DragObject* FromMimeData(const QMimeData* data);

private:
    DD_DragObject& m_object;
};
