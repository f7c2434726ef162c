/*
 * Swaps the project's frame rate and camera size for the command's own and returns a command
 * holding the replaced values, so running that one undoes the change.
 */
#include "Service/Commands/DC_ChangeASPropertiesCommand.h"

#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/CAnimationSetObj.h"

DC_ChangeASPropertiesCommand::DC_ChangeASPropertiesCommand(CAnimationSetObj* set, int frameRate, int cameraWidth,
                                                           int cameraHeight)
    : m_animationSet(set)
    , m_frameRate(frameRate)
    , m_cameraWidth(cameraWidth)
    , m_cameraHeight(cameraHeight)
{}

UT_Command* DC_ChangeASPropertiesCommand::Execute()
{
    if (!m_animationSet)
        return nullptr;
    // The current settings are read before SettingsChanged replaces them: going from 24 to 30
    // frames, the reverse holds 24.
    auto* reverse = new DC_ChangeASPropertiesCommand(m_animationSet, m_animationSet->GetFrameRate(),
                                                     m_animationSet->GetCameraWidth(),
                                                     m_animationSet->GetCameraHeight());
    m_animationSet->SettingsChanged(m_frameRate, m_cameraWidth, m_cameraHeight);
    m_animationSet->GetDopeSheetNotifProxy()->NotifyAnimSettings(nullptr);
    return reverse;
}
