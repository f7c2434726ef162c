// Dragged sequences of drawing levels from outside bytes (the clipboard of
// another process): the frames' stored forms, then their drop into a vector
// and a bitmap level with the options the second byte picks, and a template
// update over them. The first byte picks the file version. After a drop every
// cell shows an existing drawing or nothing.

#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DrawingUpdateInfo.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/DragDrop/DD_SharedCellsBank.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/GR_BitmapDrawingObj.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/DB_RegisterObjList.h"
#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/Scene/AS_DrawingLevelObj.h"

#include "fuzz/FuzzSupport.h"

#include <iterator>
#include <memory>
#include <set>
#include <string>

namespace {

// The first input byte modulo 4 is an index into this list, so the order matters: byte 2 reads at
// 32, byte 5 at 75. The seeds carry byte 0 and are read at the first entry.
constexpr int kDragVersions[] = {76, 75, 32, 31};
// More frames than this are not read: a clipboard holds a few screens of cells.
constexpr int kMostDraggedFrames = 64;

// Expects one count byte, then for each frame a presence flag and, if set, the frame's own stored
// form, and last an int offset. WriteSequence must keep to the same order. A read that throws
// frees the half-built sequence through the unique_ptr.
std::unique_ptr<DD_DragSequence> ReadSequence(CPersistentStore& store)
{
    auto sequence = std::make_unique<DD_DragSequence>();
    unsigned char count = 0;
    store >> count;
    // A count of 200 gives 64 frames, and the offset is then taken from the bytes right after the
    // 64th.
    for (int i = 0; i < int(count) && i < kMostDraggedFrames; ++i) {
        bool present = false;
        store >> present;
        if (!present) {
            // An absent frame still takes its place as null, so the frames after it keep their
            // index.
            sequence->AddFrame(nullptr, true);
            continue;
        }
        // The frame stays owned here until Load has returned, so a throw inside Load does not leak
        // it.
        auto frame = std::make_unique<DD_DragFrame>();
        frame->Load(store);
        sequence->AddFrame(frame.release(), true);
    }
    int offset = 0;
    store >> offset;
    sequence->SetOffset(new DD_DragOffset(offset));
    return sequence;
}

// The count goes out as a single byte, so the sequence must not have more than 255 frames;
// ReadSequence takes back no more than 64 of them.
void WriteSequence(CPersistentStore& store, const DD_DragSequence& sequence)
{
    store << static_cast<unsigned char>(sequence.GetFrameCount());
    for (int i = 0; i < sequence.GetFrameCount(); ++i) {
        const CPersistentObjBase* frame = sequence.GetFrame(i);
        store << (frame != nullptr);
        if (frame)
            frame->Store(store);
    }
    int offset = 0;
    DD_GetStartOffset(&sequence, true, offset);
    store << offset;
}

// Bits 0-1 give write mode 1 to 4, bit 2 the name conflict mode, bits 3 and 4 the two exposure
// functions. Bit 5 is inverted: a clear bit turns eCells on. Bits 6-7 give the template source,
// where 3 wraps to 0. For example 67 (3 + 64) means write mode 4, conflict mode 2, no exposure
// function, cells on, source 1.
DD_DropMode OptionsOf(std::uint8_t bits)
{
    DD_DropMode mode;
    mode.SetWriteMode(1 + (bits & 3));
    mode.SetNameConflictMode((bits & 4) ? 1 : 2);
    mode.SetFunction(DD_DropMode::eExposureExtension, (bits & 8) != 0);
    mode.SetFunction(DD_DropMode::eExposureRemainder, (bits & 16) != 0);
    mode.SetFunction(DD_DropMode::eCells, (bits & 32) == 0);
    mode.SetTemplateSource((bits >> 6) % 3);
    return mode;
}

// An empty cell passes; any other id must lead to a drawing of this same level.
void CheckCells(const AS_DrawingLevelObj& level)
{
    for (unsigned f = 0; f < level.GetCells().size(); ++f) {
        const DopeSheetDrawingId id = level.GetCellDrawingId(f);
        if (id != AS_NoDrawingId && !level.GetDrawing(id))
            CvnFuzz::Fail("a dropped cell shows a drawing the level does not have");
    }
}

// Builds a level with drawings "1" and "2", set from cells 0 and 2. The caller passes the factory
// that matches the level type, and each record gets its own new content.
template <class Level>
std::unique_ptr<Level> SmallLevel(const char* name, DopeSheetLevelId id, GR_DrawingObj* (*make)())
{
    std::unique_ptr<Level> level(Level::BuildLevel(UT_String(name), id));
    for (int i = 0; i < 2; ++i) {
        AS_DopeSheetDrawingObj* record = level->CreateDopeSheetDrawingObj(UT_String(std::to_string(i + 1)));
        record->SetDrawingObj(make());
        level->SetCellDrawingId(record->GetDrawingId(), unsigned(2 * i), 2);
    }
    return level;
}

// Returns the base pointer because SmallLevel takes a plain function pointer, whose type must
// match exactly.
GR_DrawingObj* MakeVector()
{
    return new GR_VectorDrawingObj;
}

GR_DrawingObj* MakeBitmap()
{
    return new GR_BitmapDrawingObj;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    DB_MemFile mem;
    mem.Write(data + 2, size - 2);
    mem.Seek(0);
    CPersistentStore store(&mem, false);
    store.SetFileVersion(kDragVersions[data[0] % std::size(kDragVersions)]);
    const DD_DropMode mode = OptionsOf(data[1]);
    try {
        // Read before the levels are built, so damaged bytes go straight to the outer handler and
        // nothing is dropped.
        const std::unique_ptr<DD_DragSequence> sequence = ReadSequence(store);
        auto vectors = SmallLevel<AS_VectorGraphicLevelObj>("Walk", 2001, MakeVector);
        auto bitmaps = SmallLevel<AS_BitmapLevelObj>("Scan", 2002, MakeBitmap);
        AS_SPCompositionOrder order;
        DD_SharedCellsBankList banks;
        DB_RegisterObjList registered;
        std::set<UT_String> names;
        // Both drops share banks, registered, order and names, so the bitmap level meets whatever
        // the vector drop left in them. The casts give the braced list a single element type.
        for (AS_DrawingLevelObj* level : {static_cast<AS_DrawingLevelObj*>(vectors.get()),
                                          static_cast<AS_DrawingLevelObj*>(bitmaps.get())}) {
            // A drop that throws is caught here, so the level it broke off in is still checked and
            // the next level still gets its turn.
            try {
                level->DropSequence(1, sequence->GetFrameCount(), *sequence, mode, banks, registered, false,
                                    AS_DopeSheetId(1), order, nullptr, nullptr, names, nullptr);
            } catch (const DB_Exception&) {
            }
            CheckCells(*level);
        }
        // "Walk" is the name the vector level was built with. The same col goes through the query
        // first and then into the update.
        DD_DrawingUpdateInfoCol col(UT_String("Walk"), DD_DrawingUpdateInfoCol::eByName);
        vectors->QueryUpdateDrawings(*sequence, mode, col);
        std::set<CPersistentObjBase*> loaded;
        std::set<CPersistentObjBase*> used;
        // The update starts with an empty register list but keeps the banks used by the drops.
        DB_RegisterObjList again;
        try {
            vectors->UpdateDrawings(*sequence, banks, again, mode, col, loaded, used, AS_DopeSheetId(1));
        } catch (const DB_Exception&) {
        }
        // Content that was loaded but not used is deleted here; the rest is left alone. Both sets
        // live outside the try block, so this also runs after an update that threw.
        for (CPersistentObjBase* content : loaded)
            if (!used.count(content))
                delete content;
        CheckCells(*vectors);
    } catch (const DB_Exception&) {
    }
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    const std::string dir = folder;
    auto vectors = SmallLevel<AS_VectorGraphicLevelObj>("Walk", 2001, MakeVector);
    auto bitmaps = SmallLevel<AS_BitmapLevelObj>("Scan", 2002, MakeBitmap);
    // The options are bits for OptionsOf: 1 gives write mode 2, 8 | 16 write mode 1 with both
    // exposure functions, 1 | 4 write mode 2 with conflict mode 1.
    const struct
    {
        const char* name;
        AS_DrawingLevelObj* level;
        DD_DragMode drag;
        std::uint8_t options;
    } seeds[] = {
        {"vector-overwrite", vectors.get(), DD_DragMode(), 1},
        {"vector-insert-extension", vectors.get(), DD_DragMode(), 8 | 16},
        {"vector-by-reference", vectors.get(), DD_DragMode(true), 1 | 4},
        {"bitmap-into-vector-merge", bitmaps.get(), DD_DragMode(), 3 | 64},
    };
    for (const auto& seed : seeds) {
        DB_RegisterObjList registered;
        // The range runs past the cells: an empty frame at the end.
        std::unique_ptr<DD_DragSequence> sequence(
            seed.level->CreateSequence(0, 5, registered, seed.drag, AS_DopeSheetId(1), nullptr));
        DB_MemFile mem;
        CPersistentStore store(&mem, false);
        WriteSequence(store, *sequence);
        // These two bytes are the header the harness strips before reading: version index 0, then
        // the options.
        std::string bytes(1, char(0));
        bytes += char(seed.options);
        bytes.append(reinterpret_cast<const char*>(mem.GetBuffer()), mem.GetLength());
        CvnFuzz::WriteFile(dir + "/" + seed.name, bytes);
    }
    return 0;
}
