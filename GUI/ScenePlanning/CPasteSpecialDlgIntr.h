#pragma once

// What the scene tools ask of the paste-special dialog of a motion-path
// point (the property panels implement it as CPasteSpecialDlg): the
// options it fills when accepted, the peg and whether the point is locked
// in time, then a modal run.

#include "Service/UtilitiesSrv/UT_Dialog.h"

class AS_PegLevelBase;
struct SP_SplinePointPasteSpec;

class CPasteSpecialDlgIntr : public UT_Dialog
{
public:
    ~CPasteSpecialDlgIntr() override = default;
    virtual void SetPars(SP_SplinePointPasteSpec* spec, AS_PegLevelBase* peg, bool lockedInTime) = 0;
    // 1 when accepted.
    virtual int Exec() = 0;
};
