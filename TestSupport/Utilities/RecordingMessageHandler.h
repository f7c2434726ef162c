/*
 * Each message that reaches this handler is kept with its type, titles and first button in order
 * of arrival, and is answered with 1 at once, so a test can read them afterwards.
 */
#pragma once

#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <vector>

// Records every message box instead of showing it, while installed.
struct RecordingMessageHandler : UT_MessageHandler
{
    struct Shown
    {
        MessageType type;
        UT_String title;
        UT_String text;
        UT_String button1;
    };
    std::vector<Shown> shown;
    UT_MsgHandlerSetter setter{this};

    int HandleMessage(MessageType type, const UT_String& title, const UT_String& text, const UT_String& button1,
                      const UT_String&, const UT_String&) override
    {
        shown.push_back({type, title, text, button1});
        return 1;
    }
};
