#pragma once

#include "Service/UtilitiesSrv/UT_String.h"

#include <exception>
#include <string>

// The persistence error: a message ready to show to the user (translated,
// formatted, ending with its bracketed code).
class DB_Exception : public std::exception
{
public:
    // Each byte of the 8-bit text becomes one UTF-16 unit.
    explicit DB_Exception(const char* message);
    explicit DB_Exception(const UT_String& message);
    ~DB_Exception() override;

    const UT_String& GetMessage() const { return m_message; }
    // The message in the system's 8-bit encoding. Every exception keeps its
    // own text, so the pointer stays valid and unchanged as long as the
    // exception lives.
    const char* what() const noexcept override;

private:
    UT_String m_message;
    std::string m_what;
};
