// The object stream read through the stored-class registry, as a project's
// files hold it: a type id, then the object of that class. The first input
// byte picks the file version the stream is read as, since stored forms
// change with it.

#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_ColorCommands.h"
#include "Service/Color/CM_CorrectedColor.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Color/CM_Texture.h"
#include "Service/Drawing/CPenStyle.h"
#include "Service/Effects/FX_Effects.h"
#include "Service/Geometry/Access/GR_PageObj.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Functions/C3DInterpolation.h"
#include "Service/Functions/CCatmullCurve.h"
#include "Service/Functions/CDiscretizedCurve.h"
#include "Service/Functions/CInterpolation.h"
#include "Service/Functions/CSpline.h"
#include "Service/Functions/CVelocityBased.h"
#include "Service/Geometry/GR_BitmapDrawingObj.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Scene/AS_CommonPegLevel.h"
#include "Service/Scene/AS_DopeSheetLevelObjFactory.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_MediaLinkLevelObj.h"
#include "Service/Scene/AS_MediaObj.h"
#include "Service/Scene/AS_MediaSequence.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Templates/QV_CatalogRootNode.h"

#include "fuzz/FuzzSupport.h"
#include "fuzz/drawing_seed/FuzzDrawingSeed.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

namespace {

// Then the versions at which colours, palettes, functions and paths change
// their form. New versions go at the end, so that the seeds keep theirs.
constexpr int kVersions[] = {CPersistentStore::kCurrentVersion, 75, 60, 41, 40, 31, 30, 64, 58, 57, 55, 54, 53, 52};

// A function or path of each kind, with keys of every flavour: eased and
// constant keys, key frames and motion points.
std::vector<std::unique_ptr<CPersistentObjBase>> Curves()
{
    std::vector<std::unique_ptr<CPersistentObjBase>> all;
    auto spline = std::make_unique<CSpline>(2.0f, 0, 0.0, 10, 1.0, false);
    spline->AddPoint(false, true, 4.0, 0.5, true);
    all.push_back(std::move(spline));
    all.emplace_back(new CInterpolation(0.0f, 0, 0.0, 10, 100.0));
    auto velocity = std::make_unique<CVelocityBased>();
    velocity->AddPoint(false, false, 0.0, 1.0, false);
    velocity->AddPoint(false, true, 20.0, 2.0, false);
    all.push_back(std::move(velocity));
    all.emplace_back(new C3DInterpolation(C3DPoint(), 0, C3DPoint(1, 2, 3), 12, C3DPoint(4, 5, 6), true));
    auto motion =
        std::make_unique<CCatmullCurve>(C3DPoint(1, 1, 1), 0, C3DPoint(1, 2, 3), 20, C3DPoint(9, 8, 7), nullptr, false);
    short number = -1;
    motion->AddPoint(true, C3DPoint(5, 5, 5), 6.5, number, false, false, 0.0);
    motion->SetConstantZ(true);
    all.push_back(std::move(motion));
    return all;
}

// What the owners do with a loaded curve: evaluate it, sample it and look
// frames up, so that a damaged key or point list is read, not only stored.
void UseCurve(CPersistentObjBase* object)
{
    if (auto* function = dynamic_cast<CFunctionBase*>(object)) {
        for (double frame : {-1.0, 0.0, 2.5, 7.0, 1000.0})
            function->ValueAt(frame);
        CDiscretizedCurve curve;
        function->FrameFromValue(curve, 50.0, 0.0);
        function->FrameFromValue(curve, 0.5, 3.0);
    } else if (auto* path = dynamic_cast<C3DFunction*>(object)) {
        for (double frame : {-1.0, 0.0, 2.5, 7.0, 1000.0})
            path->ValueAt(frame);
        C3DPoint at;
        C3DPoint before;
        C3DPoint after;
        path->GetBracketedFramePoint(3, at, before, after);
    } else if (auto* effect = dynamic_cast<FX_BaseKeyframedEffect*>(object)) {
        effect->Range();
        effect->IsKeyFrame(3);
        if (auto* transform = dynamic_cast<FX_ColorTransform*>(object))
            for (int frame : {-1, 0, 7, 1000}) {
                float mul[4];
                float add[4];
                transform->GetColorTransform(mul, add, frame);
            }
    }
}

// One object of every stored class, so that each class's registration is
// linked in; the registry is checked to hold them all.
std::vector<std::unique_ptr<CPersistentObjBase>> EveryStoredClass()
{
    std::vector<std::unique_ptr<CPersistentObjBase>> all;
    all.emplace_back(new CAnimationSetObj);
    all.emplace_back(new CDopeSheetObj);
    all.emplace_back(new GR_VectorDrawingObj);
    all.emplace_back(new GR_PageObj);
    all.emplace_back(new GR_BitmapDrawingObj);
    all.emplace_back(new CPenStyle);
    all.emplace_back(new BM_QVXBitmap);
    all.emplace_back(new QV_CatalogRootNode);
    all.emplace_back(new DB_MemFile);
    auto* pens = new CPenStyleList;
    pens->CreateDefaultPenStyles();
    all.emplace_back(pens);
    all.emplace_back(new GR_Color(CM_ColorId_t(9), GR_Matrix2x3(2, 0, 0, 2, 1, 1)));
    all.emplace_back(new CM_Color);
    all.emplace_back(new CM_Palette);
    all.emplace_back(new CM_Texture);
    all.emplace_back(new CM_ShareTextureData);
    auto* list = new CM_PaletteList;
    list->CreateNewPalette(UT_String("Inks"), UT_String("Day"))->AddColors({CM_Rgba(1, 2, 3, 255)});
    list->AddNewScene(3);
    all.emplace_back(list);
    all.emplace_back(new CM_CorrectedColor(1, 1, 1, 0.5, CM_StyleId::FromValue(7), nullptr, CM_ColorId_t(16)));
    all.emplace_back(new CM_RecoverColors);
    for (auto& curve : Curves())
        all.push_back(std::move(curve));
    // Drawing levels with cells, an element peg and drawing records, and
    // shared peg data of a ten-frame animation.
    AS_VectorGraphicLevelObj* vector = AS_VectorGraphicLevelObj::BuildLevel(UT_String("Walk"), 2001);
    vector->SetCellDrawingId(vector->CreateDrawing(), 0, 3);
    vector->SetCellAnnotation(1, UT_String("hold"));
    vector->SetElementOffsetNS(5);
    all.emplace_back(vector);
    AS_BitmapLevelObj* bitmap = AS_BitmapLevelObj::BuildLevel(UT_String("Scan"), 2002);
    bitmap->SetCellDrawingId(bitmap->CreateDrawing(UT_String("A")), 2, 2);
    all.emplace_back(bitmap);
    all.emplace_back(new AS_CommonPegLevel(UT_String("Peg"), 2003, 10));
    // A media link level with two runs of one library item, the second
    // from its fourth frame on.
    AS_MediaLinkLevelObj* media = AS_MediaLinkLevelObj::BuildLevel(UT_String("Clip"), 2004);
    auto* item = new AS_MediaObj;
    item->SetGuid(UT_Id::FromInt64(0x0102030405060708LL));
    item->SetDopeSheetId(2147483647);
    media->InsertSequence(AS_MediaSequence(item, 0, 6, 0));
    media->InsertSequence(AS_MediaSequence(item, 8, 12, 3));
    all.emplace_back(media);
    // The effects that animate through curves: a colour transform with a
    // channel of three keys, a blur and a shake; then a still one.
    auto* tint = new FX_ColorTransform();
    tint->GetChannel(FX_ColorTransform::eAlphaMultiplier)->AddPoint(true, false, 9, 0.5, true);
    tint->m_flatten = true;
    all.emplace_back(tint);
    all.emplace_back(new FX_BlurEffect);
    all.emplace_back(new FX_ShakeEffect);
    // A drop shadow with skewed axes, its own origin and a see-through colour.
    auto* shadow = new FX_DropShadow();
    shadow->m_xAxis = {1.5, 0.25};
    shadow->m_yAxis = {-0.5, 2.0};
    shadow->m_origin = {30.0, -12.5};
    shadow->m_alpha = 0.4f;
    shadow->m_hideElements = true;
    all.emplace_back(shadow);
    return all;
}

std::string Stored(const CPersistentObjBase& object, int version)
{
    DB_MemFile mem;
    CPersistentStore store(&mem, false);
    store.SetFileVersion(version);
    store.StoreObject(&object);
    return std::string(reinterpret_cast<const char*>(mem.GetBuffer()), mem.GetLength());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CvnFuzz::EnsureApplication();
    for (const auto& object : EveryStoredClass()) {
        const CPersistentObjBase& stored = *object;
        unsigned short id = 0;
        if (!CTypeInfoRepository::FindTypeId(&stored, id))
            CvnFuzz::Fail(std::string("a stored class is not registered: ") + typeid(stored).name());
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    DB_MemFile mem;
    mem.Write(data + 1, size - 1);
    CPersistentStore store(&mem, false);
    store.SetFileVersion(kVersions[data[0] % std::size(kVersions)]);
    try {
        std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
        UseCurve(object.get());
    } catch (const DB_Exception&) {}
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    auto objects = EveryStoredClass();
    auto* set = static_cast<CAnimationSetObj*>(objects[0].get());
    set->Set_AnimationSet_Name(UT_String("Walk"));
    CDopeSheetObj* scene = set->AddDopeSheet(UT_String("Scene-1"));
    // A scene with every level kind of the scene model that is stored: its
    // camera under a peg, a group, a skeleton with a bone, a drawing level.
    scene->AddDefaultLevelsForNewScene(640, 480, true, 10);
    AS_SPCompositionOrder& order = *scene->GetSPCompositionOrder();
    for (AS_DopeSheetLevelType kind : {eParameterGroupLevel, eSkeletonLevel, eBoneLevel, eVectorDrawingLevel}) {
        const DopeSheetLevelId id = scene->GetNextLevelId();
        scene->AddLevel(AS_DopeSheetLevelObjFactory::_instance.CreateLevel(kind, UT_String("Level"), id, 5));
        if (kind == eBoneLevel)
            order.ChangeParent(order.GetIdxFromLevelId(id), order.GetIdxFromLevelId(id - 1));
    }
    // A scene made for loading has no level tree until it is initialised.
    static_cast<CDopeSheetObj*>(objects[1].get())->Initialize(2, UT_String("Scene-2"), nullptr);
    CvnFuzz::FillSampleDrawing(*static_cast<GR_VectorDrawingObj*>(objects[2].get()));
    static_cast<QV_CatalogRootNode*>(objects[7].get())->SetName(UT_String("Library"));
    static_cast<DB_MemFile*>(objects[8].get())->Write("bytes", 5);
    // A palette of two styles holding a solid colour and a gradient.
    auto* palette = new CM_Palette(UT_String("Palette"), UT_String("Day"));
    palette->AddColors({CM_Rgba(255, 0, 0, 255)});
    auto* gradient = new CM_Color(palette->GetCurrentStyleId(), UT_String("Sky"), CM_Color::eLinearGradient, -1, false);
    gradient->AddColorMarker(palette->GetCurrentStyleId(), CM_GradientData(0.2, CM_Rgba(0, 0, 255, 255)));
    gradient->AddColorMarker(palette->GetCurrentStyleId(), CM_GradientData(0.8, CM_Rgba(255, 255, 255, 128)));
    gradient->GetCorrectionTable()[0.5f] = CM_ColorId_t(7);
    palette->AddColor(gradient);
    palette->Clone(UT_String("Night"));
    for (auto& object : objects)
        if (dynamic_cast<CM_Palette*>(object.get()))
            object.reset(palette);
    for (std::size_t v = 0; v < 2; ++v) {
        for (const auto& object : objects) {
            const CPersistentObjBase& stored = *object;
            std::string name = typeid(stored).name();
            name.erase(0, name.find_first_not_of("0123456789"));
            CvnFuzz::WriteFile(std::string(folder) + "/" + name + "-v" + std::to_string(kVersions[v]),
                               std::string(1, char(v)) + Stored(stored, kVersions[v]));
        }
    }
    // Functions and paths as the older files that they read hold them.
    for (std::size_t v : {5u, 12u, 13u}) {
        for (const auto& curve : Curves()) {
            const CPersistentObjBase& stored = *curve;
            std::string name = typeid(stored).name();
            name.erase(0, name.find_first_not_of("0123456789"));
            CvnFuzz::WriteFile(std::string(folder) + "/" + name + "-v" + std::to_string(kVersions[v]),
                               std::string(1, char(v)) + Stored(stored, kVersions[v]));
        }
    }
    // Older forms of colours, palettes and textures, as files of those
    // versions hold them: a version index, then the typed object.
    const std::pair<const char*, const char*> older[] = {
        {"CM_Color-v54", "0B 79 00 00 00 00 00 07 00 00 00 01 00 00 00 01 00 00 00"
                         " 00 00 00 00 00 00 00 00 FF 00 00 FF 01 00 00 00"
                         " 03 00 00 00 52 00 65 00 64 00 10 00 00 00 00 00 00 00"},
        {"CM_Palette-v57", "09 7A 00 01 00 00 00 50 00 05 00 00 00 00 00 00 00 00 00 00 00"
                           " 01 00 00 00 00 00 00 00 01 00 00 00 53 00 07 00 00 00 00 00 00 00 01 00 00 00"
                           " 79 00 00 00 00 00 01 00 00 00 07 00 00 00 00 00 00 00"
                           " 01 00 00 00 00 00 00 00 00 00 00 00 FF 00 00 FF 01 00 00 00"
                           " 03 00 00 00 52 00 65 00 64 00 10 00 00 00 00 00 00 00 00 00 00 00"},
        {"CM_Texture-v57", "09 7C 00 01 00 00 00 07 00 00 00 00 00 00 00 01 01 00 7D 00"
                           " 04 00 00 00 01 00 00 00 01 00 00 00 20 00 00 00 0A 14 1E FF 00"
                           " 01 00 00 00 54 00 10 00 00 00 00 00 00 00"},
    };
    for (auto const& [name, hex] : older) {
        std::string bytes;
        for (const char* p = hex; *p;) {
            char* end = nullptr;
            const unsigned long byte = std::strtoul(p, &end, 16);
            if (end == p)
                break;
            bytes.push_back(char(byte));
            p = end;
        }
        CvnFuzz::WriteFile(std::string(folder) + "/" + name, bytes);
    }
    return 0;
}
