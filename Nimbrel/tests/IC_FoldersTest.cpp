// The staging and Documents paths, the document object, the thumbnail
// images, and the name rules of the requests.

#include "Nimbrel/IC_ConnectionInternal.h"
#include "Nimbrel/IC_Document.h"
#include "Nimbrel/tests/IC_TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <gtest/gtest.h>

namespace {

// Encodes a one-colour picture in memory, so the size limits can be tested without picture files;
// the thumbnail test looks for this same colour in the decoded image.
QByteArray Png(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST(IC_Folders, proper_paths_join_their_folder_and_the_name_with_one_slash)
{
    ICBench bench;
    const std::string staging = IC::ICloudTempDir();
    ASSERT_FALSE(staging.empty());
    EXPECT_TRUE(QFileInfo(QString::fromStdString(staging)).isDir());
    EXPECT_EQ(IC::GetProperPath("p.wdp", true), staging + "/p.wdp");
    EXPECT_EQ(IC::ICloudTempPath("p.wdp"), staging + "/p.wdp");
    EXPECT_EQ(IC::LocalDir(), bench.Documents().toStdString());
    // A leading slash in the name is dropped before joining, so both spellings must give the same
    // path.
    for (const char* name : {"p.wdp", "/p.wdp"})
        EXPECT_EQ(IC::GetProperPath(name, false), bench.Documents().toStdString() + "/p.wdp") << name;
    EXPECT_EQ(IC::ICloudTempDir(), staging) << "made again, the same folder";

    // The sub-folder is looked up on every call, so the change shows at once, and asking for the
    // path also makes the folder.
    IC::SetICloudApplicationSubDirectory("Wendrel");
    EXPECT_EQ(IC::ICloudTempDir(), staging + "/Wendrel");
    EXPECT_TRUE(QFileInfo(QString::fromStdString(staging + "/Wendrel")).isDir());
    EXPECT_EQ(IC::GetProperPath("p.wdp", true), staging + "/Wendrel/p.wdp");
}

TEST(IC_Folders, a_staging_folder_that_cannot_be_made_is_empty_and_logged)
{
    ICBench bench;
    const QString staging = QString::fromStdString(IC::ICloudTempDir());
    // A plain file now stands where the sub-folder would go: mkpath cannot make it and the stat
    // check finds no directory, so the folder comes back empty.
    ICBench::Put(staging + "/file");
    IC::SetICloudApplicationSubDirectory("file");
    ICLog log;
    EXPECT_EQ(IC::ICloudTempDir(), "");
    EXPECT_EQ(IC::ICloudTempPath("x"), "");
    // One warning from each of the two calls above, as a failure is not remembered and the folder
    // is tried again.
    ASSERT_EQ(log.lines.size(), 2);
    EXPECT_TRUE(log.lines[0].startsWith("Unable to find or create application support directory:\n"));
}

TEST(IC_Document, counts_the_live_documents_and_writes_its_bytes_whole)
{
    ICBench bench;
    // Counts are compared with this starting value, so documents alive elsewhere in the process do
    // not upset the test.
    const int before = IC_Document::LiveCount();
    testing::internal::CaptureStdout();
    {
        IC_Document first;
        IC_Document second;
        EXPECT_EQ(IC_Document::LiveCount(), before + 2);
        // The explicit length keeps the zero byte and the b after it; taken as a C string, the
        // data would end after the a.
        ASSERT_TRUE(first.readFromData(QByteArray("a\0b", 3), "whatever"));
        EXPECT_EQ(first.dataOfType("whatever"), QByteArray("a\0b", 3));
        EXPECT_EQ(first.SaveTo((bench.Documents() + "/out").toStdString(), "whatever"), 0);
        EXPECT_FALSE(second.ReadFromFile((bench.Documents() + "/missing").toStdString(), "whatever"));
    }
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(IC_Document::LiveCount(), before);
    // Locals are destroyed in reverse order. Starting from 0 live documents, the printed counts
    // are 1, 2, then 1, 0.
    const std::string n1 = std::to_string(before + 1), n2 = std::to_string(before + 2);
    EXPECT_EQ(printed, "constructor IC_Document " + n1 + "\nconstructor IC_Document " + n2 + "\ndestructor IC_Document " +
                           n1 + "\ndestructor IC_Document " + std::to_string(before) + "\n");
    EXPECT_EQ(ICBench::Bytes(bench.Documents() + "/out"), QByteArray("a\0b", 3));
}

TEST(IC_Thumbnails, a_png_gives_its_image_and_anything_else_or_too_large_gives_null)
{
    ICBench bench;
    const QString folder = bench.Documents();
    ICBench::Put(folder + "/small.png", Png(12, 7));
    ICBench::Put(folder + "/text.png", "not a picture");
    // 4097 is one past the limit and 4096 is the last size accepted. Width and height are exceeded
    // in separate files, because either one alone must refuse the picture.
    ICBench::Put(folder + "/wide.png", Png(4097, 1));
    ICBench::Put(folder + "/tall.png", Png(1, 4097));
    ICBench::Put(folder + "/edge.png", Png(4096, 1));
    // A genuine picture in another format: the reader is fixed to png and told not to decide from
    // the content, so this one must be refused as well.
    QImage jpeg(4, 4, QImage::Format_RGB32);
    jpeg.fill(Qt::red);
    jpeg.save(folder + "/photo.jpg", "JPG");
    const QImage small = ConvertIpadThumbImage((folder + "/small.png").toLocal8Bit().constData());
    EXPECT_EQ(small.size(), QSize(12, 7));
    EXPECT_EQ(small.pixelColor(3, 3), QColor(10, 200, 30));
    EXPECT_EQ(ConvertIpadThumbImage((folder + "/edge.png").toLocal8Bit().constData()).size(), QSize(4096, 1));
    for (const char* name : {"missing.png", "text.png", "wide.png", "tall.png", "photo.jpg"})
        EXPECT_TRUE(ConvertIpadThumbImage((folder + "/" + name).toLocal8Bit().constData()).isNull()) << name;
    EXPECT_TRUE(ConvertIpadThumbImage(nullptr).isNull());
}

TEST(IC_Names, patterns_match_whole_names_or_endings_and_duplicates_count_up)
{
    struct Row
    {
        const char* name;
        IC_NamePattern pattern;
        const char* candidate;
        bool matches;
    };
    // The tablet row fails because the last four characters of "x.wdpi" are "wdpi", not ".wdp". In
    // ".wdp  .x" the two blanks enclose an empty ending, and that one lets "notes.txt" through.
    const Row rows[] = {
        {"a whole name matches itself", IC_NamePattern::Whole("a.wdp"), "a.wdp", true},
        {"a whole name is case-sensitive", IC_NamePattern::Whole("a.wdp"), "A.wdp", false},
        {"a star is a plain character", IC_NamePattern::Whole("a*"), "ab", false},
        {"a question mark too", IC_NamePattern::Whole("a?"), "ab", false},
        {"an ending matches the end", IC_NamePattern::Endings(".wdp .wdpi"), "x.wdpi", true},
        {"the desktop ending is not the tablet one", IC_NamePattern::Endings(".wdp"), "x.wdpi", false},
        {"an empty ending matches anything", IC_NamePattern::Endings(".wdp  .x"), "notes.txt", true},
        {"no ending at all matches anything", IC_NamePattern::Endings(""), "notes.txt", true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.pattern.Matches(row.candidate), row.matches) << row.name;

    // The inner lambda holds its own copy of the names, so the predicate stays valid after the
    // outer call has returned.
    const auto taken = [](std::vector<std::string> names) {
        return [names](const std::string& name) { return std::find(names.begin(), names.end(), name) != names.end(); };
    };
    // The name splits at its first dot into "a" and ".b.c"; n = 1 gives "a_(1).b.c", which is
    // taken, so n = 2 is the answer.
    EXPECT_EQ(IC_DuplicateName("a.b.c", taken({"a_(1).b.c"})), "a_(2).b.c");
    EXPECT_EQ(IC_DuplicateName("plain", taken({})), "plain_(1)");
    EXPECT_EQ(IC_DuplicateName("p.wdp.thumb", taken({})), "p_(1).wdp.thumb");
    EXPECT_EQ(IC_LastComponent("/a/b/c.wdp"), "c.wdp");
    EXPECT_EQ(IC_LastComponent("c.wdp"), "c.wdp");
}
