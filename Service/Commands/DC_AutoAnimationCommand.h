#pragma once

// DC_AutoAnimationCommand: one drawing turned into an animation. After the
// iterator's top-left frame it inserts one frame per matrix in the animated
// element and the companion elements; the animated element's new frames
// show copies of its drawing moved by the matrices, the companions' new
// frames plain copies of theirs. Undo removes the inserted frames (the new
// drawings stay, without cells).

#include "Service/Commands/DC_Command.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/Scene/AS_CellIterator.h"

#include <vector>

class UT_ComplexCommand;

class DC_AutoAnimationCommand : public DC_Command
{
public:
    // The matrices are the caller's and must outlive the command.
    DC_AutoAnimationCommand(CAnimationSetObj* set, bool notify, const AS_DopeSheetId& scene, const AS_CellIterator& it,
                            const DopeSheetLevelId& animatedLevel, const AS_COVisIdxCol& companions,
                            std::vector<GR_Matrix2x3>* matrices);

    UT_Command* Execute() override;
    int GetSize() override { return 500; }
    void RestoreContext() override;

private:
    void CreateCells(UT_ComplexCommand* result, const int& firstFrame, const int& count);
    void DuplicateLayersSelectedFrameAndApplyMatrix(const int& frame, const int& count);
    void DuplicateLayersSelectedFrame(const int& frame, const int& count);

    AS_CellIterator m_it;
    DopeSheetLevelId m_animatedLevel;
    AS_COVisIdxCol m_companions;
    std::vector<GR_Matrix2x3>* m_matrices; // not owned
};
