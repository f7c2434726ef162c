#pragma once

// The global scene-planning selection manager as the scene model reaches
// it. The manager belongs to the scene-planning tools above the scene
// model, which install it at start-up; without one nothing is done.

class AS_DopeSheetObserverInterface;
class CAnimationSetObj;

class AS_SelectionManagerIntrf
{
public:
    virtual ~AS_SelectionManagerIntrf() = default;

    // The manager's face as an observer of scene notifications.
    virtual AS_DopeSheetObserverInterface* GetObserver() = 0;
    // Stops following the project it follows.
    virtual void Disconnect() = 0;
    // Starts following the project's scenes and the global cell iterator.
    virtual void Initialize(CAnimationSetObj* project) = 0;

    // Returns the one installed before; null uninstalls.
    static AS_SelectionManagerIntrf* Install(AS_SelectionManagerIntrf* manager);
    static AS_SelectionManagerIntrf* Installed();
};
