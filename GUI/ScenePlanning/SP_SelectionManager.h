#pragma once

// SP_SelectionManager keeps the global cell iterator's selection valid
// against the scene model: it empties it when the scene is switched or the
// current level is removed, and re-selects the level alone when a point of
// its motion path is deleted. Its one instance is the global one below,
// which start-up installs as the scene model's selection manager; every
// project's notification proxy then makes it its second observer.

#include "Service/Persistence/AS_DopeSheetObserverInterface.h"
#include "Service/Scene/AS_CellIteratorObserverInterface.h"
#include "Service/Scene/AS_SelectionManagerIntrf.h"
#include "Service/UtilitiesSrv/OB_Observable.h"

class AS_CellIterator;
class AS_GlobalCellIteratorObservable;
class AS_SPCompositionOrder;
class CAnimationSetObj;

class SP_SelectionManager : public AS_DopeSheetObserverInterface,
                            public AS_CellIteratorObserverInterface,
                            public AS_SelectionManagerIntrf
{
public:
    ~SP_SelectionManager() override;

    // Follows the project's current scene and the global cell iterator,
    // whose selection it empties without telling anybody.
    void Initialize(CAnimationSetObj* set) override;
    void Disconnect() override;
    AS_DopeSheetObserverInterface* GetObserver() override { return this; }

    void OnUpdateCellIterator(const AS_CellIteratorObserverData&) override {}
    void OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData& data) override;

    CAnimationSetObj* GetAnimationSet() const { return m_set; }
    AS_SPCompositionOrder* GetCompositionOrder() const { return m_order; }

private:
    CAnimationSetObj* m_set = nullptr;
    AS_SPCompositionOrder* m_order = nullptr;
    AS_GlobalCellIteratorObservable* m_cells = nullptr;
};

// What selection observers would hear; nothing sends it yet.
struct SP_SelectionMgrObserverData
{
    int kind = 0;
};

class SP_SelectionMgrObserverInterface
{
public:
    virtual ~SP_SelectionMgrObserverInterface() = default;
    virtual void OnUpdateSPSelection(const SP_SelectionMgrObserverData& data) = 0;
};

class SP_SelectionMgrObservable
    : public SP_SelectionManager,
      public OB_Observable<SP_SelectionMgrObserverInterface, const SP_SelectionMgrObserverData,
                           &SP_SelectionMgrObserverInterface::OnUpdateSPSelection>
{};

// The program's one selection manager.
class SP_GlobalSelectionMgrObservable
{
public:
    static SP_SelectionMgrObservable& GetInstance();
    // Makes it the scene model's selection manager; start-up and the test
    // fixtures call it. Uninstall disconnects it and takes it out again.
    static void Install();
    static void Uninstall();
};
