#pragma once

// The project's own display settings of its levels: column colours and
// widths of the exposure sheet and timeline, and the sheet's display
// switches. The class that keeps them belongs to the user-preference layer
// above the scene model (it falls back on the preference colours); the
// scene owns one through this interface, made by the factory that start-up
// installs. Without a factory a project keeps the stored record itself
// (AS_UserColorSettings), so its body is the same either way.

#include "Service/Persistence/CPersistentObjBase.h"

#include <memory>

class CAnimationSetObj;

class AS_UserColorSettingsIntrf : public CPersistentObjBase
{
public:
    virtual void SetAnimationSet(CAnimationSetObj* set) = 0;
    // Changed since the project was last stored.
    virtual bool IsModified() const = 0;

    using Factory = std::unique_ptr<AS_UserColorSettingsIntrf> (*)();
    // Returns the factory installed before; null uninstalls.
    static Factory InstallFactory(Factory factory);
    // A new instance from the installed factory, or the plain record.
    static std::unique_ptr<AS_UserColorSettingsIntrf> Create();
};
