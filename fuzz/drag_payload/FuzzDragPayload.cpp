// The bytes of a drag under the program's MIME type, as another process
// may offer them: the header a receiver reads when the drag enters (options,
// data version, bitmap list, box, identifier, template image, descriptor),
// then the data read at the drop. What reads is written again as a drag
// starts and must read back with the same header.

#include "Service/DragDrop/Cells/DD_CellItrDragAdapter.h"
#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/DragDrop/DD_DragLevel.h"
#include "Service/DragDrop/DD_DragObject.h"
#include "Service/DragDrop/DD_DragPayload.h"
#include "Service/DragDrop/DD_DragUtil.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include "fuzz/FuzzSupport.h"

#include <memory>
#include <string>

namespace {

void WalkPayloadLevels(const DD_DragObject& object)
{
    DD_DragInfo parts = DD_DragUtil::GetDragInfo(object);
    if (parts.descriptors) {
        long l = 0, t = 0, r = 0, b = 0;
        parts.descriptors->GetDragRectangle(l, t, r, b);
        (void)parts.descriptors->GetDragCompareInfo();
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
    if (size > 1024 * 1024)
        return 0;
    const char* bytes = reinterpret_cast<const char*>(data);
    DD_DragPayload::Header header;
    std::unique_ptr<CPersistentObjBase> dragged;
    try {
        header = DD_DragPayload::ReadHeader(bytes, size);
        dragged.reset(DD_DragPayload::ReadData(bytes, size));
    } catch (const DB_Exception&) {
        return 0;
    }
    if (!header.descriptor)
        CvnFuzz::Fail("a header read without a descriptor");
    const DD_DropMode offered = header.offered;
    const auto box = header.box;
    const UT_Id id = header.id;
    const DD_DragObject object(dragged.release(), header.descriptor.release(), header.bitmaps.release(),
                               header.image.get(), header.dataVersion);
    WalkPayloadLevels(object);
    std::string again;
    try {
        again = DD_DragPayload::Write(object, offered, box, id);
    } catch (const DB_Exception&) {
        // A class read back that cannot be written is refused, not lost.
        return 0;
    }
    try {
        const DD_DragPayload::Header back = DD_DragPayload::ReadHeader(again.data(), again.size());
        if (!(back.offered == offered) || back.box != box || back.id != id)
            CvnFuzz::Fail("a payload written again reads back another header");
        if ((back.image == nullptr) != (object.GetTemplateImage() == nullptr))
            CvnFuzz::Fail("the template image did not survive writing again");
    } catch (const DB_Exception&) {
        // Any registered class may sit inside; not every one writes at every
        // version what it reads.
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
    const unsigned char pixels[12] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    // Two rows of two three-byte pixels (image format 13).
    const DD_DragObject::TemplateImageBufferStruct image(2, 2, 13, 12, pixels);
    const struct
    {
        const char* name;
        int right;
        bool withImage;
    } seeds[] = {
        {"one-vector-level", 0, false},
        {"three-levels-with-an-image", 2, true},
    };
    for (const auto& seed : seeds) {
        AS_CellIterator it(scene, scene->GetSPCompositionOrder());
        it.SetSelection(AS_COVisIdx::eGroup1, 0, 0, 4, seed.right);
        DD_CellItrDragAdapter dragged(it, DD_DragMode());
        const DD_DragObject object(dragged.ReleaseDragDataObject(), dragged.ReleaseDragObjectDescriptor(),
                                   dragged.ReleaseDragBmpList(), seed.withImage ? &image : nullptr,
                                   DD_DragObject::kDefaultDataVersion);
        const std::string bytes = DD_DragPayload::Write(object, DD_DropMode::GetClipBoardDefault(),
                                                        {1.f, 2.f, 0.f, 3.f, 4.f, 0.f}, UT_Id::FromInt64(7));
        CvnFuzz::WriteFile(dir + "/" + seed.name, bytes);
    }
    // What the library tree and list drag: a template and a catalogue as
    // their library file (its id and name) with the file's descriptor.
    const DD_DragObject templateFile(new DD_DragFile(UT_Id::FromInt64(11), UT_String("Walk cycle.qvx")),
                                     new DD_DragTemplateFileDescriptor, nullptr, nullptr, 0);
    CvnFuzz::WriteFile(dir + "/library-template-file",
                       DD_DragPayload::Write(templateFile, DD_DropMode::GetClipBoardDefault(),
                                             {0.f, 0.f, 0.f, 0.f, 0.f, 0.f}, UT_Id::FromInt64(11)));
    const DD_DragObject catalogue(new DD_DragFile(UT_Id::FromInt64(12), UT_String("Cycles")),
                                  new DD_DragCatalogFileDescriptor, nullptr, nullptr, 0);
    CvnFuzz::WriteFile(dir + "/library-catalogue",
                       DD_DragPayload::Write(catalogue, DD_DropMode::GetClipBoardDefault(),
                                             {0.f, 0.f, 0.f, 0.f, 0.f, 0.f}, UT_Id::FromInt64(0)));
    return 0;
}
