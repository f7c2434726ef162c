/*
 * Implements a camera level: its position, its frame size and a field of view that is either one
 * static value or a curve read in the camera's own time. The constructors go through
 * InitializeCamera, so a curve and a size exist before loading or copying replaces them. A single
 * property block, written by PropertyStore and read back by PropertyLoad, serves the full stored
 * form, the form without shared data and the dragged properties. Duplicating makes new shared
 * data, while cloning puts the new level over the same shared object.
 */
#include "Service/Scene/AS_CameraLevelObj.h"

#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/Functions/CSpline.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/Scene/ScenePreferences.h"
#include "Service/UtilitiesSrv/UT_Coordinate.h"

#include <algorithm>

CVN_REGISTER_STORED_CLASS(AS_CommonCameraLevel, "AS_CommonCameraLevel", AS_CommonCameraLevel::kTypeId)
CVN_REGISTER_STORED_CLASS(AS_CameraLevelObj, "AS_CameraLevelObj", AS_CameraLevelObj::kTypeId)

namespace {

// The default distance: 12 depth fields.
double DefaultDistance()
{
    UT_Coordinate distance;
    distance.SetValue(12.0, UT_Coordinate::eDepthFields);
    return distance.GetValue(UT_Coordinate::eWorldUnits);
}

// Builds a curve that stays at the default field of view. A range of 1 or less gets a single key,
// since a second one would not come after the first; range 10 from frame 0 gets keys at 0 and 9.
// Frames are passed as shorts, so the last one is held to 32767.
std::unique_ptr<CSpline> FlatFOV(int first, int range)
{
    const double v = AS_CameraLevelObj::kDefaultFOV;
    const float d = static_cast<float>(v);
    if (range <= 1)
        return std::make_unique<CSpline>(d, static_cast<short>(first), v);
    return std::make_unique<CSpline>(d, static_cast<short>(first), v,
                                     static_cast<short>(std::min(first + range - 1, 32767)), v, ScenePreferences::UseLinearSpline());
}

} // namespace

AS_CommonCameraLevel::AS_CommonCameraLevel(const UT_String& name, const AS_CommonLevelId& id)
    : AS_CommonLevel(name, id)
{}

AS_CommonCameraLevel::AS_CommonCameraLevel(const UT_String& name, const AS_CommonLevelId& id,
                                           const AS_CommonCameraLevel*)
    : AS_CommonLevel(name, id)
{}

AS_CameraLevelObj* AS_CameraLevelObj::BuildCamera(const UT_String& name, DopeSheetLevelId id, int range, int width,
                                                  int height)
{
    return new AS_CameraLevelObj(id, new AS_CommonCameraLevel(name, id), range, width, height);
}

AS_CameraLevelObj::AS_CameraLevelObj()
    : AS_ClonableLevel(nullptr, eCameraLevel)
{
    InitializeCamera(10, 640, 480);
}

AS_CameraLevelObj::AS_CameraLevelObj(DopeSheetLevelId id, AS_CommonCameraLevel* shared, int range, int width,
                                     int height)
    : AS_ClonableLevel(shared, id, eCameraLevel)
{
    InitializeCamera(range, width, height);
}

AS_CameraLevelObj::~AS_CameraLevelObj() = default;

void AS_CameraLevelObj::InitializeCamera(int range, int width, int height)
{
    m_range = range;
    m_firstFrame = 0;
    m_positionNS = 0.0;
    m_positionEW = 0.0;
    m_positionFB = DefaultDistance();
    m_height = height == 0 ? 480 : height;
    m_width = width == 0 ? 640 : width;
    // The first frame and range must be set before this, as the curve is built from them. The
    // curve is made even though the flag below selects the static value, so turning the flag off
    // finds a curve to read.
    m_fov.Set(FlatFOV(m_firstFrame, m_range));
    m_constantFOV = true;
    m_staticFOV = kDefaultFOV;
}

// Gives null when the level has no shared data or holds shared data of another kind.
AS_CommonCameraLevel* AS_CameraLevelObj::GetCommonCamera() const
{
    return dynamic_cast<AS_CommonCameraLevel*>(GetCommon());
}

void AS_CameraLevelObj::SetPosition(double ew, double ns, double fb)
{
    m_positionEW = ew;
    m_positionNS = ns;
    m_positionFB = fb;
}

void AS_CameraLevelObj::SetSize(double width, double height)
{
    m_width = width;
    m_height = height;
}

double AS_CameraLevelObj::ClipFOV(double degrees)
{
    return std::clamp(degrees, kMinFOV, kMaxFOV);
}

double AS_CameraLevelObj::GetFOVValueAt(double frame) const
{
    // Without a curve the static value is used even when the flag asks for animation. Clipping
    // happens on reading, so a stored 200 stays 200 and is read as 150.
    if (m_constantFOV || !m_fov.Get())
        return ClipFOV(m_staticFOV);
    // The curve runs in camera time: with a first frame of 12, scene frame 15 reads it at 3, so
    // moving the camera needs no change to its keys.
    return ClipFOV(m_fov.Get()->ValueAt(frame - m_firstFrame));
}

// With 0, LastFrame equals FirstFrame; the stored range is kept and still comes back from
// GetAnimationRange.
int AS_CameraLevelObj::Range() const
{
    return m_constantFOV ? 0 : m_range;
}

// Stored forms

void AS_CameraLevelObj::PropertyStore(CPersistentStore& store) const
{
    // The order of these fields is the stored format. PropertyLoad reads them in the same order,
    // so the two must change together.
    store << m_positionNS << m_positionEW << m_positionFB << m_height << m_width << m_constantFOV << m_staticFOV;
    store.StoreObject(m_fov.Get());
    store << m_firstFrame << m_range;
}

void AS_CameraLevelObj::PropertyLoad(CPersistentStore& store)
{
    double ns = 0, ew = 0, fb = 0, height = 0, width = 0, fov = 0;
    bool constant = true;
    store >> ns >> ew >> fb >> height >> width >> constant >> fov;
    std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
    int first = 0;
    int range = 0;
    store >> first >> range;
    m_positionNS = ns;
    m_positionEW = ew;
    m_positionFB = fb;
    m_height = height;
    m_width = width;
    m_constantFOV = constant;
    m_staticFOV = fov;
    // Ownership passes to m_fov only after the cast has succeeded. A null or an object of another
    // kind leaves the present curve in place, and the pointer deletes what was read.
    if (auto* curve = dynamic_cast<CFunctionBase*>(object.get())) {
        object.release();
        m_fov.Set(std::unique_ptr<CFunctionBase>(curve));
    }
    m_firstFrame = first;
    m_range = range;
}

void AS_CameraLevelObj::Store(CPersistentStore& store) const
{
    AS_ClonableLevel::Store(store);
    PropertyStore(store);
}

void AS_CameraLevelObj::Load(CPersistentStore& store)
{
    AS_ClonableLevel::Load(store);
    PropertyLoad(store);
}

void AS_CameraLevelObj::StoreWithoutCommon(CPersistentStore& store) const
{
    AS_ClonableLevel::StoreWithoutCommon(store);
    PropertyStore(store);
}

void AS_CameraLevelObj::LoadWithoutCommon(CPersistentStore& store)
{
    AS_ClonableLevel::LoadWithoutCommon(store);
    PropertyLoad(store);
}

// Copies

void AS_CameraLevelObj::CloneData(const AS_CameraLevelObj* source)
{
    m_positionNS = source->m_positionNS;
    m_positionEW = source->m_positionEW;
    m_positionFB = source->m_positionFB;
    m_height = source->m_height;
    m_width = source->m_width;
    m_constantFOV = source->m_constantFOV;
    m_staticFOV = source->m_staticFOV;
    m_firstFrame = source->m_firstFrame;
    m_range = source->m_range;
    // The curve is duplicated because each box owns its own; a source without one clears it here.
    m_fov.Set(source->m_fov.Get() ? source->m_fov.Get()->Duplicate(true) : nullptr);
}

// The data is copied whatever the last argument says. The constructor gets whole numbers, so a
// width of 640.5 goes in as 640, and CloneData then puts 640.5 back.
AS_ClonableLevel* AS_CameraLevelObj::Duplicate(const UT_String& name, DopeSheetLevelId id, bool)
{
    auto* copy = new AS_CameraLevelObj(id, new AS_CommonCameraLevel(name, id, GetCommonCamera()), m_range,
                                       int(m_width), int(m_height));
    copy->CloneData(this);
    return copy;
}

AS_ClonableLevel* AS_CameraLevelObj::Clone(const DopeSheetLevelId& id, bool withData)
{
    auto* clone = new AS_CameraLevelObj(id, GetCommonCamera(), m_range, int(m_width), int(m_height));
    CloneCore(clone);
    // Without data the camera fields stay as InitializeCamera set them from the range and size
    // passed above.
    if (withData)
        clone->CloneData(this);
    return clone;
}

// Dragging

DD_DragOffset* AS_CameraLevelObj::CreateSequence(int first, const DD_DragMode& mode) const
{
    if (mode.GetFirst())
        return nullptr;
    // A camera starting at 12 and dragged from frame 10 gives an offset of 2; dropped at 30, it
    // starts at 32.
    return new DD_DragOffset(m_firstFrame - first);
}

bool AS_CameraLevelObj::DropSequence(int first, const CPersistentObjBase* dropped, const DD_DropMode&)
{
    if (auto* offset = dynamic_cast<const DD_DragOffset*>(dropped))
        m_firstFrame = first + offset->GetStartOffset();
    else
        m_firstFrame += first;
    return true;
}

DD_DragDataStore* AS_CameraLevelObj::CreateLevelProperties()
{
    auto* record = new DD_DragDataStore;
    CreateDragProperties(record);
    // The camera's block follows the base part, the order in which DropProperties takes them.
    PropertyStore(record->GetStore());
    return record;
}

void AS_CameraLevelObj::DropProperties(DD_DragDataStore* record, bool whole)
{
    AS_DopeSheetLevelObj::DropProperties(record, whole);
    PropertyLoad(record->GetStore());
}
