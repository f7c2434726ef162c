// The file token reader over any bytes: every line it reads advances and
// fits the buffer, its buffered keyword search finds what a search line by
// line with GetLine finds, and numbers are read from every line.

#include "Service/Import/IM_FileToken.h"

#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// unique_ptr does not call its deleter on null, so a failed open never reaches fclose.
struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The search as GetLine's lines give it.
bool LineByLine(IM_FileToken& reader, const std::string& token, IM_FilePos start, IM_FilePos& found)
{
    std::string line;
    for (IM_FilePos pos = start;;) {
        // Starting next at pos makes "no advance" the sign that the lines have ended.
        IM_FilePos next = pos;
        reader.GetLine(&pos, line, &next);
        if (next == pos)
            return false;
        const std::size_t at = line.find(token);
        if (at != std::string::npos) {
            // Counted back from the end of the line, since the advance may be larger than the
            // text. With next 30, a line of 18 characters and a match at 4, the token is at 16.
            found = next - IM_FilePos(line.size()) + IM_FilePos(at);
            return true;
        }
        pos = next;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 16))
        return 0;
    // fmemopen works on this buffer without copying it, so bytes must be declared before file and
    // outlive it. The added zero is not part of the size passed on.
    std::vector<char> bytes(data, data + size);
    bytes.push_back('\0');
    // fmemopen may refuse a size of zero, so empty input gets an empty temporary file.
    std::unique_ptr<std::FILE, FileCloser> file(size ? fmemopen(bytes.data(), size, "rb") : std::tmpfile());
    if (!file)
        return 0;
    IM_FileToken reader(file.get());

    std::string line;
    std::vector<std::string> lines;
    IM_FilePos pos = 0;
    for (;;) {
        IM_FilePos next = pos;
        reader.GetLine(&pos, line, &next);
        if (next == pos)
            break;
        if (next < pos || next - pos > IM_FileToken::kBufferLength - 1 || line.size() > std::size_t(next - pos))
            CvnFuzz::Fail("a line outside the buffer or going back");
        lines.push_back(line);
        pos = next;
    }
    // Each line starts where the last one ended, so the final position must equal the size:
    // advances of 4 and 6 cover 10 bytes.
    if (pos != IM_FilePos(size))
        CvnFuzz::Fail("the lines do not cover the file");

    std::vector<std::string> tokens = {"%%EndSetup", "%AI5_BeginLayer", "\r", "\n"};
    // Three bytes from the middle of the input, all inside it.
    if (size >= 3)
        tokens.emplace_back(reinterpret_cast<const char*>(data) + (size - 3) / 2, 3);
    for (const std::string& token : tokens) {
        // The second start can fall in the middle of a line; for 10 bytes it is 3.
        for (IM_FilePos start : {IM_FilePos(0), IM_FilePos(size / 3)}) {
            IM_FilePos fast = -1;
            IM_FilePos slow = -1;
            const bool a = reader.GetTokenPosition(token, &fast, &start);
            const bool b = LineByLine(reader, token, start, slow);
            // Positions are compared only when both searches found the token.
            if (a != b || (a && fast != slow))
                CvnFuzz::Fail("the buffered search and the line-by-line search disagree");
        }
    }

    // Must hold the largest count passed below, 16.
    float values[16];
    for (const std::string& text : lines) {
        IM_FileToken::GetFloatFromString(text, 16, values, '(', ')');
        IM_FileToken::GetFloatFromString(text, 3, values, '[', ']');
    }
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    const std::string dir = folder;
    CvnFuzz::WriteFile(dir + "/header.ai",
                       "%!PS-Adobe-3.0\n%%Creator: Adobe Illustrator(R) 8.0\n%%EndSetup\n%AI5_BeginLayer\n"
                       "%AI5_BeginGradient: (Black, White)\n(Black, White) 0 2 Bd\n[\n0 1 0 0 1 50 100 %_Bs\n");
    CvnFuzz::WriteFile(dir + "/cr-lines.ai", "%!PS-Adobe-2.0\r%%Creator: FreeHand 5\r%%EndSetup\r1 (a) 2 [3] 4\r");
    // Puts the keyword at offset 600, behind one long run without a line end.
    std::string cut(600, 'x');
    cut += "%%EndSetup\r\n";
    CvnFuzz::WriteFile(dir + "/cut-line.ai", cut);
    return 0;
}
