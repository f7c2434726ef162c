// A stored drag object from outside bytes (the exposure sheet's clipboard,
// which any process may fill): the drop options, the data version, the
// bitmap list, the descriptor and the data, read with the options the
// second byte picks. What reads is walked level by level and sequence by
// sequence, stored again and read back. The first byte picks the store
// version (76, 75, 57, 51, 58, 56); the data version inside may be 0, the
// store's own.

#include "Service/DragDrop/Cells/DD_CellItrDragAdapter.h"
#include "Service/DragDrop/Cells/DD_DragUtilCmd.h"
#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/DragDrop/DD_DragLevel.h"
#include "Service/DragDrop/DD_DragObject.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include "fuzz/FuzzSupport.h"

#include <iterator>
#include <memory>
#include <string>

namespace {

// The store versions of the clipboard's readers: the current one, the last
// before the bitmap list (57) and the first with it (58), and older ones.
constexpr int kVersions[] = {76, 75, 57, 51, 58, 56};

// Every part the drop would look at.
void Walk(const DD_DragObject& object)
{
    DD_DragInfo parts = DD_DragUtil::GetDragInfo(object);
    if (parts.descriptors) {
        long l = 0, t = 0, r = 0, b = 0;
        parts.descriptors->GetDragRectangle(l, t, r, b);
        (void)parts.descriptors->GetDragCompareInfo();
        for (unsigned i = 0; i < parts.descriptors->CountObjectDescriptor(); ++i)
            if (DD_DragLevelDescriptor* level = parts.descriptors->GetLevelDescriptor(i))
                for (unsigned j = 0; j < level->CountSequences(); ++j) {
                    long start = 0, length = 0;
                    level->GetSequence(j, start, length);
                }
    }
    if (parts.levels)
        for (unsigned i = 0; i < parts.levels->CountLevel(); ++i)
            if (DD_DragLevel* level = parts.levels->GetLevel(i))
                for (unsigned j = 0; j < level->CountSequences(); ++j)
                    if (auto* sequence = dynamic_cast<DD_DragSequence*>(level->GetSequence(j)))
                        for (int f = 0; f < sequence->GetFrameCount(); ++f)
                            (void)sequence->GetFrame(f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    DB_MemFile mem;
    mem.Write(data + 2, size - 2);
    mem.Seek(0);
    CPersistentStore store(&mem, true);
    store.SetFileVersion(kVersions[data[0] % std::size(kVersions)]);
    store.gatedDragRecords = (data[1] & 2) != 0;
    DD_DropMode mode;
    const DD_DropMode before = mode;
    std::unique_ptr<DD_DragObject> object;
    try {
        object.reset(DD_DragUtil::GetDragObjectFromStore(store, mode, (data[1] & 1) != 0));
    } catch (const DB_Exception&) {
        if (!(mode == before))
            CvnFuzz::Fail("damaged data changed the caller's options");
        return 0;
    }
    if (!object)
        CvnFuzz::Fail("a read that did not throw gave no drag object");
    Walk(*object);
    if (!object->GetDragDataObject())
        return 0;
    // What was read stores again and reads back.
    DB_MemFile again;
    try {
        CPersistentStore out(&again, true);
        out.SetFileVersion(store.GetFileVersion());
        DD_DragUtil::StoreDragObjectToStore(out, *object, mode);
    } catch (const DB_Exception&) {
        // A class read back that cannot be written is refused, not lost.
        return 0;
    }
    again.Reset();
    CPersistentStore in(&again, true);
    in.SetFileVersion(store.GetFileVersion());
    DD_DropMode reread;
    try {
        std::unique_ptr<DD_DragObject> back(DD_DragUtil::GetDragObjectFromStore(in, reread, false));
        Walk(*back);
    } catch (const DB_Exception&) {
        // Any registered class may sit inside; not every one writes at
        // every version what it reads.
    }
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    CvnFuzz::EnsureApplication();
    const std::string dir = folder;
    std::unique_ptr<CAnimationSetObj> project = SceneTests::BuildProject(R"(
scene Main
vector Walk: A A B _ C
image Back: P
peg Move: rot 0=0 3=30
)");
    CDopeSheetObj* scene = SceneTests::SceneNamed(*project, "Main");
    const struct
    {
        const char* name;
        int right;
        bool byReference;
        std::uint8_t version;
    } seeds[] = {
        {"one-vector-level", 0, false, 0},
        {"three-levels-by-reference", 2, true, 0},
        {"vector-and-bitmap-at-57", 1, false, 2},
        {"vector-and-bitmap-at-58", 1, false, 4},
        {"other-writers-one-vector-level", 0, false, 0},
        {"other-writers-vector-and-bitmap-at-58", 1, false, 4},
    };
    for (const auto& seed : seeds) {
        AS_CellIterator it(scene, scene->GetSPCompositionOrder());
        it.SetSelection(AS_COVisIdx::eGroup1, 0, 0, 4, seed.right);
        DD_DropMode mode = DD_DropMode::GetClipBoardDefault();
        const DD_CellItrDragAdapter dragged(it, DD_DragMode(seed.byReference));
        DB_MemFile mem;
        CPersistentStore store(&mem, true);
        store.SetFileVersion(kVersions[seed.version]);
        const bool gated = std::string(seed.name).rfind("other-writers", 0) == 0;
        store.gatedDragRecords = gated;
        DD_DragUtil::StoreDragObjectToStore(store, dragged, mode);
        std::string bytes(1, char(seed.version));
        bytes += char(gated ? 3 : 1);
        bytes.append(reinterpret_cast<const char*>(mem.GetBuffer()), mem.GetLength());
        CvnFuzz::WriteFile(dir + "/" + seed.name, bytes);
    }
    // Files from the desktop: data version 0, read at the store's own.
    {
        const DD_DragObject files(new DD_DragObjectDataList,
                                  new DD_DragExternalFileDescriptor({UT_String("/tmp/a b.png"), UT_String("/tmp/c.wav")},
                                                                    false),
                                  nullptr, nullptr, 0);
        DB_MemFile mem;
        CPersistentStore store(&mem, true);
        store.SetFileVersion(kVersions[0]);
        DD_DropMode mode = DD_DropMode::GetClipBoardDefault();
        DD_DragUtil::StoreDragObjectToStore(store, files, mode);
        std::string bytes(1, char(0));
        bytes += char(0);
        bytes.append(reinterpret_cast<const char*>(mem.GetBuffer()), mem.GetLength());
        CvnFuzz::WriteFile(dir + "/desktop-files-data-version-0", bytes);
    }
    return 0;
}
