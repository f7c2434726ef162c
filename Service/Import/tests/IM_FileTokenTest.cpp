/*
 * Checks the reader that import uses on text files: numbers picked out of a string, lines cut at
 * CR, LF or CR LF, and tokens searched from a file offset. FileOf puts the bytes into a temporary
 * file, and the reader works on the raw FILE pointer, so the File is declared before it and
 * outlives it. GetLine takes a start offset and gives back the offset after the line; feeding that
 * into the next call walks the file. The last test uses this walk to check the buffered search.
 */
#include "Service/Import/IM_FileToken.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The bytes are written by length, so NUL bytes go in too, and tmpfile opens in binary mode, so CR
// and LF stay as given. The rewind puts the position back at the first byte. The file is removed
// by the system once it is closed.
File FileOf(const std::string& bytes)
{
    File file(std::tmpfile());
    std::fwrite(bytes.data(), 1, bytes.size(), file.get());
    std::rewind(file.get());
    return file;
}

} // namespace

TEST(IM_FileToken, numbers_are_read_past_bracketed_text_which_does_not_nest)
{
    struct Case
    {
        const char* name;
        const char* text;
        unsigned count;
        bool result;
        std::vector<float> values;
    };
    // Text between the two given characters is skipped up to the first closing one. In "(x(y) 8)
    // 9" that is the one after y, so 8 counts as a number and the stray parenthesis is passed
    // over. The result is false when fewer numbers than asked for were found, but those read stay
    // in the array.
    const Case cases[] = {
        {"the number in parentheses is skipped, the minus kept", "(abc 1) 12 -3.5", 2, true, {12.0f, -3.5f}},
        {"parentheses do not nest", "(x(y) 8) 9", 2, true, {8.0f, 9.0f}},
        {"an unclosed parenthesis ends the reading", "4 (5 6", 3, false, {4.0f}},
        {"trailing signs are dropped", "7+- 2e1", 2, true, {7.0f, 20.0f}},
        {"too few numbers keep those read", "1 2", 3, false, {1.0f, 2.0f}},
        {"a creator line gives its version", "%%Creator: Adobe Illustrator(R) 8.0\n", 1, true, {8.0f}},
        {"two minus signs keep one", "--5", 1, true, {-5.0f}},
    };
    for (const Case& c : cases) {
        float values[8] = {};
        EXPECT_EQ(IM_FileToken::GetFloatFromString(c.text, c.count, values, '(', ')'), c.result) << c.name;
        for (std::size_t i = 0; i < c.values.size(); ++i)
            EXPECT_FLOAT_EQ(values[i], c.values[i]) << c.name << " value " << i;
    }
}

TEST(IM_FileToken, lines_keep_their_line_ends_of_every_kind)
{
    File file = FileOf("one\rtwo\r\nthree\nlast");
    IM_FileToken reader(file.get());
    std::string line;
    IM_FilePos pos = 0;
    IM_FilePos next = 0;
    // CR LF has to count as one line end, not two. The offsets after the lines are 4, 9, 15 and
    // 19, and the last line comes back without an end.
    const char* expected[] = {"one\r", "two\r\n", "three\n", "last"};
    for (const char* want : expected) {
        reader.GetLine(&pos, line, &next);
        EXPECT_EQ(line, want);
        EXPECT_EQ(next, pos + IM_FilePos(line.size()));
        pos = next;
    }
    reader.GetLine(&pos, line, &next);
    EXPECT_EQ(line, "");
    // An empty line with an unmoved offset is the sign for the end of the file; the line by line
    // search in the last test stops on it.
    EXPECT_EQ(next, pos);
    EXPECT_TRUE(reader.HasLineFeed());
}

TEST(IM_FileToken, a_long_line_comes_back_cut_at_511_bytes_and_the_next_read_goes_on_from_there)
{
    std::string bytes(600, 'a');
    // Marks the first byte after the cut, at offset 511. The second read then gets B, the 88
    // letters at 512 to 599 and the line feed.
    bytes[511] = 'B';
    bytes += "\nend\n";
    File file = FileOf(bytes);
    IM_FileToken reader(file.get());
    std::string line;
    IM_FilePos start = 0;
    IM_FilePos next = 0;
    reader.GetLine(&start, line, &next);
    EXPECT_EQ(line, std::string(511, 'a'));
    EXPECT_EQ(next, 511);
    // The two offsets swap roles here: next is where to start, and start receives the end.
    reader.GetLine(&next, line, &start);
    EXPECT_EQ(line, "B" + std::string(88, 'a') + "\n");
    // The search sees the same lines: "aB" spans the cut and is not found.
    IM_FilePos found = -1;
    const IM_FilePos zero = 0;
    EXPECT_FALSE(reader.GetTokenPosition("aB", &found, &zero));
    EXPECT_TRUE(reader.GetTokenPosition("Baa", &found, &zero));
    EXPECT_EQ(found, 511);
}

TEST(IM_FileToken, tokens_are_found_within_a_line_from_the_start_position_on)
{
    const std::string bytes = "%!PS-Adobe-3.0\n%%Creator: x\n%%EndSetup\n%AI5_BeginLayer\n1 2 m\r%%EndSetup again\r\n";
    File file = FileOf(bytes);
    IM_FileToken reader(file.get());
    IM_FilePos found = -1;
    const IM_FilePos zero = 0;
    ASSERT_TRUE(reader.GetTokenPosition("%%EndSetup", &found, &zero));
    EXPECT_EQ(found, IM_FilePos(bytes.find("%%EndSetup")));
    IM_FilePos layer = -1;
    // The search begins at the offset passed in, here that of the token just found.
    ASSERT_TRUE(reader.GetTokenPosition("%AI5_BeginLayer", &layer, &found));
    EXPECT_EQ(layer, IM_FilePos(bytes.find("%AI5_BeginLayer")));
    // One byte on is enough to leave the current match behind. The start then lies inside a line,
    // and the next token is found after a lone CR.
    const IM_FilePos after = layer + 1;
    ASSERT_TRUE(reader.GetTokenPosition("%%EndSetup", &found, &after));
    EXPECT_EQ(found, IM_FilePos(bytes.rfind("%%EndSetup")));
    // A token that never occurs: false once the whole file is read.
    EXPECT_FALSE(reader.GetTokenPosition("%%Trailer", &found, &zero));
    const IM_FilePos past = IM_FilePos(bytes.size()) + 10;
    EXPECT_FALSE(reader.GetTokenPosition("%", &found, &past));
}

TEST(IM_FileToken, a_search_over_many_blocks_finds_what_a_line_by_line_read_finds)
{
    std::string bytes;
    // Makes 828890 bytes, so the token that follows can only be reached after many reads of the
    // file. It is 11 bytes long with its line feed, hence size() - 11 below.
    for (int i = 0; i < 40000; ++i)
        bytes += "0 0 0 1 k " + std::to_string(i) + " 10 m\n";
    bytes += "%%EndSetup\n";
    File file = FileOf(bytes);
    IM_FileToken reader(file.get());
    IM_FilePos found = -1;
    const IM_FilePos zero = 0;
    ASSERT_TRUE(reader.GetTokenPosition("%%EndSetup", &found, &zero));
    EXPECT_EQ(found, IM_FilePos(bytes.size() - 11));
    // Lies in the middle of a line; GetLine starts right there and returns only the rest of it.
    const IM_FilePos from = IM_FilePos(bytes.find("39999"));
    std::string line;
    IM_FilePos next = 0;
    reader.GetLine(&from, line, &next);
    EXPECT_EQ(line, "39999 10 m\n");
}

TEST(IM_FileToken, a_file_without_line_feeds_is_told)
{
    File file = FileOf("%!PS-Adobe\r%%Creator: x\r");
    IM_FileToken reader(file.get());
    // Asked before the first read: GetLine still starts from the offset it is given, and CR alone
    // ends the line.
    EXPECT_FALSE(reader.HasLineFeed());
    std::string line;
    IM_FilePos start = 0;
    IM_FilePos next = 0;
    reader.GetLine(&start, line, &next);
    EXPECT_EQ(line, "%!PS-Adobe\r");
}

TEST(IM_FileToken, the_buffered_search_agrees_with_reading_line_by_line_over_ragged_bytes)
{
    // Lines of every length up to past the cut, CR, LF, CR LF and NUL bytes.
    std::string bytes;
    // A fixed seed makes the bytes the same in every run, so a failure can be repeated.
    unsigned seed = 12345;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    while (bytes.size() < 300000) {
        // Lengths run from 0 to 699, so some lines are longer than the 511 bytes one read returns.
        // An empty line that ends in LF after a CR merges with it into a single CR LF.
        const unsigned length = next() % 700;
        for (unsigned i = 0; i < length; ++i)
            bytes += "ab%\0c"[next() % 5];
        bytes += next() % 3 == 0 ? "\r" : next() % 2 ? "\n" : "\r\n";
    }
    File file = FileOf(bytes);
    IM_FileToken reader(file.get());
    for (const char* token : {"ab%", "%c", "bb", "\r", "aaaa"}) {
        IM_FilePos pos = IM_FilePos(next() % 1000);
        for (int round = 0; round < 50; ++round) {
            IM_FilePos fast = -1;
            const bool got = reader.GetTokenPosition(token, &fast, &pos);
            // The same search through GetLine.
            IM_FilePos slow = -1;
            std::string line;
            // The reference search: read a line, look in it, go on from the offset after it.
            // std::string::find goes by length, so a NUL inside a line does not end the search
            // early.
            for (IM_FilePos at = pos;;) {
                IM_FilePos after = at;
                reader.GetLine(&at, line, &after);
                if (after == at)
                    break;
                const std::size_t in = line.find(token);
                if (in != std::string::npos) {
                    // The line's start is the offset after it less its size; adding the place
                    // within the line gives the file offset.
                    slow = after - IM_FilePos(line.size()) + IM_FilePos(in);
                    break;
                }
                at = after;
            }
            ASSERT_EQ(got, slow >= 0) << token;
            if (!got)
                break;
            ASSERT_EQ(fast, slow) << token;
            // One byte on rather than a token's length, so that overlapping matches such as "bb"
            // in "bbb" are compared too.
            pos = fast + 1;
        }
    }
}
