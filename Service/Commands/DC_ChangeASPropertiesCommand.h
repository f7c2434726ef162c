#pragma once

// DC_ChangeASPropertiesCommand: gives the project a new frame rate and
// camera size, which every scene's cameras and sound levels follow, and
// announces the new settings; its reverse gives the former ones back. It
// acts on the project as a whole, so undo makes no scene current first.

#include "Service/UtilitiesSrv/UT_Command.h"

class CAnimationSetObj;

class DC_ChangeASPropertiesCommand : public UT_Command
{
public:
    DC_ChangeASPropertiesCommand(CAnimationSetObj* set, int frameRate, int cameraWidth, int cameraHeight);

    // Null, changing nothing, without a project.
    UT_Command* Execute() override;
    int GetSize() override { return 28; }

private:
    CAnimationSetObj* m_animationSet; // not owned
    int m_frameRate;
    int m_cameraWidth;
    int m_cameraHeight;
};
