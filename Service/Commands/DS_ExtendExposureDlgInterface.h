#pragma once

// DS_ExtendExposureDlgInterface: the extend-exposure dialog as the timing
// commands see it: the frame an exposure should run to, counted from 1.
// The exposure sheet installs the factory of its dialog at start-up, so
// callers get one without linking the sheet; until then there is none.

#include "Service/UtilitiesSrv/UT_Dialog.h"

#include <memory>

class DS_ExtendExposureDlgInterface : public UT_Dialog
{
public:
    // Shows the dialog modally; 1 when accepted.
    virtual int Exec() = 0;
    virtual int Result() const = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool IsVisible() const = 0;
    virtual int GetFrame() const = 0;
    virtual void SetFrame(int frame) = 0;
    virtual void setFirstFrame(int frame) = 0;
    // The largest frame offered, within 1 to 16000.
    virtual void setMaxValue(unsigned frame) = 0;

    using Factory = std::unique_ptr<DS_ExtendExposureDlgInterface> (*)();
    // Returns the factory installed before; null uninstalls.
    static Factory InstallFactory(Factory factory);
    // A new dialog from the installed factory, or null without one.
    static std::unique_ptr<DS_ExtendExposureDlgInterface> Create();
};
