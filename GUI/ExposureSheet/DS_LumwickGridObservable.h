#pragma once

// Grid events: what the user does in the exposure grid or the element list
// that the scene must follow. The grid and the list never change the scene;
// they send a DS_LumwickGridUpdateData to their observers (the exposure-sheet
// logic), one sender per kind, each filling only its kind's fields.

#include "Service/DragDrop/DD_DropMode.h"
#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/UtilitiesSrv/OB_Observable.h"
#include "Service/UtilitiesSrv/UT_String.h"

class DD_DragObject;

struct DS_LumwickGridUpdateData
{
    enum Kind : int {
        eGridReOrder = 0,
        eSelectionChange = 1,
        eRenameCell = 2,
        eRefreshList = 3,
        eLevelVisible = 4,
        eListReOrder = 5,
        eLevelHide = 6,
        eFocusGrid = 7, // reserved, nothing sends it
        eStartDrag = 8,
        eDropDrag = 9,
        eUpdateDragExposure = 10,
        eChangeColumnSize = 11,
        eScrollToLevel = 12,
        eImportSound = 13,
    };

    DD_DragObject* dragObject = nullptr; // not owned
    int kind = -1;
    UT_String name;
    int firstIndex = -1;
    int secondIndex = -1;
    AS_COVisIdx reserved1{AS_COVisIdx::eGroup1, -1};
    AS_COVisIdx reserved2{AS_COVisIdx::eGroup1, -1};
    AS_COVisIdx startPos{AS_COVisIdx::eGroup1, -1};
    int startFrame = -1;
    DD_DropMode dropMode = DD_DropMode::DrawingTimingOnly();
    AS_COVisIdx target{AS_COVisIdx::eGroup1, -1};
    long targetFrame = -1;
    bool insertElements = false;
    bool insertCells = false;
    bool renameExposure = false;
};

class DS_LumwickGridObserverInterface
{
public:
    virtual void OnUpdateLumwickGrid(const DS_LumwickGridUpdateData& data) = 0;

protected:
    ~DS_LumwickGridObserverInterface() = default;
};

class DS_LumwickGridObservable
    : public OB_Observable<DS_LumwickGridObserverInterface, const DS_LumwickGridUpdateData,
                           &DS_LumwickGridObserverInterface::OnUpdateLumwickGrid>
{
public:
    // Composition indices (every node counted).
    void LWGGridReOrder(DS_LumwickGridObserverInterface* excluded, int from, int to);
    void LWGSelectionChange(DS_LumwickGridObserverInterface* excluded);
    void LWGRenameCell(DS_LumwickGridObserverInterface* excluded, const UT_String& text, bool renameExposure);
    void LWGRefreshList(DS_LumwickGridObserverInterface* excluded);
    void LWLevelVisible(DS_LumwickGridObserverInterface* excluded, int index);
    void LWListReOrder(DS_LumwickGridObserverInterface* excluded, int from, int to);
    void LWLevelHide(DS_LumwickGridObserverInterface* excluded, int index);
    void LWStartDrag(DS_LumwickGridObserverInterface* excluded);
    void LWDropDrag(DS_LumwickGridObserverInterface* excluded, DD_DragObject* object, const DD_DropMode& mode,
                    bool insertElements, bool insertCells, AS_COVisIdx target, long targetFrame);
    void LWGUpdateDragExposure(DS_LumwickGridObserverInterface* excluded, AS_COVisIdx start, int startFrame,
                               AS_COVisIdx target, long lastFrame);
    void LWGChangeColumnSize(DS_LumwickGridObserverInterface* excluded, AS_COVisIdx column, long width);
    void LWScrollToLevel(DS_LumwickGridObserverInterface* excluded, int index);
    void LWGImportSound(DS_LumwickGridObserverInterface* excluded, const UT_String& sound);

private:
    void Send(DS_LumwickGridObserverInterface* excluded, DS_LumwickGridUpdateData& data)
    {
        UpdateAllObserver(excluded, data);
    }
};
