#include "Service/Import/IM_FileToken.h"

#include <algorithm>
#include <clocale>
#include <cstring>
#include <locale.h>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kWindow = 1u << 18;

bool SeekTo(std::FILE* file, IM_FilePos pos) { return fseeko(file, off_t(pos), SEEK_SET) == 0; }

IM_FilePos Tell(std::FILE* file)
{
    const off_t pos = ftello(file);
    return pos < 0 ? 0 : IM_FilePos(pos);
}

// The end of the line that starts at `data[0]`, of `size` bytes available
// (`atEof`: no byte follows them), cut at 511 bytes as GetLine cuts it.
std::size_t LineEnd(const char* data, std::size_t size)
{
    const std::size_t limit = IM_FileToken::kBufferLength - 1;
    std::size_t end = size;
    for (std::size_t i = 0; i < size && i < std::size_t(IM_FileToken::kBufferLength); ++i) {
        const char c = data[i];
        if (c == '\n') {
            end = i + 1;
            break;
        }
        if (c == '\r') {
            end = (i + 1 < size && data[i + 1] == '\n') ? i + 2 : i + 1;
            break;
        }
        if (i + 1 == std::size_t(IM_FileToken::kBufferLength))
            end = i + 1;
    }
    return end > limit ? limit : end;
}

// The start of the line (as GetLine cuts lines) that holds `data[at]`,
// where `data[0]` starts a line: after the last line end before it, then
// in steps of `cut` bytes along a longer line.
std::size_t LineStartBefore(const char* data, std::size_t at, std::size_t cut)
{
    std::size_t after = 0;
    if (at > 0) {
        const void* lf = memrchr(data, '\n', at);
        std::size_t limit = at;
        // A CR ends a line unless an LF follows it (which then ends it).
        while (limit > 0) {
            const void* cr = memrchr(data, '\r', limit);
            if (!cr)
                break;
            const std::size_t r = std::size_t(static_cast<const char*>(cr) - data);
            if (r + 1 < at && data[r + 1] == '\n') {
                limit = r;
                break; // its LF is found by the LF search
            }
            if (r + 1 == at && data[r + 1] == '\n') {
                limit = r;
                continue;
            }
            after = r + 1;
            break;
        }
        if (lf)
            after = std::max(after, std::size_t(static_cast<const char*>(lf) - data) + 1);
    }
    return after + (at - after) / cut * cut;
}

// A line's text as GetLine reads it: up to its first NUL.
std::string_view LineText(const char* line, std::size_t length)
{
    const void* nul = std::memchr(line, '\0', length);
    return std::string_view(line, nul ? std::size_t(static_cast<const char*>(nul) - line) : length);
}

// Reads the file in large blocks for a pass over many lines.
class Window
{
public:
    Window(std::FILE* file, IM_FilePos start)
        : m_file(file)
        , m_start(start)
        , m_data(kWindow)
    {
        Fill();
    }

    // The bytes from `pos` on, at least a buffer's length unless the file
    // ends first.
    bool AtEof() const { return m_eof; }

    std::string_view At(IM_FilePos pos)
    {
        if (pos < m_start || pos > m_start + IM_FilePos(m_size)) {
            m_start = pos;
            m_size = 0;
            Fill();
        } else if (!m_eof && pos + IM_FileToken::kBufferLength + 1 > m_start + IM_FilePos(m_size)) {
            const std::size_t offset = std::size_t(pos - m_start);
            std::memmove(m_data.data(), m_data.data() + offset, m_size - offset);
            m_size -= offset;
            m_start = pos;
            Fill();
        }
        const std::size_t offset = std::size_t(pos - m_start);
        return std::string_view(m_data.data() + offset, m_size - offset);
    }

private:
    void Fill()
    {
        if (m_size == 0 && !SeekTo(m_file, m_start)) {
            m_eof = true;
            return;
        }
        if (m_size != 0)
            SeekTo(m_file, m_start + IM_FilePos(m_size));
        while (m_size < m_data.size()) {
            const std::size_t got = std::fread(m_data.data() + m_size, 1, m_data.size() - m_size, m_file);
            m_size += got;
            if (got == 0) {
                m_eof = true;
                break;
            }
        }
    }

    std::FILE* m_file;
    IM_FilePos m_start;
    std::vector<char> m_data;
    std::size_t m_size = 0;
    bool m_eof = false;
};

// "%f" as the C locale reads it, whatever locale the program runs in.
bool ScanFloat(const std::string& piece, float& value)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const locale_t previous = uselocale(cLocale);
    const bool ok = std::sscanf(piece.c_str(), "%f", &value) == 1;
    uselocale(previous);
    return ok;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool InNumberSet(char c) { return IsDigit(c) || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'; }

} // namespace

IM_FileToken::IM_FileToken(std::FILE* file)
    : m_file(file)
{
    m_hasLineFeed = false;
    if (m_file && SeekTo(m_file, 0)) {
        char block[8192];
        std::size_t got;
        while (!m_hasLineFeed && (got = std::fread(block, 1, sizeof block, m_file)) > 0)
            m_hasLineFeed = std::memchr(block, '\n', got) != nullptr;
    }
    if (m_file)
        SeekTo(m_file, 0);
}

void IM_FileToken::GetLine(const IM_FilePos* start, std::string& line, IM_FilePos* next)
{
    line.clear();
    const IM_FilePos from = start ? *start : 0;
    if (next)
        *next = from;
    if (!m_file || !SeekTo(m_file, from))
        return;
    for (;;) {
        const int c = std::fgetc(m_file);
        if (c == EOF || c == '\n')
            break;
        if (c == '\r') {
            const int after = std::fgetc(m_file);
            if (after != '\n' && after != EOF)
                std::ungetc(after, m_file);
            break;
        }
    }
    IM_FilePos end = Tell(m_file);
    if (end - from >= kBufferLength)
        end = from + kBufferLength - 1;
    std::memset(m_buffer, 0, sizeof m_buffer);
    SeekTo(m_file, from);
    const std::size_t got = std::fread(m_buffer, 1, std::size_t(end - from), m_file);
    line.assign(m_buffer, ::strnlen(m_buffer, got));
    if (next)
        *next = from + IM_FilePos(got);
}

bool IM_FileToken::GetTokenPosition(const std::string& token, IM_FilePos* found, const IM_FilePos* start)
{
    if (!m_file)
        return false;
    // One pass over the window with a block search; a candidate counts when
    // it lies within the text of one of the lines GetLine would read (cut at
    // 511 bytes, ended by a NUL), found from a known line start backwards.
    Window window(m_file, start ? *start : 0);
    IM_FilePos pos = start ? *start : 0; // always the start of a line
    const std::size_t cut = std::size_t(IM_FileToken::kBufferLength) - 1;
    if (token.empty())
        return false;
    for (;;) {
        const std::string_view view = window.At(pos);
        if (view.empty())
            return false;
        const char* data = view.data();
        const std::size_t size = view.size();
        // Candidates start before `limit`, so their line lies inside the view.
        const bool whole = window.AtEof();
        const std::size_t limit = whole ? size : (size > 2 * kBufferLength ? size - kBufferLength : 0);
        if (limit == 0) {
            // Too little ahead to search in blocks: one line as GetLine reads it.
            const std::size_t end = LineEnd(data, size);
            const std::string_view text = LineText(data, end);
            const std::size_t at = text.find(token);
            if (at != std::string_view::npos) {
                // As the line reader tells it: the line's end, back by its text, on by the offset.
                if (found)
                    *found = pos + IM_FilePos(end) - IM_FilePos(text.size()) + IM_FilePos(at);
                return true;
            }
            pos += IM_FilePos(end);
            continue;
        }
        std::size_t from = 0;
        while (from < limit) {
            const void* hit = memmem(data + from, std::min(size - from, limit - from + token.size() - 1),
                                     token.data(), token.size());
            if (!hit)
                break;
            const std::size_t at = std::size_t(static_cast<const char*>(hit) - data);
            const std::size_t line = LineStartBefore(data, at, cut);
            const std::size_t end = line + LineEnd(data + line, size - line);
            const std::size_t text = LineText(data + line, end - line).size();
            if (at + token.size() <= line + text) {
                if (found)
                    *found = pos + IM_FilePos(end) - IM_FilePos(text) + IM_FilePos(at - line);
                return true;
            }
            from = at + 1;
        }
        // Nothing before `limit`: on from the line that holds it.
        const std::size_t next = LineStartBefore(data, limit, cut);
        pos += IM_FilePos(next > 0 ? next : LineEnd(data, size));
    }
}

bool IM_FileToken::GetFloatFromString(const std::string& text, unsigned count, float* values, char open, char close)
{
    unsigned read = 0;
    std::size_t from = 0;
    while (read < count) {
        std::size_t at = from;
        while (at < text.size() && !IsDigit(text[at]) && text[at] != open)
            ++at;
        if (at >= text.size())
            break;
        if (text[at] == open && !IsDigit(open)) {
            const std::size_t shut = text.find(close, at + 1);
            if (shut == std::string::npos)
                break;
            from = shut + 1;
            continue;
        }
        std::size_t end = at + 1;
        while (end < text.size() && InNumberSet(text[end]))
            ++end;
        std::size_t first = at;
        if (first > 0 && text[first - 1] == '-')
            --first;
        std::size_t last = end;
        while (last > at + 1 && (text[last - 1] == '+' || text[last - 1] == '-'))
            --last;
        if (!ScanFloat(text.substr(first, last - first), values[read]))
            break;
        ++read;
        from = end;
    }
    return read == count;
}
