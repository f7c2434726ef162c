#include "Service/Persistence/DB_Exception.h"

namespace {
UT_String Latin1Units(const char* text)
{
    UT_String s;
    if (text)
        for (const char* p = text; *p; ++p)
            s.push_back(static_cast<UT_Char>(static_cast<unsigned char>(*p)));
    return s;
}
} // namespace

DB_Exception::DB_Exception(const char* message)
    : m_message(Latin1Units(message))
    , m_what(UT_W2S(m_message))
{}

DB_Exception::DB_Exception(const UT_String& message)
    : m_message(message)
    , m_what(UT_W2S(m_message))
{}

DB_Exception::~DB_Exception() = default;

const char* DB_Exception::what() const noexcept
{
    return m_what.c_str();
}
