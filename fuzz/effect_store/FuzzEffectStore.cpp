// A stored effect through the stored-class registry, at store version 53
// (before the colour transform's flatten byte) or 76 (first byte: which).
// What loads is asked for every value the renderers read, then stored again
// and read back the same.

#include "Service/Effects/FX_Effects.h"
#include "Service/Functions/CInterpolation.h"

#include "fuzz/FuzzSupport.h"
#include "fuzz/stored_form/FuzzStoredForm.h"

#include <memory>
#include <string>

namespace {
// StoredSeed and ReadVersioned both get this array, and the seeds are made by index: 0 is 53, 1 is
// 76.
const int kVersions[] = {53, 76};

// Gives the object's stored bytes at one version, so that two effects can be compared by what they
// write instead of member by member.
std::string StoredAt(const CPersistentObjBase& object, int version)
{
    DB_MemFile mem;
    CPersistentStore store(&mem, false);
    store.SetFileVersion(version);
    store.StoreObject(&object);
    return CvnFuzz::BytesOf(mem);
}

// The results are dropped; what counts is that each query runs on whatever values were loaded. The
// frames reach from before the start to far past the end: the seeds add keys at 4, 5 and 9, so 1
// lies before them and 19 after.
void Evaluate(const FX_Base& effect)
{
    float mul[4], add[4];
    VS_Matrix m;
    for (int frame : {-1, 0, 1, 7, 19, 40, 1000}) {
        effect.getMatrix(m, frame);
        effect.IsKeyFrame(frame);
        if (auto* ct = dynamic_cast<const FX_ColorTransform*>(&effect))
            ct->GetColorTransform(mul, add, frame);
        if (auto* blur = dynamic_cast<const FX_BlurEffect*>(&effect)) {
            blur->GetRadius(frame);
            blur->GetAngle(frame);
        }
    }
    // Kept out of the loop because these calls do not depend on the frame being tried.
    if (auto* shadow = dynamic_cast<const FX_DropShadow*>(&effect)) {
        shadow->GetMatrix();
        shadow->GetColorTransform(mul, add, 0);
    }
    effect.Range();
    effect.GetParamList();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::unique_ptr<CPersistentObjBase> object;
    int version = 0;
    const bool read = CvnFuzz::ReadVersioned(data, size, kVersions, [&](CPersistentStore& store) {
        // Remembered so that storing and reading back use the version of the input; another
        // version could write another form.
        version = store.GetFileVersion();
        object.reset(store.LoadDynamic());
    });
    // The stored class need not be an effect. The cast then gives null and the input is passed
    // over, while object keeps ownership either way.
    auto* effect = dynamic_cast<FX_Base*>(object.get());
    if (!read || !effect)
        return 0;
    Evaluate(*effect);
    // The key edits come before the first store, so the comparison covers the edited effect, not
    // the input bytes.
    if (auto* keyframed = dynamic_cast<FX_BaseKeyframedEffect*>(effect)) {
        keyframed->AddKeyFrame(3);
        keyframed->RemoveKeyFrame(3);
    }
    const std::string first = StoredAt(*effect, version);
    DB_MemFile back;
    back.Write(first.data(), static_cast<unsigned long>(first.size()));
    back.Reset();
    CPersistentStore in(&back, false);
    in.SetFileVersion(version);
    // No handler surrounds this read: an exception over bytes that were just stored ends the run.
    std::unique_ptr<CPersistentObjBase> again(in.LoadDynamic());
    if (!again || StoredAt(*again, version) != first)
        CvnFuzz::Fail("an effect read back differently from what was stored");
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    const std::string dir = folder;
    auto tint = std::make_unique<FX_ColorTransform>();
    tint->GetChannel(FX_ColorTransform::eRedAddend)->AddPoint(true, false, 9, 120.0, true);
    tint->m_flatten = true;
    auto blur = std::make_unique<FX_BlurEffect>();
    blur->m_mode = FX_BlurEffect::eDirectional;
    blur->GetAngleFunction()->AddPoint(true, false, 5, 45.0, true);
    auto shake = std::make_unique<FX_ShakeEffect>();
    shake->AddKeyFrame(4);
    shake->m_axis = FX_ShakeEffect::eY;
    auto shadow = std::make_unique<FX_DropShadow>();
    shadow->m_colour = 0x204080;
    shadow->m_hideElements = true;
    // The null entry stands for the clip effect declared below, which the loop puts in its place.
    // Five effects at two versions make ten files, such as "blur-v53".
    const std::pair<const char*, const FX_Base*> effects[] = {
        {"colour-transform", tint.get()}, {"clip", nullptr},         {"drop-shadow", shadow.get()},
        {"blur", blur.get()},             {"shake", shake.get()},
    };
    FX_ClipEffect clip;
    for (std::size_t v = 0; v < 2; ++v)
        for (auto [name, effect] : effects) {
            const FX_Base& e = effect ? *effect : clip;
            const std::string seed = CvnFuzz::StoredSeed(kVersions, v, [&](CPersistentStore& s) { s.StoreObject(&e); });
            const std::string file = dir + "/" + name + "-v" + std::to_string(kVersions[v]);
            CvnFuzz::WriteFile(file, seed.data(), seed.size());
        }
    return 0;
}
