/*
 * Checks how the media helper judges file names and what it tells the user: which extensions count
 * as sounds or movies, which MIME type a name gets, what the open dialogs offer and which messages
 * appear. The tests start with single extensions and go on to the tables and the filter strings
 * made from them. A recording handler collects the messages, so a test can count them or expect
 * none. One test compares the movie table with the ffmpeg tool of the machine and is skipped when
 * the tool cannot be run.
 */
#include "Service/Media/MMX_Util.h"

#include "Service/Media/QT_Init.h"

#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

TEST(MMX_Util, sound_extensions_are_known_whatever_their_case)
{
    // flac and mov pass here although the sound dialog's filter, checked further down, lists
    // neither: being supported is wider than being offered there.
    for (const char* ext : {"wav", "WAV", "aiff", "Aiff", "flac", "mp3", "MP3", "m4a", "mov"})
        EXPECT_TRUE(MMX_Util::IsFormatSupported(UT_String(ext))) << ext;
    // The extension is expected bare. A leading dot or a trailing space makes it a different
    // string, and nothing is trimmed.
    for (const char* ext : {"", ".wav", "txt", "wav "})
        EXPECT_FALSE(MMX_Util::IsFormatSupported(UT_String(ext))) << ext;
}

TEST(MMX_Util, a_bad_format_is_reported_each_time_and_a_missing_file_once)
{
    RecordingMessageHandler messages;
    // Four calls give three messages. The codes 0 and 1852402800 are both reported as a bad
    // format, while -43 is reported as a missing file.
    MMX_Util::InvalidFormatError(UT_String("a.wav"), 0);
    MMX_Util::InvalidFormatError(UT_String("b.wav"), 1852402800);
    MMX_Util::InvalidFormatError(UT_String("c.wav"), -43);
    // Another file name, yet no message: the suppression goes by the kind of error and not by the
    // file.
    MMX_Util::InvalidFormatError(UT_String("d.wav"), -43);
    ASSERT_EQ(messages.shown.size(), 3u);
    EXPECT_EQ(messages.shown[0].text, UT_String("The format of (a.wav) is invalid or unsupported.\n[E1212]"));
    EXPECT_EQ(messages.shown[1].text, UT_String("The format of (b.wav) is invalid or unsupported.\n[E1212]"));
    EXPECT_EQ(messages.shown[2].text,
              UT_String("The file \"c.wav\" cannot be found.\nThe file may have been moved, renamed or deleted.\n"
                        "Further error messages will be suppressed.\n[E1211]"));
}

TEST(MMX_Util, sounds_can_be_decoded_and_their_mime_types_come_from_the_readers)
{
    RecordingMessageHandler messages;
    EXPECT_TRUE(MMX_Util::Initialize());
    EXPECT_TRUE(messages.shown.empty()) << "no E1210 with FFmpeg present";
    std::string mime;
    // What counts is the part after the last dot, in lower case: "voice.take2.MP3" is looked up as
    // mp3, not as take2.MP3.
    ASSERT_TRUE(MMX_Util::GetMimeTypeFromName(UT_String("voice.take2.MP3"), mime));
    EXPECT_EQ(mime, "audio/mpeg");
    // The dot in "folder.mp3/voice" belongs to the folder, so the name itself has no extension.
    // The last name has one that no reader claims.
    for (const char* name : {"noext", "folder.mp3/voice", "a.nosuchformat"})
        EXPECT_FALSE(MMX_Util::GetMimeTypeFromName(UT_String(name), mime)) << name;
}

TEST(MMX_Util, the_movie_and_sound_tables_fold_case_and_compare_whole_extensions)
{
    EXPECT_TRUE(MMX_Util::IsFormatSupported(UT_String("WAV")));
    EXPECT_TRUE(MMX_Util::IsMovieFormatSupported(UT_String("MOV")));
    EXPECT_TRUE(MMX_Util::IsMovieFormatSupported(UT_String("moov")));
    EXPECT_FALSE(MMX_Util::IsMovieFormatSupported(UT_String("mp3")));
    EXPECT_TRUE(MMX_Util::IsFormatSupported(UT_String("m4v"))) << "through the movie table";
    EXPECT_FALSE(MMX_Util::IsFormatSupported(UT_String("wav ")));
    MMX_Util::FormatTable movies, sounds;
    ASSERT_TRUE(MMX_Util::GetMovieDefaultExtensionAndFilterForImport(movies));
    ASSERT_TRUE(MMX_Util::MFCObtainDefaultExtensionAndFilterForImport(sounds));
    // A table maps the label of a group to the set of its extensions, and sets compare equal
    // whatever the order of entry.
    EXPECT_EQ(sounds.at("Wave"), (std::set<std::string>{"wav", "wave"}));
}

// The movie kinds offered are those FFmpeg's own tool lists readers for.
TEST(MMX_Util, the_movie_table_holds_what_ffmpeg_reads)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-hide_banner"), QStringLiteral("-demuxers")});
    // The wait answers false when the tool cannot be started and also when 20 seconds pass, so
    // both cases skip the test.
    if (!ffmpeg.waitForFinished(20000) || ffmpeg.exitCode() != 0)
        GTEST_SKIP() << "ffmpeg is needed (tools/setup.sh deps installs it)";
    const QString listed = QString::fromUtf8(ffmpeg.readAllStandardOutput());
    // Looks for a D flag, then spaces, then the reader as a whole word in the comma-separated
    // names. In a row such as "D mov,mp4,m4a" both mov and mp4 are found, while mpegts is not
    // found in mpegtsraw.
    const auto reads = [&](const char* reader) {
        return listed.contains(QRegularExpression(QStringLiteral("\\bD\\S*\\s+[^\\s]*\\b%1\\b").arg(reader)));
    };
    // These must be in the table whatever the tool lists.
    for (const char* extension : {"mp4", "m4v", "mov", "mkv", "webm", "avi", "mpg"})
        EXPECT_TRUE(MMX_Util::IsMovieFormatSupported(UT_String(extension))) << extension;
    struct Family
    {
        const char* reader;
        const char* extension;
    };
    // The comparison works both ways: an extension whose reader the tool lacks must be absent from
    // the table too.
    for (const Family& f : {Family{"mov", "mp4"}, Family{"matroska", "mkv"}, Family{"avi", "avi"},
                            Family{"mpegts", "mts"}, Family{"flv", "flv"}, Family{"asf", "wmv"}})
        EXPECT_EQ(MMX_Util::IsMovieFormatSupported(UT_String(f.extension)), reads(f.reader)) << f.extension;
    // FFmpeg reads mp3 and wav as well, so being readable does not make a format a movie.
    for (const char* extension : {"mp3", "wav", "png", "txt"})
        EXPECT_FALSE(MMX_Util::IsMovieFormatSupported(UT_String(extension))) << extension;
}

TEST(MMX_Util, the_open_dialog_filters_are_the_tables_in_order)
{
    // Starts as "x" so that a call which leaves the extension untouched is noticed.
    UT_String extension("x"), filter;
    ASSERT_TRUE(MMX_Util::GetMovieDefaultExtensionAndFilterForImport(extension, filter, true));
    EXPECT_EQ(extension, UT_String());
    const QString movies = filter.ToQString();
    EXPECT_TRUE(movies.startsWith(QStringLiteral("Supported Movie Formats (*."))) << movies.toStdString();
    for (const char* group : {"MPEG-4 movie (*.m4v *.mp4);;", "QuickTime movie (*.moov *.mov *.qt);;",
                              "Matroska movie (*.mkv);;", "WebM movie (*.webm);;", "AVI (*.avi);;"})
        EXPECT_TRUE(movies.contains(QString::fromLatin1(group))) << group << " in " << movies.toStdString();
    // In its own group *.mp4 stands last, before the parenthesis. The joint list puts a space
    // after its patterns, so the space tells the two apart.
    EXPECT_TRUE(movies.contains(QStringLiteral("*.mp4 "))) << "in the supported files";
    EXPECT_TRUE(movies.endsWith(QStringLiteral(";;Flash (*.swf);;All Files (*)"))) << movies.toStdString();
    ASSERT_TRUE(MMX_Util::GetMovieDefaultExtensionAndFilterForImport(extension, filter, false));
    EXPECT_FALSE(filter.ToQString().contains(QStringLiteral("swf")));
    ASSERT_TRUE(MMX_Util::MFCObtainDefaultExtensionAndFilterForImport(extension, filter));
    EXPECT_EQ(extension, UT_String("wav"));
    // The joint list keeps the order of the groups and has a space before its closing parenthesis.
    // The comparison is exact, so a change to either shows here.
    EXPECT_EQ(filter.ToQString(),
              QStringLiteral("Supported Sound Formats (*.aif *.aifc *.aiff *.mp3 *.au *.wav *.wave *.m4a );;"
                             "AIFF (*.aif *.aifc *.aiff);;MP3 - mpeg1 layer3 (*.mp3);;SUN uLaw (*.au);;"
                             "Wave (*.wav *.wave);;m4a (*.m4a);;All Files (*)"));
}

TEST(MMX_Util, names_without_an_extension_have_no_mime_type_and_extensions_are_looked_up_in_lower_case)
{
    std::string mime;
    // A name that is just a dot and letters has no extension, and a final dot leaves an empty one.
    EXPECT_FALSE(MMX_Util::GetMimeTypeFromName(UT_String(".mov"), mime));
    EXPECT_FALSE(MMX_Util::GetMimeTypeFromName(UT_String("name."), mime));
    ASSERT_TRUE(MMX_Util::GetMimeTypeFromName(UT_String("Take.WAV"), mime));
    EXPECT_FALSE(mime.empty());
}

TEST(MMX_Util, the_import_check_passes_from_version_4_1_on_and_warns_below_it)
{
    RecordingMessageHandler messages;
    // The version is packed with the major number in the top byte and the minor in the next four
    // bits, so 0x04100000 is 4.1 and 0x040FFFFF is the largest value below it.
    QT_Init::SetVersionForTesting(0x04100000);
    EXPECT_TRUE(MMX_Util::Initialize());
    EXPECT_TRUE(messages.shown.empty());
    QT_Init::SetVersionForTesting(0x040FFFFF);
    EXPECT_FALSE(MMX_Util::Initialize());
    // The override is dropped before the fatal assertion, which could otherwise leave the test
    // with the old version still set.
    QT_Init::SetVersionForTesting(std::nullopt);
    ASSERT_EQ(messages.shown.size(), 1u);
    const QString text = messages.shown[0].text.ToQString();
    // One box carries both codes: the sound import warning comes first and E1227 ends the text.
    EXPECT_TRUE(text.contains(QLatin1String("You will not be able to import sounds.\n[E1210]"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QLatin1String("[E1227]")));
}
