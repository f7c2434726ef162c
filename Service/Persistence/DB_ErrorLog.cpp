#include "Service/Persistence/DB_ErrorLog.h"

#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_Messages.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

DB_ErrorLog::DB_ErrorLog() = default;

DB_ErrorLog::~DB_ErrorLog()
{
    if (displayOnDestroy && !m_messages.empty())
        DisplayErrorMessages(header);
}

void DB_ErrorLog::AddErrorMessage(const DB_Exception& exception)
{
    m_messages.push_back(exception.GetMessage());
}

void DB_ErrorLog::AddErrorMessage(const UT_String& message)
{
    m_messages.push_back(message);
}

UT_String DB_ErrorLog::BuildText(const UT_String& heading) const
{
    UT_String text;
    if (!heading.empty())
        text = heading + "\n\n";
    for (std::size_t i = 0; i < m_messages.size() && i < kMessagesShown; ++i)
        text += m_messages[i] + "\n";
    if (m_messages.size() > kMessagesShown)
        text += DB_Messages::Translate("More errors...\n[E1016]") + "\n";
    return text;
}

void DB_ErrorLog::DisplayErrorMessages(const UT_String& heading)
{
    if (m_messages.empty())
        return;
    UT_MessageBox(UT_MessageHandler::eError, UT_String(), BuildText(heading));
}
