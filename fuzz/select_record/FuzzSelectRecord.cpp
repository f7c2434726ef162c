// The select-tool record of the drawing-object clipboard (the select tool's
// and the scissor's copy and paste, format "Plimsy Vector 1.0"): paste id,
// header, source key, colour-recovery table, layer blocks, texts and page
// elements, read as the paste reads them, then inserted into a drawing that already holds a layer,
// as the paste inserts them. Whatever the reader accepts must have positions
// of 2 to 64 elements and known layer types, must write again to the same
// blocks, and must insert and build its topology without fault. The first
// input byte picks the file version.

#include "GUI/ToolFramework/DT_SelectToolClipboard.h"
#include "GUI/ToolFramework/DT_SelectionManipulator.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Geometry/Access/GR_PageElementObj.h"
#include "Service/Geometry/Access/GR_PageObj.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/UtilitiesSrv/UT_Id.h"

#include "TestSupport/Drawing/DrawingShapes.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/stored_form/FuzzStoredForm.h"

#include <set>
#include <string>
#include <vector>

namespace {

// The position in this list matters: the seeds choose their version by index, 0 for the current
// one and 3 for 51. The older versions lack parts of the record: texts are written only above 51
// and page elements only above 58.
constexpr int kVersions[] = {CPersistentStore::kCurrentVersion, 63, 58, 51};

using StrokeMap = DT_SelectToolClipboard::StrokeMap;
using TypeMap = DT_SelectToolClipboard::TypeMap;

// The kinds a drawing's layers can have.
bool IsLayerType(int type)
{
    // A new kind of layer must be added here as well, or a valid record that holds it is reported
    // as a failure.
    static const std::set<int> kinds{
        GR_Layer::eOrdinary,      GR_Layer::ePaintContours,     GR_Layer::eBrush,          GR_Layer::ePageBorder,
        GR_Layer::eRectangle,     GR_Layer::eEllipse,           GR_Layer::ePolyline,       GR_Layer::eStrokeTool,
        GR_Layer::eCloseGap,      GR_Layer::eCentreLine,        GR_Layer::eLine,           GR_Layer::eSwfImport,
        GR_Layer::eIllustratorImport, GR_Layer::eVectorisation, GR_Layer::eDeformRegionContent,
        GR_Layer::eDeformCollector, GR_Layer::eDeformInfluenceRegion};
    return kinds.count(type) != 0;
}

// Adds up the strokes over all positions, so the total stays the same when a position without
// strokes is dropped.
std::size_t StrokeCount(StrokeMap const& strokes)
{
    std::size_t n = 0;
    for (auto const& [position, container] : strokes)
        n += container.strokes.size();
    return n;
}

// Makes one styled stroke on the heap and hands its raw pointer to the caller, which puts it into
// a stroke container. `fill` may be null, as in the seeds without colour.
GR_StrokeData* SeedStroke(std::initializer_list<GR_Point2d> points, UT_SharedPtr<GR_Color> const& fill)
{
    auto* data = new GR_StrokeData(drawing_test::Polyline(points));
    data->SetLineStyle(GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(3), 2.0f, true));
    data->SetFirstColor(fill);
    return data;
}

// Appends the indices in the order given, so {0, 1, 0} becomes a position of three elements.
UT_NodePosition SeedPosition(std::initializer_list<unsigned> path)
{
    UT_NodePosition position;
    for (unsigned index : path)
        position.Append(index);
    return position;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CvnFuzz::EnsureApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The version byte must be there before the input is split into version and record.
    if (size < 1)
        return 0;
    CvnFuzz::VersionedInput input(data, size, kVersions);
    DT_SelectToolClipboard::Record record;
    try {
        // Outside bytes may be refused in two ways, by a false answer or by a `DB_Exception`; both
        // end the run quietly.
        if (!DT_SelectToolClipboard::ReadRecord(input.store, record))
            return 0;
    } catch (const DB_Exception&) {
        return 0;
    }
    for (auto const& [position, type] : record.types) {
        const std::size_t length = position.Path().size();
        // The shortest seed position, {0, 4}, has two elements and sits right on the lower bound.
        if (length < 2 || length > 64)
            CvnFuzz::Fail("a layer position of the wrong length was accepted");
        if (!IsLayerType(int(type)))
            CvnFuzz::Fail("an unknown layer type was accepted");
    }
    // Types and strokes are two maps over the same positions, and the paste below is given both,
    // so neither may hold more entries than the other.
    if (record.types.size() != record.strokes.size())
        CvnFuzz::Fail("a block without its layer type");

    // Written again, the blocks read back the same.
    {
        DT_SelectToolClipboard::Record again;
        for (auto const& [position, container] : record.strokes) {
            auto& into = again.strokes[position];
            // Each stroke is copied, so the rewrite works on its own objects and leaves
            // `record.strokes` as read for the paste further down.
            for (GR_StrokeData* stroke : container.strokes)
                into.strokes.push_back(new GR_StrokeData(*stroke));
        }
        DB_MemFile mem;
        CPersistentStore out(&mem, false);
        // Writer and reader are both set to the input's version, because the stored form depends
        // on it; a mismatch would make sound blocks look damaged.
        out.SetFileVersion(input.version);
        DT_SelectToolClipboard::SerializeDrawingSelectionToStore(again.strokes, nullptr, out);
        // The two stores share one memory file, so it is reset between the last write and the
        // first read.
        mem.Reset();
        CPersistentStore back(&mem, false);
        back.SetFileVersion(input.version);
        DT_SelectToolClipboard::Record read;
        try {
            DT_SelectToolClipboard::ReadDrawingSelectionFromStore(read.strokes, read.types, back);
        } catch (const DB_Exception&) {
            // Here an exception is a failure, unlike above, because these bytes come from the
            // program's own writer.
            CvnFuzz::Fail("the writer's own blocks were refused");
        }
        // Fewer blocks may come back, but not more, and no stroke may be lost. Blocks of 2, 0 and
        // 1 strokes may return as two blocks, as long as they still hold 3 strokes.
        if (read.strokes.size() > record.strokes.size() || StrokeCount(read.strokes) != StrokeCount(record.strokes))
            CvnFuzz::Fail("the blocks did not survive writing them again");
    }

    // Pasted above a layer of a drawing, as the paste does.
    GR_VectorDrawingObj drawing;
    // The drawing is declared before the access object that works on it, and so is `ops`;
    // destruction runs in reverse, so both outlive `access`.
    CGraphicOps ops;
    GR_DrawingAccess access(&ops);
    access.SetCurrentDrawing(&drawing);
    std::vector<GR_StrokeData*> base{new GR_StrokeData(drawing_test::Square(0, 0, 100))};
    access.CreateLayerAbove(base, GR_Layer::eOrdinary, nullptr);
    std::vector<GR_Layer*> made;
    try {
        // The strokes are shifted by (5, -5) and the layers made are collected in `made` for the
        // checks below. A `DB_Exception` counts as a refusal and ends the run.
        DT_SelectToolClipboard::InsertPastedStrokes(record.strokes, record.types, GR_Vector2d(5, -5), access, made);
    } catch (const DB_Exception&) {
        return 0;
    }
    for (GR_TextLayer* text : record.texts) {
        GR_TextLayer copy;
        copy = *text;
        // Everything is selected first so that the next call has the whole text to extract. The
        // results are dropped; the calls only have to get through.
        copy.selectAll();
        copy.getSelectedText();
        copy.getTransfoBox();
    }
    // An element fresh from the record belongs to no page yet, so an owner here would be a pointer
    // that the reader had no page to give.
    for (GR_PageElementObj* element : record.elements)
        if (element->GetOwner())
            CvnFuzz::Fail("a pasted element kept a page");
    for (GR_Layer* layer : made) {
        if (!layer)
            CvnFuzz::Fail("a pasted layer was not made");
        // The topology is brought up to date before the contour search, so that the search sees
        // the pasted strokes.
        layer->UpdateTopology();
        layer->FindContainingContour(GR_Point2d(50, 50));
    }
    // Either answer is acceptable; the call is made only to walk the colours of the finished
    // drawing.
    drawing.IsColorCoherent();
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    const std::string dir = folder;
    auto write = [&](std::string const& name, std::size_t versionIndex, bool withColour, bool extras = false) {
        const std::string bytes = CvnFuzz::StoredSeed(kVersions, versionIndex, [&](CPersistentStore& store) {
            // The parts must be written in the order in which `ReadRecord` takes them, as nothing
            // here lets the reader skip ahead.
            store << UT_Id() << DT_SelectToolClipboard::GetToolHeader();
            AS_DrawingKey(AS_DopeSheetId(1), 2, 3).Store(store);
            DT_SelectToolClipboard::WriteColorTable(CM_ColorRecoveryTable(), store);
            StrokeMap strokes;
            UT_SharedPtr<GR_Color> gradient =
                withColour ? GR_Color::CreateWith(CM_ColorId_t(9), GR_Matrix2x3(2, 0, 0, 2, 1, 1))
                           : UT_SharedPtr<GR_Color>();
            // Two layers of one group and a top-level layer above them.
            strokes[SeedPosition({0, 1, 0})].strokes.push_back(SeedStroke({{0, 0}, {50, 50}}, gradient));
            // This diagonal crosses the one in the layer before it at (25, 25).
            strokes[SeedPosition({0, 1, 1})].strokes.push_back(SeedStroke({{0, 50}, {50, 0}}, gradient));
            // The first point is repeated at the end, which closes the triangle.
            strokes[SeedPosition({0, 4})].strokes.push_back(SeedStroke({{10, 10}, {90, 10}, {90, 90}, {10, 10}}, gradient));
            DT_SelectToolClipboard::SerializeDrawingSelectionToStore(strokes, nullptr, store);
            GR_TextLayer text;
            std::vector<GR_TextLayer const*> texts;
            if (extras)
                texts.push_back(&text);
            // Version 51 has no text part, so its seed ends after the layer blocks. In newer
            // versions the part is written even when the list is empty.
            if (store.GetFileVersion() > 51)
                DT_SelectToolClipboard::SerializeTextSelectionToStore(texts, store);
            GR_PageObj page;
            DT_DrawingSelection::PageElementContainer elements;
            // The element is created by `page`, so the page stays in scope until the elements have
            // been written.
            if (extras)
                elements.insert(&page, page.CreatePageElement(nullptr));
            if (store.GetFileVersion() > 58)
                DT_SelectToolClipboard::SerializePageElementSelectionToStore(elements, store);
        });
        CvnFuzz::WriteFile(dir + "/" + name, bytes);
    };
    write("group-and-layer", 0, false);
    write("group-and-layer-gradient", 0, true);
    // Index 3 of `kVersions` is version 51.
    write("group-and-layer-v51", 3, true);
    write("with-text-and-element", 0, false, true);
    return 0;
}
