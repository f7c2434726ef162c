#pragma once

// IM_FileToken: lines, keyword positions and numbers of an open stdio file,
// for the Illustrator reader's header and gradient reads. A line is what
// lies up to and including its line end (LF, CR LF or a lone CR), cut at
// 511 bytes; a keyword is found only within one such line. Every call
// positions the file itself, so calls may come in any order. The file stays
// the caller's.

#include <cstdint>
#include <cstdio>
#include <string>

// A byte offset in the file.
using IM_FilePos = std::int64_t;

class IM_FileToken
{
public:
    static constexpr int kBufferLength = 512;

    explicit IM_FileToken(std::FILE* file);
    IM_FileToken(const IM_FileToken&) = delete;
    IM_FileToken& operator=(const IM_FileToken&) = delete;
    ~IM_FileToken() = default;

    // The line that begins at `start` (its line end kept, text after a NUL
    // byte left out); `next` is the first byte after it.
    void GetLine(const IM_FilePos* start, std::string& line, IM_FilePos* next);
    // The first position at or after `start` where `token` occurs within a
    // line; false after the whole rest of the file.
    bool GetTokenPosition(const std::string& token, IM_FilePos* found, const IM_FilePos* start);
    // Reads `count` numbers in order, passing over text from `open` to the
    // next `close`; true only when all were read (those read stay in
    // `values` either way).
    static bool GetFloatFromString(const std::string& text, unsigned count, float* values, char open, char close);

    // Whether the file holds a line feed at all; a file without one ends
    // its lines with CR alone.
    bool HasLineFeed() const { return m_hasLineFeed; }

private:
    // One line of the buffered pass: its start, its end (after the line
    // end, or cut) and its text up to the first NUL.
    bool NextSegment(IM_FilePos start, IM_FilePos& next, std::string& text);

    char m_buffer[kBufferLength] = {};
    std::FILE* m_file;
    bool m_hasLineFeed = true;
};
