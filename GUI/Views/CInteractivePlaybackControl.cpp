#include "GUI/Views/CInteractivePlaybackControl.h"

#include "GUI/Windows/Commands/GUT_CmdUI.h"

#include <QCoreApplication>

CInteractivePlaybackControl::CInteractivePlaybackControl(QObject* application, SPO_SettingsMgr* settings)
    : QObject(application)
    , m_settings(settings)
{}

void CInteractivePlaybackControl::OnStop()
{
    m_playing = false;
    m_playingTransitions = false;
}

void CInteractivePlaybackControl::OnPlayStop()
{
    if (m_playing || m_playingTransitions)
        OnStop();
    else
        m_playing = true;
}

void CInteractivePlaybackControl::OnUpdatePlayStop(GUT_CmdUI* cmdUI)
{
    if (!cmdUI)
        return;
    const bool playing = m_playing || m_playingTransitions;
    cmdUI->SetEnabled(true);
    cmdUI->SetCheck(playing, true);
    cmdUI->SetText(UT_String(QCoreApplication::translate("CInteractivePlaybackControl", playing ? "S&top" : "Pla&y")));
}
