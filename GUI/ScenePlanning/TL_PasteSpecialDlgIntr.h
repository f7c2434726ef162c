#pragma once

// What the scene tools and the timeline ask of the layer paste-special
// dialog (the timeline controls implement it as TL_PasteSpecialDlg): it
// ticks its boxes from the drop options, runs modally, and gives the
// options back with the boxes' states written in (the drawing value 1 when
// its box is ticked, 2 when not). One dialog serves three questions.

#include "Service/DragDrop/DD_DropMode.h"
#include "Service/UtilitiesSrv/UT_Dialog.h"

class TL_PasteSpecialDlgIntr : public UT_Dialog
{
public:
    enum Config : int { CutSpecial = 0, DragAndDrop = 1, PasteSpecial = 2 };

    ~TL_PasteSpecialDlgIntr() override = default;
    // 0 when cancelled.
    virtual int Exec() = 0;
    // The last answer: 1 accepted, 0 otherwise.
    virtual int Result() const { return 0; }
    virtual void Show() {}
    virtual void Hide() {}
    virtual bool IsVisible() const { return false; }
    virtual void SetDropMode(DD_DropMode const& mode) = 0;
    virtual DD_DropMode GetDropMode() = 0;
};
