/*
 * Exercises DB_File on real files in a temporary folder. Where a test reads back what it wrote,
 * the writing object is closed or destroyed before another one opens the same path.
 */
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_File.h"
#include "TestSupport/CvnTestTemp.h"

#include <gtest/gtest.h>

namespace {

PL_FileSpec Spec(const CvnTestTemp& temp, const char* name)
{
    return PL_FileSpec(UT_String(temp.file(name)));
}

} // namespace

TEST(DB_File, writes_reads_and_reports_the_end_only_after_a_read_hits_it)
{
    CvnTestTemp temp;
    DB_File out;
    ASSERT_TRUE(out.CreateForOutput(Spec(temp, "a.bin")));
    out.Write("abcd", 4);
    EXPECT_EQ(out.Close(), 0);

    DB_File in;
    ASSERT_TRUE(in.OpenForInput(Spec(temp, "a.bin")));
    EXPECT_EQ(in.GetStreamName(), UT_String("a.bin"));
    EXPECT_EQ(in.Size(), 4);
    char buffer[4];
    in.Read(buffer, 4);
    EXPECT_EQ(in.Pos(), 4);
    // Having read 4 of 4 bytes is not yet the end; the failed read of a fifth byte sets the state,
    // and Reset clears it along with the position.
    EXPECT_FALSE(in.IsEOF()) << "the position equals the size, but no read hit the end yet";
    try {
        in.Read(buffer, 1);
        FAIL() << "read past the end";
    } catch (const DB_Exception& e) {
        EXPECT_EQ(e.GetMessage(), UT_String("Error Reading - Truncated file.\n[E1017]"));
    }
    EXPECT_TRUE(in.IsEOF());
    in.Reset();
    EXPECT_FALSE(in.IsEOF());
    EXPECT_EQ(in.Pos(), 0);
}

TEST(DB_File, moves_relative_saves_and_restores_positions_and_appends)
{
    CvnTestTemp temp;
    {
        // The inner scope closes the file before it is opened again for appending.
        DB_File out;
        ASSERT_TRUE(out.CreateForOutput(Spec(temp, "b.bin")));
        out.Write("0123456789", 10);
    }
    {
        DB_File append;
        ASSERT_TRUE(append.OpenForAppend(Spec(temp, "b.bin")));
        append.Write("X", 1);
    }
    DB_File in;
    ASSERT_TRUE(in.OpenForInput(Spec(temp, "b.bin")));
    EXPECT_EQ(in.BytesLeft(), 11);
    // Seek counts from the current position: 3 and then 2 lead to offset 5, where the byte is '5'.
    // An absolute seek would end at 2.
    in.Seek(3);
    in.Seek(2);
    long long saved = 0;
    in.GetStreamPos(saved);
    char c = 0;
    in.Read(&c, 1);
    EXPECT_EQ(c, '5');
    // The read moved on to 6; restoring the saved 5 yields the same digit again.
    in.SetStreamPos(saved);
    in.Read(&c, 1);
    EXPECT_EQ(c, '5');
    in.EndOfFile();
    EXPECT_EQ(in.GetPos(), 11);
    EXPECT_EQ(in.BytesLeft(), 0);
    EXPECT_EQ(in.GetStreamSpec().GetName(true), UT_String("b.bin"));
}

TEST(DB_File, opening_failures_return_false_and_a_closed_file_answers_zero)
{
    CvnTestTemp temp;
    DB_File file;
    EXPECT_FALSE(file.OpenForInput(Spec(temp, "missing.bin")));
    EXPECT_FALSE(file.CreateForOutput(Spec(temp, "no/such/folder.bin")));
    EXPECT_FALSE(file.OpenForInput(PL_FileSpec()));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Pos(), 0);
    // On a file that never opened, moving does nothing and does not throw, and Close still reports
    // 0.
    file.Seek(5);
    file.Reset();
    file.EndOfFile();
    EXPECT_EQ(file.Close(), 0);
    EXPECT_FALSE(file.IsEOF());
}
