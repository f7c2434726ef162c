#pragma once

// The Qt side of a dropped drag object: the drop event's data and the
// stream version of the drag. Its data object is read from the payload's
// bytes (a drag of another process, or another copy of the program) only
// when a receiver asks; a drag of files from the desktop gives an empty data
// list, its paths being in the descriptor.

#include "Service/DragDrop/DD_NativeDragObject.h"

#include <QByteArray>

class QMimeData;

class DD_QtDragObject : public DD_NativeDragObject
{
public:
    // Keeps what the drop event's data holds (Qt shares the bytes).
    DD_QtDragObject(const QMimeData* source, int dataVersion);

    // The payload's data object; without payload bytes, an empty
    // DD_DragObjectDataList for a list of files; else null, as for bytes
    // that do not read. The payload comes first, as it does at the drag's
    // entry, so data and descriptor always tell of the same drag.
    CPersistentObjBase* ConvertNativeData() override;

    int GetDataVersion() const { return m_dataVersion; }

private:
    QByteArray m_payload;
    bool m_files = false;
    int m_dataVersion;
};
