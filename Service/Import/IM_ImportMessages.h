#pragma once

// Import_MessageHandler: while a reader runs, the program's message
// handler, which keeps each message once and answers every question with
// 0 (no button). IM_CancellationAdapter: tells a running importer when the
// user cancels the progress display.

#include "Service/UtilitiesSrv/UT_CancellerSubject.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <vector>

class SDK_CancellableInterface;

class Import_MessageHandler : public UT_MessageHandler
{
public:
    int HandleMessage(MessageType type, const UT_String& title, const UT_String& text, const UT_String& button1,
                      const UT_String& button2, const UT_String& button3) override;
    // Appends each message and a line break; false when `text` is still empty.
    bool GetMessages(UT_String& text, int& count) const;

private:
    std::vector<UT_String> m_messages;
};

class IM_CancellationAdapter : public UT_CancelObserver
{
public:
    // Tells the target the import starts (not cancelled).
    IM_CancellationAdapter(SDK_CancellableInterface* target, UT_CancellerSubject* subject);
    void CancelCallBack() override;

private:
    SDK_CancellableInterface* m_target;
};
