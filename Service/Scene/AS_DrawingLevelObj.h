#pragma once

// Drawing levels: exposure-sheet columns that show one drawing (or
// nothing) per frame. The level holds the cells; the drawings live in the
// shared drawing data (AS_CommonDrawingLevel), so clones expose the same
// drawings with their own timing. A drawing level is also an element with
// its own element peg. Vector (kind 0) and bitmap (kind 1) levels are the
// stored kinds here.

#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragObject.h"
#include "Service/Geometry/GR_Box2d.h"
#include "Service/Geometry/GR_Point2d.h"
#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Persistence/AS_DrawingKey.h"
#include "Service/Scene/AS_BaseLevelElement.h"
#include "Service/Scene/AS_CellLevelInterface.h"
#include "Service/Scene/AS_CommonDrawingLevel.h"
#include "Service/UtilitiesSrv/UT_Id.h"

#include <set>
#include <vector>

class AS_SPCompositionOrder;
class CAnimationSetObj;
class CM_PaletteList;
class DB_RegisterObjList;
class DD_DragBmpList;
class DD_DragFrame;
class DD_DragMode;
class DD_DragSequence;
class DD_DrawingUpdateInfoCol;
class DD_SharedCellsBank;
class DD_SharedCellsBankList;
class GR_DrawingObj;
class UT_ComplexCommand;

// One cell: the drawing exposed at the frame (-1: empty) and a free text.
class CDopeSheetCellObj
{
public:
    CDopeSheetCellObj() = default;
    explicit CDopeSheetCellObj(DopeSheetDrawingId id, const UT_String& annotation = UT_String())
        : m_annotation(annotation)
        , m_drawingId(id)
    {}

    DopeSheetDrawingId GetDrawingId() const { return m_drawingId; }
    void SetDrawingId(DopeSheetDrawingId id) { m_drawingId = id; }
    const UT_String& GetAnnotation() const { return m_annotation; }
    void SetAnnotation(const UT_String& annotation) { m_annotation = annotation; }
    bool IsEmpty() const { return m_drawingId == AS_NoDrawingId; }
    bool operator==(const CDopeSheetCellObj&) const = default;

private:
    UT_String m_annotation;
    DopeSheetDrawingId m_drawingId = AS_NoDrawingId;
};

// The drawing id, then the annotation.
CPersistentStore& operator<<(CPersistentStore& store, const CDopeSheetCellObj& cell);
CPersistentStore& operator>>(CPersistentStore& store, CDopeSheetCellObj& cell);

class AS_DrawingLevelObj : public AS_BaseLevelElement, public AS_NamedCellLevelInterface
{
public:
    using CellVector = std::vector<CDopeSheetCellObj>;
    // The level property block starts with the element block from this version.
    static constexpr int kVersionElementFirst = 32;
    // The deformable flag is stored from this version on.
    static constexpr int kVersionDeformable = 65;

    // For loading: the stream supplies the shared data.
    explicit AS_DrawingLevelObj(const AS_DopeSheetLevelType& kind);
    AS_DrawingLevelObj(const DopeSheetLevelId& id, const AS_DopeSheetLevelType& kind, AS_CommonDrawingLevel* shared);
    // The element peg a copy of source's.
    AS_DrawingLevelObj(const DopeSheetLevelId& id, const AS_DopeSheetLevelType& kind, AS_CommonDrawingLevel* shared,
                       AS_CommonPegLevel* source);
    ~AS_DrawingLevelObj() override;

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    void StoreWithoutCommon(CPersistentStore& store) const override;
    void LoadWithoutCommon(CPersistentStore& store) override;
    void Accept(BaseVisitor& visitor) override;
    void ClearModifiedFlag(bool all) override;
    void SetRootDir(const PL_FileSpec& folder) override;
    void PurgeForDelete() override;
    void DeleteAllFiles() override;
    // The level head, then the element's properties.
    DD_DragDataStore* CreateLevelProperties() override;
    void CreateDragProperties(DD_DragDataStore* record) const;
    void DropProperties(DD_DragDataStore* record, bool whole) override;

    // The shared drawing data, null before a load supplied it.
    AS_CommonDrawingLevel* GetCommon() const;
    UT_String GetExtension() const override;
    UT_String GetSubDir() const override;
    void SetColorContext(CM_PaletteList* palettes, const AS_DopeSheetId& scene);
    CM_PaletteList* GetPalettes() const { return m_palettes; }
    AS_DopeSheetId GetDopeSheetId() const { return m_sceneId; }
    void SetDropOffset(const GR_Vector2d& offset) { m_dropOffset = offset; }
    const GR_Vector2d& GetDropOffset() const { return m_dropOffset; }
    // Not owned: merged into the level's drawings by a merging drop.
    void SetDroppedVectorDrObj(GR_DrawingObj* drawing) { m_droppedDrawing = drawing; }
    GR_DrawingObj* GetDroppedVectorDrObj() const { return m_droppedDrawing; }

    // The property block: element block, cells, deformable flag.
    void PropertyStore(CPersistentStore& store) const;
    void PropertyLoad(CPersistentStore& store);
    // One cell (a default one past the end); reading grows the cells to it.
    void StoreCell(CPersistentStore& store, unsigned frame) const;
    void LoadCell(CPersistentStore& store, unsigned frame);
    void StoreDrawing(CPersistentStore& store, const DopeSheetDrawingId& id) const;
    DopeSheetDrawingId LoadDrawing(CPersistentStore& store);

    // Cells. A frame past the end reads as an empty cell.
    const CellVector& GetCells() const { return m_cells; }
    DopeSheetDrawingId GetCellDrawingId(unsigned frame) const;
    void SetCellDrawingId(DopeSheetDrawingId id, unsigned frame) override { SetCellDrawingId(id, frame, 1); }
    // Grows the cells to frame + count; annotations stay.
    void SetCellDrawingId(DopeSheetDrawingId id, unsigned frame, unsigned count) override;
    UT_String GetCellAnnotation(int frame) const;
    // Grows the cells to the frame when it is past the end.
    void SetCellAnnotation(int frame, const UT_String& annotation);
    void CreateCells(int frame, bool insert, int count) override;
    // Room for this many cells, for an import that fills a long level frame
    // by frame; the level's length is unchanged.
    void ReserveCells(std::size_t count) { m_cells.reserve(count); }
    void DeleteCells(int frame, int count, const DD_DropMode& mode) override;
    void DeleteCells(int frame, int count, const DD_DropMode& mode, int protectedFrame) override;
    // The base deletion: the cells (with the cell flag) removed or blanked.
    void DeleteCells(int frame, int count, const DD_DropMode& mode, bool alsoPeg);
    int ComputeDeleteCellsRange(int frame, int count, const DD_DropMode& mode, int protectedFrame) override;
    // How many frames a blanking delete clears when the exposure cut at the
    // range's end is cleared to its end.
    int GetNumberFrameToRemove(int start, int count, int protectedFrame) const;
    // Every exposure in the window (old timing) gets timing frames.
    void SetTiming(unsigned frame, int count, int timing, int& first, int& end) override;
    int GetCurrentExposure(int& frame) override;
    int GetCurrentExposure(int& frame) const;
    int GetRangeTiming(const int& first, const int& last, std::vector<int>& timings) override;

    int FirstFrame() const override;
    int LastFrame() const override;
    int LastDrawableFrame() const override { return LastFrame(); }
    int Range() const override;
    int ComputeMaxRange() const;
    // No frame of [first, last] shows an existing drawing.
    bool IsEmpty(long first, long last) const override;

    // Drawings, all from the shared data.
    AS_DopeSheetDrawingObj* GetDrawing(unsigned frame) const;
    AS_DopeSheetDrawingObj* GetDrawing(const DopeSheetDrawingId& id) const;
    AS_DopeSheetDrawingObj* GetDrawing(const UT_String& nameSuffix) const;
    DopeSheetDrawingId FindDrawing(const UT_String& nameSuffix) override;
    bool CanCreateDrawing() override { return true; }
    // A new record (new id, no content) with that suffix, or the next free one.
    AS_DopeSheetDrawingObj* CreateDopeSheetDrawingObj(const UT_String& nameSuffix);
    AS_DopeSheetDrawingObj* CreateDopeSheetDrawingObj();
    DopeSheetDrawingId CreateDrawing() override;
    DopeSheetDrawingId CreateDrawing(const UT_String& nameSuffix) override;
    void DeleteDrawing(const DopeSheetDrawingId& id);
    void LockDrawing(const DopeSheetDrawingId& id, bool locked);
    AS_CommonDrawingLevel::DrawingMap::const_iterator BeginDrawing() const;
    AS_CommonDrawingLevel::DrawingMap::const_iterator EndDrawing() const;
    // The world box of the content at the frame (loaded on demand); empty
    // without one.
    GR_Box2d GetBBox(int frame) const;
    virtual void CopyPivotToDrawing(GR_DrawingObj*) {}

    // Names.
    UT_String GetCellName(unsigned frame) const;
    void GetCellName(unsigned frame, AS_MediaName& name) override;
    void SetCellName(const AS_MediaName& name, int index, unsigned frame, unsigned count) override;
    // The cells blanked, then given the drawing of that suffix when one exists.
    void SetCellName(const UT_String& nameSuffix, unsigned frame, unsigned count);
    void GetNameCol(std::vector<AS_MediaName>& names) override;
    // Numbers first ("2" before "10"), then unit by unit.
    static bool DrawingNameSortPred(const UT_String& a, const UT_String& b);

    void CloneCore(AS_DrawingLevelObj* destination);
    // The element data, then the cells.
    void CloneData(AS_DrawingLevelObj* destination) const;

    // Drag and drop. A dragged frame carries the drawing's suffix as label,
    // its template identity, the cell's annotation and, optionally, the
    // content in a data store written through the drag's registry.
    // A null record adds an empty frame.
    void StoreDrawingIntoSequence(AS_DopeSheetDrawingObj* record, const UT_String& annotation, bool withContent,
                                  DD_DragSequence* sequence, DB_RegisterObjList& registered,
                                  const AS_DopeSheetId& scene, DD_DragBmpList* bitmaps);
    // The record with its content (count 1), or without one every drawing in
    // id order.
    DD_DragSequence* CreateDrawingSequence(AS_DopeSheetDrawingObj* record, DB_RegisterObjList& registered,
                                           unsigned& count, const AS_DopeSheetId& scene, DD_DragBmpList* bitmaps);
    // One frame per cell of [start, start + count), content included unless
    // the drag is by reference; the all-drawings flag adds every drawing.
    // The attached offset is the undo offset for a by-reference drag that
    // does not keep its offset, else the first key frame minus start.
    DD_DragSequence* CreateSequence(long start, long count, DB_RegisterObjList& registered,
                                    const DD_DragMode& mode, const AS_DopeSheetId& scene,
                                    DD_DragBmpList* bitmaps) override;
    // With exposure extension and remainder, an insert covers the level to
    // its end and an overwrite the exposure it interrupts.
    long ComputeDropSequenceRange(long start, long count, const DD_DropMode& mode) override;
    // Whether cells or drawings changed. A payload that is no dragged
    // sequence, or a frame whose content cannot be read, changes nothing.
    bool DropSequence(long start, long count, CPersistentObjBase& sequence, const DD_DropMode& mode,
                      DD_SharedCellsBankList& banks, DB_RegisterObjList& registered, bool,
                      const AS_DopeSheetId& scene, AS_SPCompositionOrder& order, CAnimationSetObj* project,
                      UT_ComplexCommand* command, std::set<UT_String>& names,
                      DD_DragObject::TemplateImageBufferStruct*) override;
    // The record a dropped frame lands on; takes content that it places.
    virtual AS_DopeSheetDrawingObj* AddToDrawingBank(const AS_DopeSheetId& scene, DD_DragFrame* frame,
                                                     DB_RegisterObjList& registered, const DD_DropMode& mode,
                                                     DD_SharedCellsBank* globalBank, DD_SharedCellsBank* levelBank,
                                                     GR_DrawingObj* content, UT_String label,
                                                     AS_DopeSheetDrawingObj*);
    // A new drawing (next free name) with the content, shown at frame
    // unless the write mode is drawings only. Takes the content.
    void DropDrawing(GR_DrawingObj* content, unsigned frame, const DD_DropMode& mode, DD_SharedCellsBankList& banks);
    // The record of that id takes the content the data holds.
    bool SetDrawingFromDataStore(DopeSheetDrawingId id, DD_DragDataStore* data, const AS_DopeSheetId& scene);

    // Dropping a template again: the entries of what would change in this
    // level (drawings taken from the template, matched by template drawing id
    // or by name, and the template's drawings the level lacks) ...
    void QueryUpdateDrawings(CPersistentObjBase& sequence, const DD_DropMode& mode, DD_DrawingUpdateInfoCol& col);
    // ... and the authorised changes applied. Content read goes into loaded
    // (the caller frees what did not also go into used). True when some frame
    // updated a drawing or matched none.
    bool UpdateDrawings(CPersistentObjBase& sequence, DD_SharedCellsBankList& banks, DB_RegisterObjList& registered,
                        const DD_DropMode& mode, const DD_DrawingUpdateInfoCol& col,
                        std::set<CPersistentObjBase*>& loaded, std::set<CPersistentObjBase*>& used,
                        const AS_DopeSheetId& scene);

    // The drawings' names while a drop runs.
    struct DropNames;

    // The bank of one drop that records this level's placements, made when missing.
    DD_SharedCellsBank* GetLevelBank(DD_SharedCellsBankList& banks) const;
    static DD_SharedCellsBank* GetGlobalBank(DD_SharedCellsBankList& banks);

private:
    // Steps of DropSequence.
    bool DropCells(long start, long count, DD_DragSequence& sequence, const DD_DropMode& mode,
                   DD_SharedCellsBankList& banks, DB_RegisterObjList& registered, const AS_DopeSheetId& scene,
                   AS_SPCompositionOrder& order, CAnimationSetObj* project, UT_ComplexCommand* command,
                   std::set<UT_String>& names);
    void MergeInto(GR_DrawingObj* content, int frame, const DD_DropMode& mode, const AS_DopeSheetId& scene,
                   AS_SPCompositionOrder& order, CAnimationSetObj* project, UT_ComplexCommand* command, bool spare);
    // Name lookups of a drop, through its index while one runs.
    AS_DopeSheetDrawingObj* FindDropDrawing(const UT_String& suffix) const;
    AS_DopeSheetDrawingObj* CreateDropDrawing(const UT_String& suffix);
    AS_DopeSheetDrawingObj* CreateDropDrawing();

    DropNames* m_dropNames = nullptr;

    // The cell's drawing when the shared data has it.
    AS_DopeSheetDrawingObj* ExistingDrawingAt(long frame) const;
    void GrowTo(std::size_t size);
    void ReadCells(CPersistentStore& store, CellVector& cells);

    GR_Vector2d m_dropOffset;
    GR_DrawingObj* m_droppedDrawing = nullptr;
    CM_PaletteList* m_palettes = nullptr;
    AS_DopeSheetId m_sceneId = AS_NoDopeSheetId;
    CellVector m_cells;
};

class AS_VectorGraphicLevelObj : public AS_DrawingLevelObj
{
public:
    static constexpr unsigned short kTypeId = 3;

    AS_VectorGraphicLevelObj();
    AS_VectorGraphicLevelObj(const DopeSheetLevelId& id, AS_CommonDrawingLevel* shared,
                             AS_CommonPegLevel* source = nullptr);

    static AS_VectorGraphicLevelObj* BuildLevel(const UT_String& name, const DopeSheetLevelId& id);
    bool CanBuildDisplayList() const override { return true; }
    bool IsClonable() const override { return true; }
    bool IsDuplicatable() const override { return true; }
    AS_ClonableLevel* Clone(const DopeSheetLevelId& id, bool withData) override;
    AS_ClonableLevel* Duplicate(const UT_String& name, DopeSheetLevelId id, bool withData) override;
    // A vector drawing without a pivot takes the element's rotation pivot.
    void CopyPivotToDrawing(GR_DrawingObj* drawing) override;
};

class AS_BitmapLevelObj : public AS_DrawingLevelObj
{
public:
    static constexpr unsigned short kTypeId = 13;

    AS_BitmapLevelObj();
    AS_BitmapLevelObj(const DopeSheetLevelId& id, AS_CommonDrawingLevel* shared, AS_CommonPegLevel* source = nullptr);

    static AS_BitmapLevelObj* BuildLevel(const UT_String& name, const DopeSheetLevelId& id);
    bool IsClonable() const override { return true; }
    bool IsDuplicatable() const override { return true; }
    AS_ClonableLevel* Clone(const DopeSheetLevelId& id, bool withData) override;
    AS_ClonableLevel* Duplicate(const UT_String& name, DopeSheetLevelId id, bool withData) override;
};
