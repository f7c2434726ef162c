/*
 * Turns a movie layer error code into readable text, made of a name from a fixed table and the
 * number, so that a code outside the table can still be told apart. For example, -108 reads
 * "Memory full error(-108)".
 */
#include "Service/Media/QT_Exception.h"

namespace {

const char* NameOf(std::int32_t code)
{
    switch (code) {
    case -39: return "End of file error";
    case -43: return "File not found error";
    case -50: return "Parameter error";
    case -108: return "Memory full error";
    case -109: return "NIL master pointer error";
    case -117: return "Block is locked error";
    case -157: return "Invalid pixel depth error";
    case -223: return "Invalid compression type";
    case -2008: return "Invalid media error";
    case -2009: return "Invalid track error";
    case -2010: return "Invalid movie error";
    case -2014: return "Invalid duration error";
    case -2015: return "Invalid time error";
    case -2048: return "No movie found";
    case -8961: return "No codec error";
    default: return "unknown";
    }
}

} // namespace

const char* QT_Exception::what() const noexcept
{
    // Building the string can run out of memory, and an exception leaving a noexcept function ends
    // the program, so a literal that needs no allocation stands in.
    try {
        if (m_code == kNilp)
            m_text = "NULL pointer exception";
        else
            m_text = std::string(NameOf(m_code)) + "(" + std::to_string(m_code) + ")";
    } catch (...) {
        return "QT_Exception";
    }
    return m_text.c_str();
}
