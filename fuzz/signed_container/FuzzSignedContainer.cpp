// A document file in the signed container (header, signer's certificate,
// the digested body, the signature) from outside, also as a project that
// opens only looks at it (intact or not): the signature is checked before
// the body is read, so the harness also reads bodies that carry a
// good signature by the installed test identity, as the seeds do.

#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include "fuzz/FuzzSupport.h"
#include "fuzz/drawing_seed/FuzzDrawingSeed.h"

#include <string>

namespace {

PL_FileSpec Spec(const std::string& path)
{
    return PL_FileSpec(UT_String::FromUTF8(path.c_str()));
}

void InstallIdentity()
{
    DB_FileIO::setIdentityFile(UT_String(CVN_SOURCE_ROOT "/Resources/signing/default_identity.hex"));
    DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CvnFuzz::EnsureApplication();
    InstallIdentity();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = CvnFuzz::Scratch() + "/input.qvd";
    CvnFuzz::WriteFile(path, data, size);
    const PL_FileSpec file = Spec(path);
    // The look a project that opens takes at every drawing file raises nothing.
    DB_FileIO().IsIntact(file, DB_FileIO::eVectorDrawing);
    DB_FileIO().IsIntact(file, DB_FileIO::ePageDrawing);
    try {
        GR_VectorDrawingObj drawing;
        DB_FileIO().LoadSignedFile(file, &drawing, DB_FileIO::eVectorDrawing, nullptr, true);
    } catch (const DB_Exception&) {}
    try {
        CAnimationSetObj set;
        DB_FileIO().LoadFile(file, &set, DB_FileIO::eAnimationSet, nullptr);
    } catch (const DB_Exception&) {}
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    CvnFuzz::EnsureApplication();
    InstallIdentity();
    const std::string dir = folder;
    GR_VectorDrawingObj drawing;
    CvnFuzz::FillSampleDrawing(drawing);
    DB_FileIO().StoreTaggedFile(Spec(dir + "/drawing.qvd"), &drawing, DB_FileIO::eVectorDrawing, AS_NoDopeSheetId,
                                nullptr, DB_FileIO::kCurrentVersion);
    CAnimationSetObj set;
    set.Set_AnimationSet_Name(UT_String("Walk"));
    set.AddDopeSheet(UT_String("Scene-1"));
    DB_FileIO().StoreFile(Spec(dir + "/project.qvp"), &set, DB_FileIO::eAnimationSet, nullptr);
    return 0;
}
