#pragma once

// SE_SoundData: one sound of a project, shared by every clip that plays it:
// its name (the file name in the project's sound folder, unique within the
// project), the bytes of its sound file, its format, its waveform and the
// preview image attached to it.

#include "Service/DragDrop/DD_DragObject.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_ShareBase.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <memory>
#include <utility>
#include <vector>

class SE_SoundData : public UT_ShareBase
{
public:
    struct SoundFormat
    {
        int type = 0; // 0: unknown; 1: read
        unsigned long sampleRate = 0;
        int channels = 0;
        float duration = 0.0f; // seconds
    };
    using WavePair = std::pair<char, char>; // (min, max) of a stretch
    static constexpr int kWavePairsPerSecond = 1500;

    SE_SoundData() = default;
    ~SE_SoundData() override;

    const UT_String& GetName() const { return m_name; }
    void SetName(const UT_String& name) { m_name = name; }

    // The sound file's bytes; null (size 0) when none.
    const unsigned char* GetSoundDataPtr(unsigned long& size) const;
    // Fills the record and returns its type.
    int GetSoundFormat(SoundFormat& format) const;
    bool IsSameSound(const unsigned char* bytes, unsigned long size) const;

    // A name that names a file inside one folder: no separator, not "." or "..".
    static bool IsSafeFileName(const UT_String& name);

    // folder/name; false when the name is unsafe or the file is no sound.
    bool OpenFile_priv(const UT_String& name, const PL_FileSpec& folder);
    bool ImportFile_priv(const PL_FileSpec& file, const UT_String& name);
    bool ImportFile_priv(const char* bytes, unsigned long size, const UT_String& name);

    // Writes the sound file and its waveform cache into the folder when they
    // are not there yet.
    bool DoSave(const PL_FileSpec& folder);
    // Schedules the sound file and its waveform cache for deletion with the
    // save; nothing when the sound was never saved there.
    void RemoveFile(const PL_FileSpec& folder);
    // The waveform cache beside a sound file.
    static PL_FileSpec WaveFormCacheFile(const PL_FileSpec& folder, const UT_String& name);

    // Min and max per 1/1500 s of the channels' mean, in [-127, 127]; the
    // flag tells whether some sample reached full scale.
    const std::vector<WavePair>& GetWaveForm(bool* clipped = nullptr) const;

    const DD_DragObject::TemplateImageBufferStruct* GetTemplateImageBuffer() const { return m_image.get(); }
    // Copies the image; null removes it.
    void SetTemplateImageBuffer(const DD_DragObject::TemplateImageBufferStruct* image);

private:
    bool TakeBytes(std::vector<unsigned char> bytes, const UT_String& name);

    UT_String m_name;
    std::vector<unsigned char> m_bytes;
    SoundFormat m_format;
    PL_FileSpec m_savedIn;
    std::unique_ptr<DD_DragObject::TemplateImageBufferStruct> m_image;
    mutable bool m_waveDone = false;
    mutable bool m_clipped = false;
    mutable std::vector<WavePair> m_wave;
};
