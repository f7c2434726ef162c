/*
 * Converts the message once, at construction, so what() can return a pointer that lives as long as
 * the exception.
 */
#include "Service/UtilitiesSrv/UT_CommandError.h"

#include <utility>

UT_CommandError::UT_CommandError(UT_String message)
    : m_message(std::move(message))
    , m_what(m_message.utf8())
{}

UT_CommandError::~UT_CommandError() = default;

const char* UT_CommandError::what() const noexcept
{
    return m_what.c_str();
}
