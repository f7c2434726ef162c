#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"

#include <utility>

namespace {

UT_MessageHandler* g_MessageHandler = nullptr;

const UT_String& annoyingGroup()
{
    static const UT_String group("AnnoyingMessage");
    return group;
}

} // namespace

int UT_MessageHandler::AskSaveChange(bool, const UT_String&, const UT_String&)
{
    return 2;
}

int UT_MessageHandler::HandleAnnoyingMessage(MessageType type, const UT_String& text, bool& dontShowAgain,
                                             const UT_String&, const UT_String&)
{
    dontShowAgain = false;
    return HandleMessage(type, UT_String(), text, UT_String(), UT_String(), UT_String());
}

void UT_MessageHandler::HandleNotice(MessageType type, const UT_String& text)
{
    HandleMessage(type, UT_String(), text, UT_String(), UT_String(), UT_String());
}

UT_MsgHandlerSetter::UT_MsgHandlerSetter(UT_MessageHandler* handler)
    : m_previous(std::exchange(g_MessageHandler, handler))
{}

UT_MsgHandlerSetter::~UT_MsgHandlerSetter()
{
    g_MessageHandler = m_previous;
}

UT_MessageHandler* UT_GetMessageHandler()
{
    return g_MessageHandler;
}

int UT_MessageBox(UT_MessageHandler::MessageType type, const UT_String& title, const UT_String& text,
                  const UT_String& button1, const UT_String& button2, const UT_String& button3)
{
    if (!g_MessageHandler)
        return 0;
    return g_MessageHandler->HandleMessage(type, title, text, button1, button2, button3);
}

void UT_WarningMessage(const UT_String& text)
{
    UT_MessageBox(UT_MessageHandler::eWarning, UT_String(), text);
}

void UT_ErrorMessage(const UT_String& text)
{
    UT_MessageBox(UT_MessageHandler::eError, UT_String(), text);
}

void UT_InfoMessage(const UT_String& text)
{
    UT_MessageBox(UT_MessageHandler::eInformation, UT_String(), text);
}

void UT_NoticeMessage(UT_MessageHandler::MessageType type, const UT_String& text)
{
    if (g_MessageHandler)
        g_MessageHandler->HandleNotice(type, text);
}

int UT_AskSaveChange(bool flag, const UT_String& name, const UT_String& question)
{
    if (!g_MessageHandler)
        return 0;
    return g_MessageHandler->AskSaveChange(flag, name, question);
}

bool UT_ShouldShowThisAnnoyingMessage(UT_String text)
{
    UT_PreferenceAccess* prefs = UT_PreferenceAccess::Installed();
    return !prefs || prefs->LoadUserPref(annoyingGroup(), text, 0) == 0;
}

void UT_DontShowThisAnnoyingMessageAgain(UT_String text)
{
    if (UT_PreferenceAccess* prefs = UT_PreferenceAccess::Installed())
        prefs->StoreUserPref(annoyingGroup(), text, 1);
}

void ShowMeAllAnnoyingMessageAgain()
{
    if (UT_PreferenceAccess* prefs = UT_PreferenceAccess::Installed())
        prefs->DeleteUserPref(annoyingGroup());
}

void UT_AnnoyingInfoMessage(UT_String text)
{
    if (!UT_ShouldShowThisAnnoyingMessage(text))
        return;
    bool dontShowAgain = false;
    if (g_MessageHandler)
        g_MessageHandler->HandleAnnoyingMessage(UT_MessageHandler::eInformation, text, dontShowAgain, UT_String(),
                                                UT_String());
    if (dontShowAgain)
        UT_DontShowThisAnnoyingMessageAgain(text);
}

bool UT_AnnoyingQuestionMessage(UT_String text, UT_String button1, UT_String button2)
{
    if (!UT_ShouldShowThisAnnoyingMessage(text))
        return true;
    bool dontShowAgain = false;
    int answer = 1;
    if (g_MessageHandler)
        answer = g_MessageHandler->HandleAnnoyingMessage(UT_MessageHandler::eInformation, text, dontShowAgain, button1,
                                                         button2);
    if (dontShowAgain && answer == 1)
        UT_DontShowThisAnnoyingMessageAgain(text);
    return answer == 1;
}
