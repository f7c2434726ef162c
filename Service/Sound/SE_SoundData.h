#pragma once

// SE_SoundData: one sound of a project, shared by every clip that plays it:
// its name (the file name in the project's sound folder, unique within the
// project), the bytes of its sound file behind a data implementation made by
// the installed factory, the format the buffers measured, the waveform (from
// its ".wff" cache or computed by a buffer) and a preview image.

#include "Service/DragDrop/DD_DragObject.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_ShareBase.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The bytes of one sound file.
class SE_SoundDataImplIntrf
{
public:
    virtual ~SE_SoundDataImplIntrf() = default;

    // The whole file into a new block; false (and read failed) when it is
    // empty, unreadable or short.
    virtual bool ReadFile(const PL_FileSpec& file) = 0;
    virtual bool ImportFile_priv(const PL_FileSpec& file) = 0;
    virtual bool ImportFile_priv(const char* bytes, unsigned long size) = 0;
    virtual bool OpenFile_priv(const UT_String& name, const PL_FileSpec& folder) = 0;
    virtual unsigned long GetDataSize() const = 0;
    // Appends to an existing block and clears read failed; nothing without a block.
    virtual void AddData(const char* bytes, unsigned long size) = 0;
    // The block's bytes, stable until unlocked; null without a block.
    virtual char* LockData() = 0;
    virtual void UnlockData() = 0;
    virtual bool HasBlock() const = 0;
    virtual bool ReadFailed() const = 0;
};

// A plain owned block: what every implementation needs of the bytes.
class SE_SoundDataBlock : public SE_SoundDataImplIntrf
{
public:
    bool ReadFile(const PL_FileSpec& file) override;
    bool ImportFile_priv(const PL_FileSpec& file) override { return ReadFile(file); }
    bool ImportFile_priv(const char* bytes, unsigned long size) override;
    bool OpenFile_priv(const UT_String&, const PL_FileSpec&) override { return true; }
    unsigned long GetDataSize() const override;
    void AddData(const char* bytes, unsigned long size) override;
    char* LockData() override;
    void UnlockData() override {}
    bool HasBlock() const override { return m_block != nullptr; }
    bool ReadFailed() const override { return m_readFailed; }

private:
    std::unique_ptr<std::vector<char>> m_block;
    bool m_readFailed = false;
};

class SE_SoundDataAbstrFactory
{
public:
    virtual ~SE_SoundDataAbstrFactory() = default;
    virtual SE_SoundDataImplIntrf* CreateSoundData() = 0;
    virtual SE_SoundDataImplIntrf* CreateSoundData(SE_SoundDataImplIntrf* like) = 0;

    // Installed by the sound engine at start-up; without it sound data holds
    // a plain block.
    static SE_SoundDataAbstrFactory* m_impl;
};

class SE_SoundData : public UT_ShareBase
{
public:
    struct SoundFormat
    {
        bool valid = false;
        std::uint32_t sampleRate = 0;
        std::int16_t bitsPerSample = 0;
        std::int16_t channels = 0;
        float duration = 0.0f; // seconds
        std::uint32_t frameCount = 0; // source frames
    };
    // (left, right): the high bytes of a frame of the 1500 Hz conversion.
    using WavePair = std::pair<char, char>;
    using WaveForm = std::vector<WavePair>;
    static constexpr int kWavePairsPerSecond = 1500;

    SE_SoundData();
    ~SE_SoundData() override;
    SE_SoundData(const SE_SoundData&) = delete;
    SE_SoundData& operator=(const SE_SoundData&) = delete;

    const UT_String& GetName() const { return m_name; }
    void SetName(const UT_String& name) { m_name = name; }
    const PL_FileSpec& GetFolder() const { return m_folder; }
    bool IsStoredInProject() const { return m_storedInProject; }

    // The file bytes, read from the project folder at first use; null (size 0)
    // when there are none.
    const unsigned char* GetSoundDataPtr(unsigned long& size);
    unsigned long GetDataSize();
    void LockData();
    void UnlockData();
    void AddData(const char* bytes, unsigned long size);
    bool IsSameSound(const unsigned char* bytes, unsigned long size);

    // The format-known flag.
    bool GetSoundFormat(SoundFormat& format) const;
    void SetSoundFormat(const SoundFormat& format);
    // The file-type code for a decoder; none in this system.
    int GetType() const { return 0; }

    // A name that names a file inside one folder: no separator, not "." or "..".
    static bool IsSafeFileName(const UT_String& name);

    // Names a sound that lives in the folder; nothing is read yet. False for
    // a name that would leave the folder.
    bool OpenFile_priv(const UT_String& name, const PL_FileSpec& folder);
    bool ImportFile_priv(const PL_FileSpec& file, const UT_String& name);
    bool ImportFile_priv(const char* bytes, unsigned long size, const UT_String& name);

    // After the last ".", without it; empty when there is none.
    UT_String GetExtension() const;
    // voice.aiff -> voice.aiff.wff; noext -> noext.wff.
    UT_String GetWffFileName() const;
    // The waveform, read from the cache beside the sound when not yet known;
    // null when there is none.
    const WaveForm* LoadWFFData();
    const WaveForm* GetWaveForm() const { return m_wave.get(); }
    void SetWFFData(std::unique_ptr<WaveForm> wave);
    // "BINW", then two bytes per point.
    static bool WriteWaveForm(std::FILE* file, const WaveForm& wave);
    // "BINW" pairs (an odd last byte is ignored) or "TXTW" text pairs; null
    // for any other magic.
    static std::unique_ptr<WaveForm> ReadWaveForm(std::FILE* file);

    // Writes the sound file and its cache as new files of the save journal;
    // what is already there stays. False for a name that would leave the
    // folder; a file that cannot be written whole aborts the journal and
    // raises DB_Exception ("Unable to save file %S." [E1048]).
    bool DoSave(const PL_FileSpec& folder);
    // Journals the deletion of the sound's files; false when the sound file
    // is not there.
    bool RemoveFile(const PL_FileSpec& folder);

    // Uncompressed samples that replace the file bytes for decoding; deleted
    // with the sound.
    const PL_FileSpec& GetScratchFile() const { return m_scratchFile; }
    void SetScratchFile(const PL_FileSpec& file) { m_scratchFile = file; }

    const DD_DragObject::TemplateImageBufferStruct* GetTemplateImageBuffer() const { return m_image.get(); }
    // Copies a complete image; anything else leaves the current one.
    void SetTemplateImageBuffer(const DD_DragObject::TemplateImageBufferStruct* image);

    // Whether the user was already told that these bytes cannot be decoded;
    // they are from now on. Every clip of the sound fails on the same file.
    bool NoteUnreadableReported() { return std::exchange(m_unreadableReported, true); }

private:
    // Folder joined with name; invalid for an unsafe name.
    PL_FileSpec SoundPath(const PL_FileSpec& folder) const;
    void LoadBytes();
    // Writes a new file of the save journal for the target; raises
    // DB_Exception and aborts the journal when it cannot be written whole.
    static void WriteForSave(const PL_FileSpec& target, const std::function<bool(std::FILE*)>& write);

    std::unique_ptr<WaveForm> m_wave;
    PL_FileSpec m_scratchFile;
    bool m_formatKnown = false;
    SoundFormat m_format;
    UT_String m_name;
    bool m_storedInProject = false;
    bool m_unreadableReported = false;
    PL_FileSpec m_folder;
    std::unique_ptr<SE_SoundDataImplIntrf> m_data;
    std::unique_ptr<DD_DragObject::TemplateImageBufferStruct> m_image;
};
