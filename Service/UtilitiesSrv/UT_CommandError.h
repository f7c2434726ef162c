#pragma once

#include "Service/UtilitiesSrv/UT_String.h"

#include <exception>
#include <string>

// A change that cannot be made: what it needs is gone (the drawing an undo
// step changed, the view a tool draws in). Whoever throws it has changed
// nothing, or has put back what it changed; the message is ready to show.
class UT_CommandError : public std::exception
{
public:
    explicit UT_CommandError(UT_String message);
    ~UT_CommandError() override;

    UT_String const& GetMessage() const { return m_message; }
    const char* what() const noexcept override;

private:
    UT_String m_message;
    std::string m_what;
};
