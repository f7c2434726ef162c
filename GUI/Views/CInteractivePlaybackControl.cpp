#include "GUI/Views/CInteractivePlaybackControl.h"

#include "GUI/Windows/Commands/GUT_CmdUI.h"

#include <QCoreApplication>
#include <QByteArray>
#include <QMetaObject>

CInteractivePlaybackControl::CInteractivePlaybackControl(QObject* application, SPO_SettingsMgr* settings)
    : QObject(application)
    , m_settings(settings)
{}

namespace {
// The application hears of plain playback, not of playback with
// transitions; it lies above the views.
void TellApplication(QObject* application, const char* method)
{
    if (application && application->metaObject()->indexOfMethod((QByteArray(method) + "()").constData()) >= 0)
        QMetaObject::invokeMethod(application, method, Qt::DirectConnection);
}
} // namespace

void CInteractivePlaybackControl::OnStop()
{
    const bool plain = m_playing;
    m_playing = false;
    m_playingTransitions = false;
    if (plain)
        TellApplication(parent(), "OnInteractivePlaybackStop");
}

void CInteractivePlaybackControl::OnPlayStop()
{
    if (m_playing || m_playingTransitions) {
        OnStop();
        return;
    }
    m_playing = true;
    TellApplication(parent(), "OnInteractivePlaybackStart");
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
