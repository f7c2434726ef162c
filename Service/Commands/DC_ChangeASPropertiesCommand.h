#pragma once

// DC_ChangeASPropertiesCommand: gives the project a new frame rate and
// camera size; its reverse gives the former ones back.

#include "Service/Commands/DC_Command.h"

class DC_ChangeASPropertiesCommand : public DC_Command
{
public:
    DC_ChangeASPropertiesCommand(CAnimationSetObj* set, int frameRate, int cameraWidth, int cameraHeight);

    // Null, changing nothing, without a project.
    UT_Command* Execute() override;

private:
    int m_frameRate;
    int m_cameraWidth;
    int m_cameraHeight;
};
