#pragma once

#include "Service/UtilitiesSrv/UT_String.h"

#include <vector>

class DB_Exception;

// Collects the messages of a long load or save so that they are shown
// together in one message box at the end.
class DB_ErrorLog
{
public:
    static constexpr std::size_t kMessagesShown = 11;

    DB_ErrorLog();
    // Shows the messages under `header` when displayOnDestroy is set.
    ~DB_ErrorLog();
    DB_ErrorLog(const DB_ErrorLog&) = delete;
    DB_ErrorLog& operator=(const DB_ErrorLog&) = delete;

    bool IsEmpty() const { return m_messages.empty(); }
    void AddErrorMessage(const DB_Exception& exception);
    void AddErrorMessage(const UT_String& message);
    std::vector<UT_String> GetMessageList() const { return m_messages; }
    // Drops the messages; the flag and header stay.
    void Clear() { m_messages.clear(); }
    // Shows the messages now (at most eleven, then a line that more
    // follow); the log keeps them.
    void DisplayErrorMessages(const UT_String& header);

    // The text DisplayErrorMessages shows.
    UT_String BuildText(const UT_String& header) const;

    bool displayOnDestroy = false;
    UT_String header;

private:
    std::vector<UT_String> m_messages;
};
