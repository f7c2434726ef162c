#include "GUI/ExposureSheet/DS_LumwickGridObservable.h"

namespace {
DS_LumwickGridUpdateData EventOf(DS_LumwickGridUpdateData::Kind kind)
{
    DS_LumwickGridUpdateData data;
    data.kind = kind;
    return data;
}
} // namespace

void DS_LumwickGridObservable::LWGGridReOrder(DS_LumwickGridObserverInterface* excluded, int from, int to)
{
    DS_LumwickGridUpdateData data = EventOf(DS_LumwickGridUpdateData::eGridReOrder);
    data.firstIndex = from;
    data.secondIndex = to;
    Send(excluded, data);
}

void DS_LumwickGridObservable::LWGSelectionChange(DS_LumwickGridObserverInterface* excluded)
{
    DS_LumwickGridUpdateData data = EventOf(DS_LumwickGridUpdateData::eSelectionChange);
    Send(excluded, data);
}

void DS_LumwickGridObservable::LWGRenameCell(DS_LumwickGridObserverInterface* excluded, const UT_String& text,
                                             bool renameExposure)
{
    DS_LumwickGridUpdateData data = EventOf(DS_LumwickGridUpdateData::eRenameCell);
    data.name = text;
    data.renameExposure = renameExposure;
    Send(excluded, data);
}

void DS_LumwickGridObservable::LWGRefreshList(DS_LumwickGridObserverInterface* excluded)
{
    DS_LumwickGridUpdateData data = EventOf(DS_LumwickGridUpdateData::eRefreshList);
    Send(excluded, data);
}

void DS_LumwickGridObservable::LWLevelVisible(DS_LumwickGridObserverInterface* excluded, int index)
{
    DS_LumwickGridUpdateData data = EventOf(DS_LumwickGridUpdateData::eLevelVisible);
    data.firstIndex = index;
    data.secondIndex = index;
    Send(excluded, data);
}

void DS_LumwickGridObservable::LWListReOrder(DS_LumwickGridObserverInterface* excluded, int from, int to)
{
    DS_LumwickGridUpdateData data = EventOf(DS_LumwickGridUpdateData::eListReOrder);
    data.firstIndex = from;
    data.secondIndex = to;
    Send(excluded, data);
}

void DS_LumwickGridObservable::LWLevelHide(DS_LumwickGridObserverInterface* excluded, int index)
{
    DS_LumwickGridUpdateData data = EventOf(DS_LumwickGridUpdateData::eLevelHide);
    data.firstIndex = index;
    data.secondIndex = index;
    Send(excluded, data);
}

void DS_LumwickGridObservable::LWStartDrag(DS_LumwickGridObserverInterface* excluded)
{
    DS_LumwickGridUpdateData data = EventOf(DS_LumwickGridUpdateData::eStartDrag);
    Send(excluded, data);
}

void DS_LumwickGridObservable::LWDropDrag(DS_LumwickGridObserverInterface* excluded, DD_DragObject* object,
                                          const DD_DropMode& mode, bool insertElements, bool insertCells,
                                          AS_COVisIdx target, long targetFrame)
{
    DS_LumwickGridUpdateData data = EventOf(DS_LumwickGridUpdateData::eDropDrag);
    data.dragObject = object;
    data.dropMode = mode;
    data.insertElements = insertElements;
    data.insertCells = insertCells;
    data.target = target;
    data.targetFrame = targetFrame;
    Send(excluded, data);
}

void DS_LumwickGridObservable::LWGUpdateDragExposure(DS_LumwickGridObserverInterface* excluded, AS_COVisIdx start,
                                                     int startFrame, AS_COVisIdx target, long lastFrame)
{
    DS_LumwickGridUpdateData data = EventOf(DS_LumwickGridUpdateData::eUpdateDragExposure);
    data.startPos = start;
    data.startFrame = startFrame;
    data.target = target;
    data.targetFrame = lastFrame;
    Send(excluded, data);
}

void DS_LumwickGridObservable::LWGChangeColumnSize(DS_LumwickGridObserverInterface* excluded, AS_COVisIdx column,
                                                   long width)
{
    DS_LumwickGridUpdateData data = EventOf(DS_LumwickGridUpdateData::eChangeColumnSize);
    data.target = column;
    data.targetFrame = width;
    Send(excluded, data);
}

void DS_LumwickGridObservable::LWScrollToLevel(DS_LumwickGridObserverInterface* excluded, int index)
{
    DS_LumwickGridUpdateData data = EventOf(DS_LumwickGridUpdateData::eScrollToLevel);
    data.firstIndex = index;
    data.secondIndex = index;
    Send(excluded, data);
}

void DS_LumwickGridObservable::LWGImportSound(DS_LumwickGridObserverInterface* excluded, const UT_String& sound)
{
    DS_LumwickGridUpdateData data = EventOf(DS_LumwickGridUpdateData::eImportSound);
    data.name = sound;
    Send(excluded, data);
}
