// A document file in the plain container (the magic header, version and
// file type, then the object stream) from outside: read as a typed drawing,
// a template catalogue and an untyped project body.

#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include "fuzz/FuzzSupport.h"
#include "fuzz/drawing_seed/FuzzDrawingSeed.h"

#include <memory>
#include <string>

namespace {

PL_FileSpec Spec(const std::string& path)
{
    return PL_FileSpec(UT_String::FromUTF8(path.c_str()));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CvnFuzz::EnsureApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = CvnFuzz::Scratch() + "/input.qvd";
    CvnFuzz::WriteFile(path, data, size);
    const PL_FileSpec file = Spec(path);
    for (const DB_FileIO::FileType type : {DB_FileIO::eVectorDrawing, DB_FileIO::eTemplateCatalog}) {
        try {
            std::unique_ptr<CPersistentObjBase> object(DB_FileIO().LoadDynamicFile(file, type));
        } catch (const DB_Exception&) {}
    }
    try {
        CAnimationSetObj set;
        DB_FileIO().LoadFile_legacy(file, &set, DB_FileIO::eAnimationSet, nullptr);
    } catch (const DB_Exception&) {}
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    const std::string dir = folder;
    GR_VectorDrawingObj drawing;
    CvnFuzz::FillSampleDrawing(drawing);
    DB_FileIO().StoreDynamicFile(Spec(dir + "/drawing.qvd"), &drawing, DB_FileIO::eVectorDrawing);
    QV_CatalogRootNode root;
    root.SetName(UT_String("Library"));
    DB_FileIO().StoreDynamicFile(Spec(dir + "/catalog.qvl"), &root, DB_FileIO::eTemplateCatalog);
    // A plain project body, as projects were written before they were signed.
    CAnimationSetObj set;
    set.Set_AnimationSet_Name(UT_String("Walk"));
    set.AddDopeSheet(UT_String("Scene-1"));
    DB_MemFile body;
    DB_FileIO().StoreContentFile(&body, &set, DB_FileIO::eAnimationSet, AS_NoDopeSheetId, nullptr,
                                 DB_FileIO::kLastPlainVersion, false);
    CvnFuzz::WriteFile(dir + "/project.qvp",
                       std::string(reinterpret_cast<const char*>(body.GetBuffer()), body.GetLength()));
    return 0;
}
