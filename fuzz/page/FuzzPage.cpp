// A stored page read through the type registry: its styles, elements with
// their layers' drawings, z-order, frame element and current id. Whatever
// loads must store again and answer its element queries.

#include "Service/Geometry/Access/GR_PageElementObj.h"
#include "Service/Geometry/Access/GR_PageObj.h"
#include "Service/Geometry/GR_PageElementStyleRepository.h"
#include "Service/Persistence/CPersistentObjBase.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include "fuzz/FuzzSupport.h"

#include <memory>
#include <string>

namespace {

std::string Stored(const CPersistentObjBase& object)
{
    DB_MemFile mem;
    CPersistentStore store(&mem, true);
    store.StoreObject(&object);
    return std::string(reinterpret_cast<const char*>(mem.GetBuffer()), mem.GetLength());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CvnFuzz::EnsureApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Styles of earlier inputs would make the outcome depend on the order of runs.
    GR_PageElementStyleRepository::Instance().ResetForTesting();
    DB_MemFile mem;
    mem.Write(data, size);
    mem.Seek(0);
    CPersistentStore store(&mem, true);
    std::unique_ptr<CPersistentObjBase> object;
    try {
        object.reset(store.LoadDynamic());
    } catch (const DB_Exception&) {
        return 0;
    }
    auto* page = dynamic_cast<GR_PageObj*>(object.get());
    if (!page)
        return 0;
    for (const auto& [id, element] : page->GetPageElements()) {
        if (!element)
            CvnFuzz::Fail("a loaded page holds a null element");
        if (page->GetPageElementByID(id) != element)
            CvnFuzz::Fail("a loaded page does not find its own element by id");
    }
    Stored(*page);
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    const std::string dir = folder;
    LLVMFuzzerInitialize(nullptr, nullptr);
    GR_PageElementStyleRepository::Instance().ResetForTesting();
    {
        GR_PageObj page;
        CvnFuzz::WriteFile(dir + "/empty", Stored(page));
    }
    GR_PageObj page;
    GR_PageElementObj* a = page.CreatePageElement(nullptr);
    GR_PageElementObj* b = page.CreatePageElement(nullptr);
    b->AddLayer(false, UT_String("Ink"), nullptr, 1, -1);
    page.SetCurrentPageElement(a);
    CvnFuzz::WriteFile(dir + "/two-elements", Stored(page));
    return 0;
}
