/*
 * Runs Flash playback against a made-up player and checks what it leaves on disk: the copied page,
 * the movie beside it and the lines of the trust file. The fixture writes a two-file player into a
 * temporary folder, points the bundle at it and removes the trust file, so a test starts with
 * nothing trusted. The tests then call the dialog's static functions and read the results back
 * through small file helpers. The last test takes the player and then the movie away and expects a
 * message in place of a page.
 */
#include "Service/Media/MMX_Playback.h"

#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A failed open ends this helper but not the test that called it, since a fatal assertion returns
// from the current function alone. The parent folders are made first because QFile does not create
// them.
void Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened reads as empty, so absence has to be checked with
// QFileInfo::exists.
QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList TrustLines()
{
    // Dropping empty parts removes the piece after a final newline: "a\nb\n" gives two lines, not
    // three.
    return QString::fromUtf8(Read(MMX_SwfPlaybackDlg::TrustFile())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

struct SwfPlaybackTest : ::testing::Test
{
    void SetUp() override
    {
        Write(resources.filePath(QStringLiteral("swfPlayer/player.html")), "<html>player</html>");
        Write(resources.filePath(QStringLiteral("swfPlayer/ruffle/ruffle.js")), "// player");
        PLT_Bundle::SetResourceFolder(resources.path().toStdU16String());
        // The lists compared below are exact, so a line left by an earlier test would make them
        // fail.
        QFile::remove(MMX_SwfPlaybackDlg::TrustFile());
    }
    // The folder is a static setting while the temporary directory dies with the fixture, so its
    // path must not stay set.
    void TearDown() override { PLT_Bundle::SetResourceFolder(u""); }

    QTemporaryDir resources;
    QTemporaryDir work;
};

} // namespace

TEST_F(SwfPlaybackTest, the_page_is_copied_beside_the_movie_and_trusted_once)
{
    const QString folder = MMX_SwfPlaybackDlg::PlaybackFolder();
    const QString movie = work.filePath(QStringLiteral("scene.swf"));
    Write(movie, "FWS scene");
    // Planted in the target folder so that copying over the old files can be told from replacing
    // the folder.
    Write(folder + QStringLiteral("/swfPlayer/stale.html"), "old");
    const UT_String page = MMX_SwfPlaybackDlg::DoPlayback(PL_FileSpec(UT_String(movie)), nullptr, nullptr);
    EXPECT_EQ(page.ToQString(), folder + QStringLiteral("/swfPlayer/player.html"));
    EXPECT_EQ(Read(page.ToQString()), QByteArray("<html>player</html>"));
    EXPECT_EQ(Read(folder + QStringLiteral("/swfPlayer/ruffle/ruffle.js")), QByteArray("// player"));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/swfPlayer/stale.html"))) << "a fresh copy";
    EXPECT_EQ(Read(folder + QStringLiteral("/movie.swf")), QByteArray("FWS scene"));
    MMX_SwfPlaybackDlg::DoPlayback(PL_FileSpec(UT_String(movie)), nullptr, nullptr);
    EXPECT_EQ(TrustLines(), QStringList{page.ToQString()});
}

TEST_F(SwfPlaybackTest, the_trust_file_is_named_after_the_product_without_its_dots)
{
    auto& strings = UT_Config<UT_ConfigCore>::_stringConfigs;
    // The table is static, so it is saved whole and put back at the end. The checks between are
    // EXPECT ones, which let a failing test still reach the restore.
    const auto saved = strings;
    strings[UT_ConfigCore::eProductName] = UT_String("Cel.vane 8.0");
    EXPECT_EQ(QFileInfo(MMX_SwfPlaybackDlg::TrustFile()).fileName(), QStringLiteral("Celvane 80.cfg"));
    EXPECT_TRUE(MMX_SwfPlaybackDlg::TrustFile().contains(QStringLiteral("/#Security/FlashPlayerTrust/")));
    strings = saved;
}

TEST_F(SwfPlaybackTest, a_path_with_plus_is_trusted_as_it_is_and_with_spaces)
{
    // The first call adds two lines, the path and its form with a space for the plus. The repeat
    // adds none and the plain path adds one, three in all.
    MMX_SwfPlaybackDlg::AddPathToTrustedFlash(UT_String("/tmp/a+b/player.html"));
    MMX_SwfPlaybackDlg::AddPathToTrustedFlash(UT_String("/tmp/a+b/player.html"));
    MMX_SwfPlaybackDlg::AddPathToTrustedFlash(UT_String("/tmp/plain/player.html"));
    EXPECT_EQ(TrustLines(), QStringList({QStringLiteral("/tmp/a+b/player.html"), QStringLiteral("/tmp/a b/player.html"),
                                         QStringLiteral("/tmp/plain/player.html")}));
}

TEST_F(SwfPlaybackTest, the_preview_file_is_not_copied_onto_itself_nor_deleted_by_a_second_ask)
{
    const PL_FileSpec& preview = MMX_SwfPlaybackDlg::GetPreviewFileSpec();
    Write(preview.GetFilePath().ToQString(), "FWS quick");
    EXPECT_EQ(MMX_SwfPlaybackDlg::GetPreviewFileSpec().GetFilePath(), preview.GetFilePath());
    EXPECT_EQ(Read(preview.GetFilePath().ToQString()), QByteArray("FWS quick")) << "a second ask keeps it";
    // Source and target are the same file here, so clearing the target before copying would
    // destroy the movie.
    EXPECT_FALSE(MMX_SwfPlaybackDlg::DoPlayback(preview, nullptr, nullptr).empty());
    EXPECT_EQ(Read(preview.GetFilePath().ToQString()), QByteArray("FWS quick"));
}

TEST_F(SwfPlaybackTest, a_missing_player_or_movie_gives_no_page_and_says_which)
{
    const QString movie = work.filePath(QStringLiteral("scene.swf"));
    Write(movie, "FWS scene");
    {
        RecordingMessageHandler messages;
        // This folder is not created, while the movie exists, so the player is what the message
        // must name.
        PLT_Bundle::SetResourceFolder(work.filePath(QStringLiteral("nothing")).toStdU16String());
        EXPECT_TRUE(MMX_SwfPlaybackDlg::DoPlayback(PL_FileSpec(UT_String(movie)), nullptr, nullptr).empty());
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_TRUE(messages.shown[0].text.ToQString().contains(QStringLiteral("swfPlayer")));
        EXPECT_FALSE(QFileInfo::exists(MMX_SwfPlaybackDlg::TrustFile())) << "nothing trusted";
    }
    {
        RecordingMessageHandler messages;
        // With the player back in place, the missing movie is the one cause left.
        PLT_Bundle::SetResourceFolder(resources.path().toStdU16String());
        const QString missing = work.filePath(QStringLiteral("gone.swf"));
        EXPECT_TRUE(MMX_SwfPlaybackDlg::DoPlayback(PL_FileSpec(UT_String(missing)), nullptr, nullptr).empty());
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_TRUE(messages.shown[0].text.ToQString().contains(QStringLiteral("gone.swf")));
        EXPECT_FALSE(QFileInfo::exists(MMX_SwfPlaybackDlg::TrustFile()));
    }
}
