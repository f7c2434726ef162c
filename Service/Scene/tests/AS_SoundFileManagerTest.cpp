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

std::vector<unsigned char> ShortWav(float level)
{
    return PLA_EncodeWav(8000, 1, std::vector<float>(800, level));
}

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
    return DD_DragObject::TemplateImageBufferStruct(1, 2, 24, 6, px);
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
        clip->ComputeWaveForm(nullptr);
        const auto image = Preview(7);
        used->SetTemplateImageBuffer(&image);
        auto log = CDatabaseManager::GetSaveLog();
        m.SaveAllSoundFiles(false);
    }
    EXPECT_TRUE(QFile::exists(temp.file("Sound/v.wav")));
    EXPECT_TRUE(QFile::exists(temp.file("Sound/v.wff")));
    EXPECT_TRUE(QFile::exists(temp.file("Sound/v.img")));
    m.AfterStoreCompleted();
    ASSERT_EQ(m.GetSounds().size(), 0u);

    // Reopened from the folder, then left unused; a failed save keeps its files.
    ASSERT_TRUE(m.CreateOpenFile(UT_String("v.wav")));
    ASSERT_NE(m.GetSounds().front()->GetTemplateImageBuffer(), nullptr);
    EXPECT_EQ(*m.GetSounds().front()->GetTemplateImageBuffer(), Preview(7));
    {
        auto log = CDatabaseManager::GetSaveLog();
        AS_SoundFileManager copy;
        copy.SetRootDirectory(PL_FileSpec(UT_String(temp.path())));
        ASSERT_TRUE(copy.CreateOpenFile(UT_String("v.wav")));
        copy.SaveAllSoundFiles(false);
        log->aborted = true;
    }
    EXPECT_TRUE(QFile::exists(temp.file("Sound/v.wav")));
    {
        auto log = CDatabaseManager::GetSaveLog();
        m.SaveAllSoundFiles(false);
        EXPECT_TRUE(QFile::exists(temp.file("Sound/v.wav")));
    }
    EXPECT_FALSE(QFile::exists(temp.file("Sound/v.wav")));
    EXPECT_FALSE(QFile::exists(temp.file("Sound/v.wff")));
    EXPECT_FALSE(QFile::exists(temp.file("Sound/v.img")));
    EXPECT_TRUE(m.GetSounds().empty());
}

TEST(AS_SoundFileManager, a_preview_is_written_once_and_a_stale_temporary_does_not_corrupt_it)
{
    CvnTestTemp temp;
    QDir(temp.path()).mkdir("Sound");
    QFile stale(temp.file("Sound/s.img.new"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("leftover");
    stale.close();
    const PL_FileSpec sound = In(temp, "Sound/s.wav");
    const auto first = Preview(1);
    AS_SoundFileManager::SaveSoundFileAssociatedImage(sound, &first);
    const auto second = Preview(2);
    AS_SoundFileManager::SaveSoundFileAssociatedImage(sound, &second);
    const auto back = AS_SoundFileManager::LoadSoundFileAssociatedImage(sound);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, first);

    // uint32 width, uint32 height, int32 depth, uint32 length, the bytes.
    QFile img(temp.file("Sound/s.img"));
    ASSERT_TRUE(img.open(QIODevice::ReadOnly));
    const QByteArray raw = img.readAll();
    Bytes expected;
    appendLE(expected, 1, 4);
    appendLE(expected, 2, 4);
    appendLE(expected, 24, 4);
    appendLE(expected, 6, 4);
    expected.insert(expected.end(), 6, 1);
    EXPECT_EQ(Bytes(raw.begin(), raw.end()), expected);
}

TEST(AS_SoundFileManager, damaged_or_incomplete_previews_are_absent)
{
    CvnTestTemp temp;
    const PL_FileSpec sound = In(temp, "p.wav");
    struct Case
    {
        const char* name;
        Bytes bytes;
    };
    Bytes full;
    appendLE(full, 1, 4);
    appendLE(full, 1, 4);
    appendLE(full, 8, 4);
    appendLE(full, 4, 4);
    Bytes zeroDepth = full;
    zeroDepth[8] = 0;
    Bytes huge = full;
    huge[12] = 0xFF, huge[13] = 0xFF, huge[14] = 0xFF, huge[15] = 0x7F;
    const Case cases[] = {{"cut header", Bytes(full.begin(), full.begin() + 10)},
                          {"no pixels", full},
                          {"zero depth", zeroDepth},
                          {"length past the end", huge}};
    for (const Case& c : cases) {
        QFile f(temp.file("p.img"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<qint64>(c.bytes.size()));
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
    EXPECT_EQ(m.CreateOpenFile(UT_String("../outside.wav")), nullptr);
    EXPECT_EQ(m.CreateOpenFile(UT_String("..")), nullptr);
    EXPECT_EQ(m.CreateOpenFile(UT_String("missing.wav")), nullptr);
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
    const AS_DrawingKey page(1, 2001, 1002, UT_Id::FromInt64(7), 0);
    auto sound = Make(m, "note.wav", 0.4f);
    notes.addAnnotation(first, sound);
    notes.addAnnotation(page, nullptr);
    EXPECT_TRUE(notes.hasAnnotation(first));
    EXPECT_FALSE(notes.hasAnnotation(page));
    EXPECT_EQ(notes.getAnnotation(first), sound);
    EXPECT_EQ(sound->GetRefCount(), 3); // the list, the annotation and this test
    notes.removeAnnotation(first);
    EXPECT_FALSE(notes.hasAnnotation(first));
    EXPECT_EQ(sound->GetRefCount(), 2);
    notes.addAnnotation(first, sound);
    notes.clear();
    EXPECT_EQ(notes.getAnnotation(first), nullptr);
}
