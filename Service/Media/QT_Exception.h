#pragma once

// QT_Exception: a failure of the movie layer, carrying its error code (or
// kNilp when no object was produced). what() names the code.

#include <cstdint>
#include <exception>
#include <string>

class QT_Exception : public std::exception
{
public:
    // 'nilp': a call gave no object.
    static constexpr std::int32_t kNilp = 0x6E696C70;

    explicit QT_Exception(std::int32_t code)
        : m_code(code)
    {
    }
    ~QT_Exception() override = default;

    std::int32_t GetCode() const { return m_code; }
    // "Parameter error(-50)", "unknown(-2011)", "NULL pointer exception";
    // rebuilt on every call, valid as long as the exception.
    const char* what() const noexcept override;

private:
    std::int32_t m_code;
    mutable std::string m_text;
};
