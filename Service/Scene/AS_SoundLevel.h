#pragma once

// Sound levels: an exposure-sheet column of sound clips, kept in start
// order without overlap. The level places, splits, trims, shifts, merges
// and deletes clips as cells are inserted, emptied and deleted, keeps the
// clips' mouth shapes and the level's lip-sync mapping, draws the waveform,
// copies and drops clips, and stores itself in the scene. It owns the
// buffers of its clips.

#include "Service/Scene/AS_CellLevelInterface.h"
#include "Service/Scene/AS_ClonableLevel.h"
#include "Service/Scene/AS_CommonLevel.h"
#include "Service/Scene/AS_DopeSheetSoundCell.h"
#include "Service/Scene/AS_SoundCol.h"

#include <map>
#include <utility>
#include <vector>

class DB_RegisterObjList;
class DD_DragDataStore;
class DD_DragMode;
class DD_DropMode;
class DD_SharedCellsBankList;
class SE_SoundConverterProgressIntrf;

// What the clones of a sound level share: the name only.
class AS_CommonSoundLevel : public AS_CommonLevel
{
public:
    AS_CommonSoundLevel() = default;
    AS_CommonSoundLevel(const UT_String& name, const AS_CommonLevelId& id)
        : AS_CommonLevel(name, id)
    {}
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
};

// A cell level, so the exposure sheet's and the Timeline's cell commands
// (cut, delete, insert) reach its clips.
class AS_SoundLevel : public AS_ClonableLevel, public AS_CellLevelInterface, public AS_SoundLevelBase
{
public:
    using WavePairs = std::vector<std::pair<char, char>>;
    static constexpr const char* kSharedBankName = "%%%%%AllSoundLevelsInTheSameCellBanks%%%";
    // Seconds: the next clip continues the sound where this one stops.
    static constexpr double kMergeTolerance = 4.5351473e-5;

    AS_SoundLevel();
    AS_SoundLevel(AS_CommonSoundLevel* shared, const DopeSheetLevelId& id);
    ~AS_SoundLevel() override;

    static AS_SoundLevel* BuildLevel(const UT_String& name, const DopeSheetLevelId& id);
    static int GetFrameRate();

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    void StoreWithoutCommon(CPersistentStore& store) const override;
    void LoadWithoutCommon(CPersistentStore& store) override;
    // The clips, the streamed flag and the lip-sync mapping.
    void PropertyStore(CPersistentStore& store) const;
    void PropertyLoad(CPersistentStore& store);

    AS_ClonableLevel* Duplicate(const UT_String& name, DopeSheetLevelId id, bool withData) override;
    bool IsDuplicatable() const override { return true; }
    AS_ClonableLevel* Clone(const DopeSheetLevelId& id, bool withData) override;
    bool IsClonable() const override { return true; }
    // Clones of every clip (new buffers) appended to the target.
    void CloneData(AS_SoundLevel* target) const;
    void ClearModifiedFlag(bool all) override;
    void PurgeForDelete() override;

    int FirstFrame() const override;
    int LastFrame() const override;
    int Range() const override;
    int LastDrawableFrame() const override { return LastFrame(); }
    int ComputeMaxRange() const;
    bool IsEmpty(long a, long b) const override;
    AS_SoundLevelBase* ToSoundLevelBase() override { return this; }

    const std::vector<AS_DopeSheetSoundCell>& GetCells() const { return m_cells; }
    AS_DopeSheetSoundCell* GetSoundCellAt(int frame);
    bool GetSoundRangeAt(long frame, long& first, long& last);
    long FindSoundStartFrame(int frame);
    bool GetSoundDesc(long frame, SE_SoundBufferDesc* desc);
    bool SetSoundDesc(long frame, SE_SoundBufferDesc* desc);
    SE_SoundBufferIntrf* GetBufferAt(int frame);
    UT_SharedPtr<SE_SoundData> GetSoundData(int frame);
    void GetBuffers(std::vector<SE_SoundBufferIntrf*>& out) const;
    bool GetCellName(int frame, UT_String& name);
    void GetSoundCellList(std::vector<AS_DopeSheetSoundCell>& out) const;
    // Takes the clips and their buffers.
    void SetSoundCellList(const std::vector<AS_DopeSheetSoundCell>& cells);
    bool Remove(int frame);
    void ShiftSoundCell(AS_DopeSheetSoundCell* clip, int n);
    int MoveAllSoundCellAfterFrame(int from, int to, int n);
    void SplitSoundCell(AS_DopeSheetSoundCell* clip, long frame);
    void MergeSoundCells();
    void ExpandSoundCells();
    // Expands (when the configuration allows it) after a frame-rate change.
    void UpdateSoundDescription(bool notify);
    // A looping clip is edited whole or not at all.
    bool IsEditable(long a, long b) const override;
    bool GetInfoForWaveCell(int frame, double& t0, double& t1, double& t1clamped);
    // 1500 (min, max) pairs per second of timeline for frames from..to.
    void GetWaveFormAmplitude(long from, long to, WavePairs& out, bool& clipped) const;

    void CollectSound(AS_SoundCol& col, bool streamedOnly, int offset) override;

    void CreateCells(int frame, bool, int n) override;
    void EmptyCells(int frame, int n);
    using AS_CellLevelInterface::DeleteCells;
    void DeleteCells(int frame, int n, const DD_DropMode& mode) override;

    bool ContainLipSync() const;
    bool IsLipSyncValid(int frame);
    bool InLipSyncMode(int frame);
    int GetSoundCellType(int frame);
    int GetLipSyncInfo(int frame);
    bool GetLipSyncName(int frame, UT_String& name);
    void SetLipSyncInfo(int frame, int code);
    void SetLipSyncName(int frame, const UT_String& name);
    long ValidateLipSync(int frame);
    int ComputeLipSync(int frame, SE_SoundConverterProgressIntrf* progress);
    void SetActiveLipSync(int frame, SE_SoundConverterProgressIntrf* progress);
    const std::map<DopeSheetLevelId, std::vector<UT_String>>& GetLipSyncMapping() const { return m_lipSyncMapping; }
    void SetLipSyncMapping(DopeSheetLevelId level, const std::vector<UT_String>& names)
    {
        m_lipSyncMapping[level] = names;
    }
    bool IsStreamed() const { return m_streamed; }
    void SetStreamed(bool streamed) { m_streamed = streamed; }

    long Import(const PL_FileSpec& file, long frame);
    long Import(UT_SharedPtr<SE_SoundData> sound, long frame);
    long Import(UT_SharedPtr<SE_SoundData> sound, SE_SoundBufferDesc& desc, bool force);
    bool DropSound(const unsigned char* bytes, unsigned length, const UT_String& name, unsigned frame,
                   const DD_DropMode& mode, unsigned& placed);

    // The clips of frames [a, a + n) as a sound sequence payload.
    DD_DragDataStore* CreateSequence(long a, long n, DB_RegisterObjList& registered, const DD_DragMode& mode);
    // The kind's own drag forms through the level interface.
    CPersistentObjBase* CreateSequence(long start, long count, DB_RegisterObjList& registered, const DD_DragMode& mode,
                                       const AS_DopeSheetId& scene, DD_DragBmpList* bitmaps) override;
    bool DropSequence(long start, long count, CPersistentObjBase& sequence, const DD_DropMode& mode,
                      DD_SharedCellsBankList& banks, DB_RegisterObjList& registered, bool passThrough,
                      const AS_DopeSheetId& scene, AS_SPCompositionOrder& order, CAnimationSetObj* project,
                      UT_ComplexCommand* command, std::set<UT_String>& names,
                      DD_DragObject::TemplateImageBufferStruct* image) override;
    int DropSequence(long a, long n, DD_DragDataStore& payload, const DD_DropMode& mode,
                     DD_SharedCellsBankList& banks, DB_RegisterObjList& registered,
                     const DD_DragObject::TemplateImageBufferStruct* image = nullptr);
    DD_DragDataStore* CreateLevelProperties() override;
    void DropProperties(DD_DragDataStore* record, bool whole) override;

private:
    void Insert(const AS_DopeSheetSoundCell& clip);
    bool Covered(long frame) const;
    int IndexAt(long frame) const;
    void DeleteAll();

    std::vector<AS_DopeSheetSoundCell> m_cells;
    bool m_streamed = true;
    std::map<DopeSheetLevelId, std::vector<UT_String>> m_lipSyncMapping;
};
