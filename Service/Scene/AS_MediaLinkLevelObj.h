#pragma once

// AS_MediaLinkLevelObj (level kind 5): an exposure-sheet column whose cells
// show frames of media objects. It does not copy a media object's scene; it
// links runs of its frames (media sequences, ordered by start and not
// overlapping). A frame index gives, for every frame up to the last
// sequence's stop, the first sequence that stops after it. The level is an
// element level and a sound source: the sound levels of each linked scene
// play where its sequences place them.

#include "Service/Scene/AS_BaseLevelElement.h"
#include "Service/Scene/AS_CellLevelInterface.h"
#include "Service/Scene/AS_MediaSequence.h"
#include "Service/Scene/AS_SoundCol.h"

#include <vector>

class AS_CommonSoundLevel;
class AS_MediaManager;
class DB_RegisterObjList;
class DD_DragDataStore;
class DD_DragMode;
class QV_TemplateNode;

class AS_MediaLinkLevelObj : public AS_BaseLevelElement,
                             public AS_NamedCellLevelInterface,
                             public AS_SoundLevelBase
{
public:
    static constexpr unsigned short kTypeId = 12;

    AS_MediaLinkLevelObj();
    AS_MediaLinkLevelObj(const DopeSheetLevelId& id, AS_CommonSoundLevel* shared);
    AS_MediaLinkLevelObj(const DopeSheetLevelId& id, AS_CommonSoundLevel* shared, AS_CommonPegLevel* peg);
    ~AS_MediaLinkLevelObj() override;

    static AS_MediaLinkLevelObj* BuildLevel(const UT_String& name, const DopeSheetLevelId& id);

    // The element fields, the sequences, then the element properties.
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    void StoreWithoutCommon(CPersistentStore& store) const override;
    void LoadWithoutCommon(CPersistentStore& store) override;
    void Accept(BaseVisitor& visitor) override;

    AS_ClonableLevel* Duplicate(const UT_String& name, DopeSheetLevelId id, bool withData) override;
    bool IsDuplicatable() const override { return true; }
    AS_ClonableLevel* Clone(const DopeSheetLevelId& id, bool withData) override;
    bool IsClonable() const override { return true; }
    void CloneData(AS_MediaLinkLevelObj* target) const;

    void SetMediaManager(AS_MediaManager* manager) { m_manager = manager; }
    AS_MediaManager* GetMediaManager() const { return m_manager; }
    AS_SoundLevelBase* ToSoundLevelBase() override { return this; }
    UT_String GetExtension() const override { return UT_String("med"); }
    UT_String GetSubDir() const override { return UT_String("Sound"); }

    const std::vector<AS_MediaSequence>& GetSequences() const { return m_sequences; }
    // Replaces every sequence; the cells follow with BuildCellCol.
    void SetSequences(const std::vector<AS_MediaSequence>& sequences) { m_sequences = sequences; }
    const std::vector<int>& GetFrameIndex() const { return m_index; }

    // Frames.
    int Range() const override;
    int FirstFrame() const override;
    int LastFrame() const override;
    int LastDrawableFrame() const override { return LastFrame(); }
    bool IsEmpty(long first, long last) const override;
    // The sequence indexed at frame when it starts before frame + count.
    const AS_MediaSequence* GetMediaSequenceUnderSeq(int frame, int count) const;
    // The 1-based media frame a covered frame shows.
    bool GetCellFrameSequence(int frame, int& mediaFrame) const;
    // The exposure sheet's cell text: the media's name, or "| n" when the
    // frame before shows the same media.
    bool GetCellName(int frame, UT_String& text) const;
    // The cell annotation: name, location, frames and media start.
    UT_String GetMediaAnnotation(int frame) const;

    // Cells.
    void CreateCells(int frame, bool insert, int count) override;
    using AS_CellLevelInterface::DeleteCells;
    void DeleteCells(int frame, int count, const DD_DropMode& mode) override;
    void SetTiming(unsigned frame, int count, int timing, int& first, int& end) override;
    int GetCurrentExposure(int& frame) override;
    int GetRangeTiming(const int& first, const int& last, std::vector<int>& timings) override;
    void GetNameCol(std::vector<AS_MediaName>& names) override;
    void SetCellName(const AS_MediaName& name, int mediaFrame, unsigned frame, unsigned count) override;
    void SetCellName(AS_MediaObj* media, int mediaFrame, int frame, int count);
    void GetCellName(unsigned frame, AS_MediaName& name) override;
    bool CanCreateDrawing() override { return false; }
    DopeSheetDrawingId CreateDrawing() override { return -1; }
    DopeSheetDrawingId CreateDrawing(const UT_String&) override { return -1; }
    DopeSheetDrawingId FindDrawing(const UT_String&) override { return -1; }
    void SetCellDrawingId(DopeSheetDrawingId, unsigned) override {}
    void SetCellDrawingId(DopeSheetDrawingId, unsigned, unsigned) override {}

    // Sequences.
    void SetElementStartFrame(int frame);
    void MoveAllMediaSequenceAfterFrame(int frame, int n);
    bool ExtendSequenceUnderSeq(int frame, int count);
    // Places a run (before the first that does not start earlier), then merges.
    void InsertSequence(const AS_MediaSequence& s);
    void MergeAdjacentSequences();
    void BuildCellCol();
    // A library item at frame: inserted (write mode 1) or into empty frames
    // up to the next sequence; length is the frames placed.
    bool DropMedia(const QV_TemplateNode& node, int frame, const DD_DropMode& mode, unsigned int& length);

    // Dragging and dropping.
    DD_DragDataStore* CreateSequence(long frame, long count, const DD_DragMode& mode) const;
    // The kind's own drag forms through the level interface.
    CPersistentObjBase* CreateSequence(long start, long count, DB_RegisterObjList& registered, const DD_DragMode& mode,
                                       const AS_DopeSheetId& scene, DD_DragBmpList* bitmaps) override;
    bool DropSequence(long start, long count, CPersistentObjBase& sequence, const DD_DropMode& mode,
                      DD_SharedCellsBankList& banks, DB_RegisterObjList& registered, bool passThrough,
                      const AS_DopeSheetId& scene, AS_SPCompositionOrder& order, CAnimationSetObj* project,
                      UT_ComplexCommand* command, std::set<UT_String>& names,
                      DD_DragObject::TemplateImageBufferStruct* image) override;
    bool DropSequence(long frame, long count, CPersistentObjBase& payload, const DD_DropMode& mode,
                      DB_RegisterObjList& registered, const AS_DopeSheetId& sceneId);
    DD_DragDataStore* CreateLevelProperties() override;
    void DropProperties(DD_DragDataStore* record, bool whole) override;

    void PurgeForDelete() override;
    void CollectSound(AS_SoundCol& col, bool streamedOnly, int offset) override;

private:
    void LoadSequences(CPersistentStore& store);
    void StoreSequences(CPersistentStore& store) const;
    bool Covered(int frame) const;
    // Inserts before the first sequence that does not start earlier.
    std::size_t InsertSorted(const AS_MediaSequence& s);
    void CleanupMedia();

    std::vector<AS_MediaSequence> m_sequences;
    std::vector<int> m_index;
    AS_MediaManager* m_manager = nullptr;
};
