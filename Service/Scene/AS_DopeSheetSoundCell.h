#pragma once

// AS_DopeSheetSoundCell: one placement of a sound on the frames of a sound
// level: the buffer (the shared sound and the stretch played), the mouth
// code and drawing name chosen for each of its frames, and whether those
// codes are up to date. A value class: copies share the buffer, which the
// level holding the clip deletes.

#include "Service/Sound/SE_SoundBuffer.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <cstdint>
#include <vector>

class CPersistentStore;

class AS_DopeSheetSoundCell
{
public:
    static constexpr int kRestCode = 8; // X

    AS_DopeSheetSoundCell() = default;
    explicit AS_DopeSheetSoundCell(SE_SoundBufferIntrf* buffer)
        : m_buffer(buffer)
    {}

    // The target gets a new buffer over the same sound and description.
    void Clone(AS_DopeSheetSoundCell& target) const;

    SE_SoundBufferIntrf* GetSoundBuffer() const { return m_buffer; }
    UT_SharedPtr<SE_SoundData> GetSoundData() const;
    bool GetProperties(SE_SoundBufferDesc* desc) const;
    // Moving the start time shifts the lip-sync entries by whole frames.
    bool SetProperties(const SE_SoundBufferDesc* desc);
    long GetStartFrame() const;
    long GetStopFrame() const;
    // Looped clips cannot be edited.
    bool IsEditable() const;

    bool InLipSyncMode() const { return m_lipSyncMode; }
    void SetLipSyncMode(bool on) { m_lipSyncMode = on; }
    bool LipSyncInfoExist() const { return !m_lipSyncCodes.empty(); }
    void ClearLipSync(bool valid);
    // Marks the codes valid when there is one per frame; the frame count.
    long ValidateLipSync();
    bool LipSyncIsValid() const;
    void SetLipSyncInfo(long frame, int code, bool invalidate);
    void SetLipSyncInfo(long frame, const UT_String& name);
    // A stored code 0 reads as 8 (X); false past the last code.
    bool GetLipSyncInfo(long frame, int& code, UT_String& name) const;
    const std::vector<std::uint8_t>& GetLipSyncCodes() const { return m_lipSyncCodes; }
    const std::vector<UT_String>& GetLipSyncNames() const { return m_lipSyncNames; }

    void TrimFrameAtStart(long n);
    void TrimFrameAtEnd(long n);
    unsigned long GetSize() const;
    // The exposure-sheet text of a frame of the clip.
    UT_String GetExposureSymbole(unsigned long frame, int frameRate) const;

    bool operator==(const AS_DopeSheetSoundCell& o) const { return m_buffer == o.m_buffer; }
    bool operator<(const AS_DopeSheetSoundCell& o) const { return StartOrZero() < o.StartOrZero(); }

    // The clip reads the project's frame rate through this (1 without a project).
    static int FrameRate();

private:
    friend CPersistentStore& operator<<(CPersistentStore&, const AS_DopeSheetSoundCell&);
    friend CPersistentStore& operator>>(CPersistentStore&, AS_DopeSheetSoundCell&);

    std::uint32_t StartOrZero() const { return m_buffer ? m_buffer->GetProperties().m_startFrame : 0; }
    long FrameCount() const;

    SE_SoundBufferIntrf* m_buffer = nullptr;
    std::vector<std::uint8_t> m_lipSyncCodes;
    std::vector<UT_String> m_lipSyncNames;
    bool m_lipSyncValid = false;
    bool m_lipSyncMode = false;
    // The name read for a clip whose sound is missing, written back unchanged.
    UT_String m_missingName;
    SE_SoundBufferDesc m_missingDesc;
};

CPersistentStore& operator<<(CPersistentStore& store, const AS_DopeSheetSoundCell& clip);
CPersistentStore& operator>>(CPersistentStore& store, AS_DopeSheetSoundCell& clip);
