#pragma once

// What the scene tools ask of the layer paste-special dialog (the timeline
// controls implement it as TL_PasteSpecialDlg): it ticks its boxes from the
// drop options, runs modally, and gives the options back with the boxes'
// states written in (the drawing value 1 when its box is ticked, 2 when not).

#include "Service/DragDrop/DD_DropMode.h"
#include "Service/UtilitiesSrv/UT_Dialog.h"

class TL_PasteSpecialDlgIntr : public UT_Dialog
{
public:
    ~TL_PasteSpecialDlgIntr() override = default;
    virtual void SetDropMode(DD_DropMode const& mode) = 0;
    // 0 when cancelled.
    virtual int Exec() = 0;
    virtual DD_DropMode GetDropMode() = 0;
};
