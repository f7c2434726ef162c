/*
 * Collects what a reader reports while it runs and passes a cancel on to the importer as one flag,
 * which constructing the adapter clears and the callback sets.
 */
#include "Service/Import/IM_ImportMessages.h"

#include "Service/Import/SDK/SDK_Importer.h"

#include <algorithm>

int Import_MessageHandler::HandleMessage(MessageType, const UT_String&, const UT_String& text,
                                         const UT_String& button1, const UT_String&, const UT_String&)
{
    // A question: no one is there to answer it.
    if (!button1.empty())
        return 0;
    // Compared by text alone, so messages that differ only in title or type count as one.
    if (std::find(m_messages.begin(), m_messages.end(), text) == m_messages.end())
        m_messages.push_back(text);
    return 1;
}

bool Import_MessageHandler::GetMessages(UT_String& text, int& count) const
{
    for (const UT_String& message : m_messages) {
        text += message;
        text += u"\n";
    }
    // Counts distinct messages, whatever the caller's text held before.
    count = int(m_messages.size());
    return !text.empty();
}

IM_CancellationAdapter::IM_CancellationAdapter(SDK_CancellableInterface* target, UT_CancellerSubject* subject)
    : UT_CancelObserver(subject)
    , m_target(target)
{
    if (m_target)
        m_target->SetCancelled(false);
}

void IM_CancellationAdapter::CancelCallBack()
{
    if (m_target)
        m_target->SetCancelled(true);
}
