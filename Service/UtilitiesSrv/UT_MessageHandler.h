#pragma once

// The service layer never draws a dialog: it reports and asks through the
// installed UT_MessageHandler (the window layer's message boxes in the
// program, a scripted one in tests). With no handler installed every message
// is dropped: boxes answer 0, the save question answers cancel, and a
// silenceable question counts as answered with its first button.

#include "Service/UtilitiesSrv/UT_String.h"

class UT_MessageHandler
{
public:
    // A fixed type: a number outside the list is still a value, and handlers
    // map it to their default.
    enum MessageType : int {
        eError = 0, // critical icon
        eWarning = 1,
        eInformation = 2, // also used for questions
    };

    virtual ~UT_MessageHandler() = default;

    // Shows the message; 1 for the first button, 2 for the second, 0 for the
    // third or a box dismissed otherwise. An empty title stands for the
    // product name, an empty first label for the standard acknowledge
    // button; an empty second or third label leaves that button out.
    virtual int HandleMessage(MessageType type, const UT_String& title, const UT_String& text, const UT_String& button1,
                              const UT_String& button2, const UT_String& button3) = 0;

    // Whether to save changes, asking `question`, or when that is empty
    // whether to save the named document. 1 save, 2 do not save, 0 cancel.
    // The flag is passed through for the handler. Here: 2, without asking.
    virtual int AskSaveChange(bool flag, const UT_String& name, const UT_String& question);

    // A message with a choice not to show it again: sets `dontShowAgain` to
    // the user's choice and answers as HandleMessage. Here: the text through
    // HandleMessage (same type, empty title, no labels), never silenced.
    virtual int HandleAnnoyingMessage(MessageType type, const UT_String& text, bool& dontShowAgain,
                                      const UT_String& button1, const UT_String& button2);

    // A message that asks nothing and holds nothing up: what runs (a
    // playback) goes on while it is shown. Here: the text through
    // HandleMessage (same type, empty title, no labels).
    virtual void HandleNotice(MessageType type, const UT_String& text);
};

// Installs a handler for the setter's lifetime; setters nest like a stack,
// each putting back the handler it found.
class UT_MsgHandlerSetter
{
public:
    explicit UT_MsgHandlerSetter(UT_MessageHandler* handler);
    ~UT_MsgHandlerSetter();
    UT_MsgHandlerSetter(const UT_MsgHandlerSetter&) = delete;
    UT_MsgHandlerSetter& operator=(const UT_MsgHandlerSetter&) = delete;

private:
    UT_MessageHandler* m_previous;
};

// The installed handler, or null.
UT_MessageHandler* UT_GetMessageHandler();

int UT_MessageBox(UT_MessageHandler::MessageType type, const UT_String& title, const UT_String& text,
                  const UT_String& button1 = UT_String(), const UT_String& button2 = UT_String(),
                  const UT_String& button3 = UT_String());

// A warning with the product name as title and one acknowledge button.
void UT_WarningMessage(const UT_String& text);
// An error, respectively information, box with an empty title and the
// standard button.
void UT_ErrorMessage(const UT_String& text);
void UT_InfoMessage(const UT_String& text);
// A notice through the installed handler's HandleNotice.
void UT_NoticeMessage(UT_MessageHandler::MessageType type, const UT_String& text);

int UT_AskSaveChange(bool flag, const UT_String& name, const UT_String& question);

// Silenced messages are kept in the user preferences, group
// "AnnoyingMessage", keyed by their full text with the value 1; a text that
// changes (another file name in it, another language) shows again.
bool UT_ShouldShowThisAnnoyingMessage(UT_String text);
void UT_DontShowThisAnnoyingMessageAgain(UT_String text);
void ShowMeAllAnnoyingMessageAgain();

void UT_AnnoyingInfoMessage(UT_String text);
// True when answered with the first button; a silenced question is true
// without asking. Ticking "don't show again" silences it only together with
// the first button.
bool UT_AnnoyingQuestionMessage(UT_String text, UT_String button1, UT_String button2);
