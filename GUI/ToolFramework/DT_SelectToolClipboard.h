#pragma once

// DT_SelectToolClipboard: the record in which the select tool puts its
// selection on the system clipboard, and where pasted objects land. The
// record: a paste id, the header "DT_SelectTool", the source drawing key, a
// colour-recovery table, the selected strokes per layer position, then the
// text layers and the page elements (counts only for now: copies carry
// neither yet). A record is read and checked whole before anything of it is
// inserted: it comes from outside.

#include "GUI/ToolFramework/DT_DrawingSelection.h"
#include "Service/Color/CM_ColorRecoveryInfo.h"
#include "Service/Commands/DC_DrawingToolsInterface.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Geometry/GR_Point2d.h"
#include "Service/Persistence/AS_DrawingKey.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"

#include <map>
#include <utility>
#include <vector>

class CGraphicOps;
class CM_PaletteList;
class CPersistentStore;
class DT_VectorToolContext;
class GR_Color;
class GR_StrokeData;
class GR_VectorDrawingObj;
class GR_DrawingAccess;
class GR_PageElementObj;
class GR_TextLayer;
struct UT_Rect;

class DT_SelectToolClipboard
{
public:
    using StrokeMap = DT_DrawingSelection::StrokeMap;
    using TypeMap = std::map<UT_NodePosition, GR_Layer::LayerType>;
    using MovedColors = DC_DrawingToolsInterface::MovedColors;
    using PasteOffsets = std::pair<GR_Vector2d, GR_Vector2d>;

    DT_SelectToolClipboard() = delete;

    static UT_String GetToolHeader();

    // A whole record as read, owning what it holds until taken.
    struct Record
    {
        Record() = default;
        ~Record();
        Record(Record const&) = delete;
        Record& operator=(Record const&) = delete;
        StrokeMap strokes;
        TypeMap types;
        CM_ColorRecoveryTable table;
        std::vector<GR_TextLayer*> texts;
        std::vector<GR_PageElementObj*> elements;
    };
    // Paste id, header, source key, colour table, layer blocks, and the
    // texts and page elements of the versions that have them. False when
    // the header is another tool's; a malformed record raises.
    static bool ReadRecord(CPersistentStore& store, Record& out);

    // Writes the layer blocks; each stroke data is deleted once written.
    static void SerializeDrawingSelectionToStore(StrokeMap& strokes, GR_VectorDrawingObj const* drawing,
                                                 CPersistentStore& store);
    // Reads the layer blocks into new stroke data the caller owns. A
    // malformed block raises, with nothing of the section left in the maps.
    static void ReadDrawingSelectionFromStore(StrokeMap& strokes, TypeMap& types, CPersistentStore& store);

    // The recovery entries of every colour the strokes use: their side
    // colours and, for line types 3 and 4, their line style's colour.
    static void BuilSelectionColorMap(StrokeMap const& strokes, CM_PaletteList const* palettes,
                                      AS_DopeSheetId const& scene, CM_ColorRecoveryTable& table);
    // No colour (-1) and colours the palettes lack add nothing; the first
    // entry of an id wins.
    static void BuildSingleColor(CM_ColorId_t const& id, CM_PaletteList const* palettes, AS_DopeSheetId const& scene,
                                 CM_ColorRecoveryTable& table);
    static void WriteColorTable(CM_ColorRecoveryTable const& table, CPersistentStore& store);
    // Loaded colours belong to the table: FreeColorTable deletes them.
    static void ReadColorTable(CM_ColorRecoveryTable& table, CPersistentStore& store);
    static void FreeColorTable(CM_ColorRecoveryTable& table);

    // Shifts the paths, and replaces each placed colour (gradients,
    // textures) by its moved copy; a colour shared by several strokes is
    // moved once and stays shared.
    static void ApplyOffsetToObjects(GR_Vector2d const& offset, std::vector<GR_StrokeData*>& strokes,
                                     MovedColors& moved);
    // Inserts pasted layer blocks as new nodes above every top-level node
    // of the access's drawing, in one batch: blocks sharing a top-level
    // index share a new one (their group is made again); deeper indices
    // past a group's end append; a block that would go inside a layer is
    // skipped. The strokes are shifted by offset and taken (the maps keep
    // empty lists); the new layers are appended to made.
    static void InsertPastedStrokes(StrokeMap& strokes, TypeMap const& types, GR_Vector2d const& offset,
                                    GR_DrawingAccess& access, std::vector<GR_Layer*>& made);
    // The offset of pasted strokes in the current drawing, updating the
    // drawing's paste offsets. Without strokes the texts' placed frames
    // give the reference point.
    static GR_Vector2d OffsetForPastedObjects(DT_VectorToolContext& context, CGraphicOps& ops, UT_Rect const& view,
                                              StrokeMap const& strokes);
    static GR_Vector2d OffsetForPastedObjects(DT_VectorToolContext& context, CGraphicOps& ops, UT_Rect const& view,
                                              StrokeMap const& strokes, std::vector<GR_TextLayer const*> const& texts);

    // The text section: a count, then each text layer's stored form.
    static void SerializeTextSelectionToStore(std::vector<GR_TextLayer const*> const& texts, CPersistentStore& store);
    // New text layers the caller owns; a malformed section raises with
    // nothing added.
    static void ReadTextSelectionFromStore(std::vector<GR_TextLayer*>& texts, CPersistentStore& store);
    // The page-element section: a count, then each element, bottom first,
    // as a typed stored object.
    static void SerializePageElementSelectionToStore(DT_DrawingSelection::PageElementContainer const& elements,
                                                     CPersistentStore& store);
    // New elements the caller owns, each with a new id and no page;
    // stored objects of another class are skipped. A malformed section
    // raises with nothing added.
    static void ReadPageElementSelectionFromStore(std::vector<GR_PageElementObj*>& elements, CPersistentStore& store);
    // The recovery entries of the side colours of every stroke of each
    // text's drawing, bottom layer first.
    static void BuilSelectionColorMap(std::vector<GR_TextLayer const*> const& texts, CGraphicOps* ops,
                                      CM_PaletteList const* palettes, AS_DopeSheetId const& scene,
                                      CM_ColorRecoveryTable& table);
    // The next place of objects around reference in the view: a 5-px
    // diagonal, then a 15-px column to the right, then the diagonal again,
    // then the view's centre. True when the centre left the offsets as
    // they were.
    static bool CalculateFinalPastePos(CGraphicOps& ops, GR_Point2d const& reference, UT_Rect const& view, bool step,
                                       PasteOffsets& offsets, GR_Vector2d& out);
};
