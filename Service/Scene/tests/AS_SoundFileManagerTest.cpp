/*
 * Exercises the sound list of a project together with the files kept for it in the "Sound" folder,
 * and the annotations that tie sounds to drawing keys. Sounds enter from memory, from the folder
 * or by import, are matched by their bytes, and are dropped once nobody else holds them. Deleting
 * files is tied to the save log, which is shared through CDatabaseManager: files go when the last
 * holder releases a log that was not aborted, so the scopes in these tests matter. Preview images
 * sit beside the sound under the same base name and exist in two byte layouts.
 */
#include "Service/Scene/AS_SoundFileManager.h"

#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_File.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Sound/SE_SoundBuffer.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Persistence/CvnTestBytes.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Gives 800 mono samples at 8000 Hz, a tenth of a second. The level is the one thing that varies,
// so two calls with the same level give identical bytes and count as the same sound.
std::vector<unsigned char> ShortWav(float level)
{
    return PLA_EncodeWav(8000, 1, std::vector<float>(800, level));
}

// With force left false, the manager may hand back a sound it already holds with these bytes, and
// then the name asked for here is not used.
UT_SharedPtr<SE_SoundData> Make(AS_SoundFileManager& m, const char* name, float level, bool force = false)
{
    const auto wav = ShortWav(level);
    return m.CreateWithPtr(UT_String(name), wav.data(), static_cast<unsigned long>(wav.size()), force);
}

PL_FileSpec In(const CvnTestTemp& temp, const char* path)
{
    return PL_FileSpec(UT_String(temp.file(path)));
}

DD_DragObject::TemplateImageBufferStruct Preview(unsigned char fill)
{
    const unsigned char px[6] = {fill, fill, fill, fill, fill, fill};
    // One pixel wide, two high, three bytes a pixel (image format 13).
    return DD_DragObject::TemplateImageBufferStruct(1, 2, 13, 6, px);
}

} // namespace

TEST(AS_SoundFileManager, unique_names_number_the_base_before_the_extension)
{
    AS_SoundFileManager m;
    struct Case
    {
        const char* existing[3];
        const char* asked;
        const char* given;
    };
    // Unlisted entries of existing are null. A leading dot does not start an extension, so ".wav"
    // gets its number at the end. With "voice.wav" and "voice-1.wav" both taken, the count goes on
    // to 2, and a free name is left as it is.
    const Case cases[] = {
        {{".wav"}, ".wav", ".wav-1"},
        {{"voice"}, "voice", "voice-1"},
        {{"voice.wav"}, "voice.wav", "voice-1.wav"},
        {{"voice.wav", "voice-1.wav"}, "voice.wav", "voice-2.wav"},
        {{}, "new.wav", "new.wav"},
    };
    float level = 0.01f;
    for (const Case& c : cases) {
        AS_SoundFileManager fresh;
        for (const char* e : c.existing)
            if (e) {
                // The level rises before each sound is made, so no two in a case share their
                // bytes, and force rules out reuse as well. Otherwise an expected name could be
                // missing from the list.
                ASSERT_TRUE(Make(fresh, e, level += 0.01f, true));
            }
        UT_String name(c.asked);
        fresh.FindUniqueName(name);
        EXPECT_EQ(name, UT_String(c.given)) << c.asked;
    }
}

TEST(AS_SoundFileManager, identical_bytes_reuse_a_sound_unless_a_new_one_is_forced)
{
    AS_SoundFileManager m;
    auto a = Make(m, "a.wav", 0.2f);
    auto b = Make(m, "b.wav", 0.2f);
    EXPECT_EQ(a, b);
    auto c = Make(m, "a.wav", 0.2f, true);
    EXPECT_NE(c, a);
    // The name "a.wav" is still held by the first sound, so the forced copy is numbered. The
    // request for "b.wav" added nothing to the list, which is why it holds two sounds and not
    // three.
    EXPECT_EQ(c->GetName(), UT_String("a-1.wav"));
    EXPECT_EQ(m.Find(UT_String("a-1.wav")), c);
    EXPECT_EQ(m.GetSounds().size(), 2u);
    // Bytes are taken as they come; only a clip finds out they are no sound.
    const unsigned char junk[] = {1, 2, 3};
    auto x = m.CreateWithPtr(UT_String("x.wav"), junk, 3, false);
    ASSERT_TRUE(x);
    EXPECT_EQ(SE_SoundBufferFactoryAbstract::m_impl->Create(x, 24), nullptr);
}

TEST(AS_SoundFileManager, an_empty_project_without_the_folder_flag_makes_no_sound_folder)
{
    CvnTestTemp temp;
    AS_SoundFileManager m;
    m.SetRootDirectory(PL_FileSpec(UT_String(temp.path())));
    // The argument asks for the folder even when there is nothing to put in it. With false and an
    // empty list, the save leaves the disk alone.
    m.SaveAllSoundFiles(false);
    EXPECT_FALSE(QDir(temp.file("Sound")).exists());
    m.SaveAllSoundFiles(true);
    EXPECT_TRUE(QDir(temp.file("Sound")).exists());
}

TEST(AS_SoundFileManager, an_unused_sound_loses_its_files_only_when_the_save_succeeds)
{
    CvnTestTemp temp;
    AS_SoundFileManager m;
    m.SetRootDirectory(PL_FileSpec(UT_String(temp.path())));
    {
        auto used = Make(m, "v.wav", 0.3f);
        std::unique_ptr<SE_SoundBufferIntrf> clip(SE_SoundBufferFactoryAbstract::m_impl->Create(used, 24));
        ASSERT_TRUE(clip);
        // The waveform has to be computed before the save for the .wff file to have something to
        // hold; the preview set below becomes v.img.
        clip->ComputeWaveForm(nullptr);
        const auto image = Preview(7);
        used->SetTemplateImageBuffer(&image);
        // Declared last, so it is released first, while the variable used still holds the sound.
        // The sound therefore counts as in use for the whole save and its files stay.
        auto log = CDatabaseManager::GetSaveLog();
        m.SaveAllSoundFiles(false);
    }
    EXPECT_TRUE(QFile::exists(temp.file("Sound/v.wav")));
    EXPECT_TRUE(QFile::exists(temp.file("Sound/v.wav.wff")));
    EXPECT_TRUE(QFile::exists(temp.file("Sound/v.img")));
    // By now the clip and the test's own pointer are gone, so the list was the last holder and
    // drops the sound. The files on disk are not touched by this.
    m.AfterStoreCompleted();
    ASSERT_EQ(m.GetSounds().size(), 0u);

    // Reopened from the folder, then left unused; a failed save keeps its files.
    ASSERT_TRUE(m.CreateOpenFile(UT_String("v.wav")));
    ASSERT_NE(m.GetSounds().front()->GetTemplateImageBuffer(), nullptr);
    EXPECT_EQ(*m.GetSounds().front()->GetTemplateImageBuffer(), Preview(7));
    {
        auto log = CDatabaseManager::GetSaveLog();
        // A second manager on the same folder plays the failed save. The pointer returned by
        // CreateOpenFile is not kept, so the sound is unused when SaveAllSoundFiles looks at it.
        AS_SoundFileManager copy;
        copy.SetRootDirectory(PL_FileSpec(UT_String(temp.path())));
        ASSERT_TRUE(copy.CreateOpenFile(UT_String("v.wav")));
        copy.SaveAllSoundFiles(false);
        // Has to be set before the scope ends, because the log's release is what decides whether
        // the waiting deletions are carried out.
        log->aborted = true;
    }
    EXPECT_TRUE(QFile::exists(temp.file("Sound/v.wav")));
    {
        auto log = CDatabaseManager::GetSaveLog();
        m.SaveAllSoundFiles(false);
        // Still there although the save has run: the deletion waits for the log, which is released
        // at the closing brace. After that the sound, its waveform and its preview are gone
        // together.
        EXPECT_TRUE(QFile::exists(temp.file("Sound/v.wav")));
    }
    EXPECT_FALSE(QFile::exists(temp.file("Sound/v.wav")));
    EXPECT_FALSE(QFile::exists(temp.file("Sound/v.wav.wff")));
    EXPECT_FALSE(QFile::exists(temp.file("Sound/v.img")));
    EXPECT_TRUE(m.GetSounds().empty());
}

TEST(AS_SoundFileManager, a_preview_is_written_once_and_a_stale_temporary_does_not_corrupt_it)
{
    CvnTestTemp temp;
    // The folder has to exist before the leftover file can be created in it.
    QDir(temp.path()).mkdir("Sound");
    QFile stale(temp.file("Sound/s.img.new"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("leftover");
    // Closing writes the leftover text to disk before the manager uses the same temporary name.
    stale.close();
    const PL_FileSpec sound = In(temp, "Sound/s.wav");
    const auto first = Preview(1);
    AS_SoundFileManager::SaveSoundFileAssociatedImage(sound, &first);
    const auto second = Preview(2);
    // A preview file is already there, so this call changes nothing and the pixels read back are
    // still those of the first.
    AS_SoundFileManager::SaveSoundFileAssociatedImage(sound, &second);
    const auto back = AS_SoundFileManager::LoadSoundFileAssociatedImage(sound);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, first);

    // int32 mark -2, uint32 width, uint32 height, int32 image format,
    // uint32 byte count, the pixels.
    QFile img(temp.file("Sound/s.img"));
    ASSERT_TRUE(img.open(QIODevice::ReadOnly));
    const QByteArray raw = img.readAll();
    Bytes expected;
    appendLE(expected, 0xFFFFFFFEu, 4);
    appendLE(expected, 1, 4);
    appendLE(expected, 2, 4);
    appendLE(expected, 13, 4);
    appendLE(expected, 6, 4);
    // Six pixel bytes of value 1 follow a header of five four-byte words, 26 bytes in all. The
    // word 0xFFFFFFFE is -2 read as a signed number.
    expected.insert(expected.end(), 6, 1);
    EXPECT_EQ(Bytes(raw.begin(), raw.end()), expected);
}

TEST(AS_SoundFileManager, previews_of_the_first_layout_read_by_their_bits_a_pixel_and_stay_as_they_are)
{
    // uint32 width, uint32 height, int32 bits a pixel, uint32 byte count,
    // the pixels: what the program wrote before the image format was kept.
    struct Case
    {
        const char* name;
        std::uint32_t width, height;
        std::int32_t depth;
        std::uint32_t count;
        int format; // 0: no picture
    };
    // Byte counts follow from the size: 2 x 1 pixels at 32 bits take 8 bytes, and 8 x 1 pixels at
    // one bit take a single byte. Twelve bits has a consistent count of 3 but no matching image
    // format, so it gives no picture.
    const Case cases[] = {
        {"32 bits", 2, 1, 32, 8, 5},      {"24 bits", 1, 2, 24, 6, 13}, {"16 bits", 2, 1, 16, 4, 7},
        {"8 bits", 4, 1, 8, 4, 24},       {"1 bit", 8, 1, 1, 1, 1},     {"12 bits, no layout", 2, 1, 12, 3, 0},
    };
    for (const Case& c : cases) {
        CvnTestTemp temp;
        QDir(temp.path()).mkdir("Sound");
        Bytes older;
        appendLE(older, c.width, 4);
        appendLE(older, c.height, 4);
        appendLE(older, std::uint32_t(c.depth), 4);
        appendLE(older, c.count, 4);
        // Pixel bytes run 1, 2, 3 and so on, so a shifted or reordered copy would not compare
        // equal.
        for (std::uint32_t i = 0; i < c.count; ++i)
            older.push_back(static_cast<unsigned char>(i + 1));
        {
            // The inner scope closes the file, so its bytes are on disk before the load below.
            QFile f(temp.file("Sound/old.img"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(reinterpret_cast<const char*>(older.data()), static_cast<qint64>(older.size()));
        }
        const PL_FileSpec sound = In(temp, "Sound/old.wav");
        const auto image = AS_SoundFileManager::LoadSoundFileAssociatedImage(sound);
        if (c.format == 0) {
            EXPECT_EQ(image, nullptr) << c.name;
        } else {
            ASSERT_NE(image, nullptr) << c.name;
            // The pixels start at byte 16, after four header words of four bytes. The file holds a
            // bit depth, while the loaded image carries the format it was mapped to, such as 24
            // bits to format 13.
            EXPECT_EQ(*image, DD_DragObject::TemplateImageBufferStruct(int(c.width), int(c.height), c.format, c.count,
                                                                       older.data() + 16))
                << c.name;
            // Saved beside the same sound, the file stays byte for byte;
            // saved beside another, it takes the present layout.
            AS_SoundFileManager::SaveSoundFileAssociatedImage(sound, image.get());
            const PL_FileSpec moved = In(temp, "Sound/new.wav");
            AS_SoundFileManager::SaveSoundFileAssociatedImage(moved, image.get());
            Bytes present;
            appendLE(present, 0xFFFFFFFEu, 4);
            appendLE(present, c.width, 4);
            appendLE(present, c.height, 4);
            appendLE(present, std::uint32_t(c.format), 4);
            appendLE(present, c.count, 4);
            present.insert(present.end(), older.begin() + 16, older.end());
            QFile written(temp.file("Sound/new.img"));
            ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << c.name;
            const QByteArray raw = written.readAll();
            EXPECT_EQ(Bytes(raw.begin(), raw.end()), present) << c.name;
            const auto again = AS_SoundFileManager::LoadSoundFileAssociatedImage(moved);
            ASSERT_NE(again, nullptr) << c.name;
            EXPECT_EQ(*again, *image) << c.name;
        }
        // Checked for the unreadable 12-bit file too: failing to load a preview must not change or
        // remove it.
        QFile kept(temp.file("Sound/old.img"));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        const QByteArray raw = kept.readAll();
        EXPECT_EQ(Bytes(raw.begin(), raw.end()), older) << c.name << ": the older file is left as it was";
    }
}

TEST(AS_SoundFileManager, damaged_or_incomplete_previews_are_absent)
{
    CvnTestTemp temp;
    // No sound file exists at this path. The loader goes from the sound's name to p.img beside it,
    // so the preview alone is enough for these cases.
    const PL_FileSpec sound = In(temp, "p.wav");
    struct Case
    {
        const char* name;
        Bytes bytes;
    };
    // An unmarked header: width 1, height 1, 8 bits a pixel and 4 bytes of pixels promised, with
    // none following.
    Bytes full;
    appendLE(full, 1, 4);
    appendLE(full, 1, 4);
    appendLE(full, 8, 4);
    appendLE(full, 4, 4);
    Bytes zeroDepth = full;
    zeroDepth[8] = 0;
    Bytes huge = full;
    // The count's four bytes are low first, so this makes it 0x7FFFFFFF, far more than the file
    // holds.
    huge[12] = 0xFF, huge[13] = 0xFF, huge[14] = 0xFF, huge[15] = 0x7F;
    // The mark moves the other words along by four bytes, so byte 12 is now the low byte of the
    // format. Changing byte 0 to 0xFD turns the mark into -3.
    Bytes marked;
    appendLE(marked, 0xFFFFFFFEu, 4);
    marked.insert(marked.end(), full.begin(), full.end());
    Bytes zeroFormat = marked;
    zeroFormat[12] = 0;
    Bytes otherMark = marked;
    otherMark[0] = 0xFD;
    const Case cases[] = {{"cut header", Bytes(full.begin(), full.begin() + 10)},
                          {"no pixels", full},
                          {"zero depth", zeroDepth},
                          {"length past the end", huge},
                          {"marked, cut header", Bytes(marked.begin(), marked.begin() + 14)},
                          {"marked, no pixels", marked},
                          {"marked, format 0", zeroFormat},
                          {"an unknown mark", otherMark}};
    for (const Case& c : cases) {
        QFile f(temp.file("p.img"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<qint64>(c.bytes.size()));
        // The loader opens the file by its own path, so the bytes have to be written out first.
        f.close();
        EXPECT_EQ(AS_SoundFileManager::LoadSoundFileAssociatedImage(sound), nullptr) << c.name;
    }
}

TEST(AS_SoundFileManager, names_outside_the_sound_folder_are_not_opened)
{
    CvnTestTemp temp;
    QDir(temp.path()).mkdir("Sound");
    const auto wav = ShortWav(0.5f);
    QFile outside(temp.file("outside.wav"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write(reinterpret_cast<const char*>(wav.data()), static_cast<qint64>(wav.size()));
    outside.close();
    AS_SoundFileManager m;
    m.SetRootDirectory(PL_FileSpec(UT_String(temp.path())));
    // This path leads from the Sound folder to a file that does exist, so the null comes from
    // refusing the name and not from a missing file.
    EXPECT_EQ(m.CreateOpenFile(UT_String("../outside.wav")), nullptr);
    EXPECT_EQ(m.CreateOpenFile(UT_String("..")), nullptr);
    EXPECT_EQ(m.CreateOpenFile(UT_String("missing.wav")), nullptr);
    // Import takes a full path from anywhere and keeps the last part as the name. A second import
    // of the same bytes gives back the sound already held.
    auto imported = m.CreateImportedFile(In(temp, "outside.wav"));
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->GetName(), UT_String("outside.wav"));
    EXPECT_EQ(m.CreateImportedFile(In(temp, "outside.wav")), imported);
}

TEST(AS_SoundAnnotationsManager, keys_hold_sounds_and_a_null_sound_is_no_annotation)
{
    AS_SoundFileManager m;
    AS_SoundAnnotationsManager notes;
    const AS_DrawingKey first(1, 2001, 1002);
    // Shares its first three values with the other key but adds a page, so the two must be kept
    // apart.
    const AS_DrawingKey page(1, 2001, 1002, UT_Id::FromInt64(7), 0);
    auto sound = Make(m, "note.wav", 0.4f);
    notes.addAnnotation(first, sound);
    notes.addAnnotation(page, nullptr);
    EXPECT_TRUE(notes.hasAnnotation(first));
    EXPECT_FALSE(notes.hasAnnotation(page));
    EXPECT_EQ(notes.getAnnotation(first), sound);
    EXPECT_EQ(sound->GetRefCount(), 3); // the list, the annotation and this test
    // Removing the annotation gives up its reference, which takes the count from 3 to 2; clear
    // empties the whole set in the same way as far as lookups show.
    notes.removeAnnotation(first);
    EXPECT_FALSE(notes.hasAnnotation(first));
    EXPECT_EQ(sound->GetRefCount(), 2);
    notes.addAnnotation(first, sound);
    notes.clear();
    EXPECT_EQ(notes.getAnnotation(first), nullptr);
}
