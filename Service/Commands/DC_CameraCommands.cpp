/*
 * Changes a camera level, or a scene's choice of camera, and hands back the command that undoes
 * it. An update looks its camera up by id, builds the reverse from the camera's present values,
 * and only then applies the change through small lambdas that write a value when it differs. They
 * share one changed flag, which decides whether observers get their single notice. The reverse is
 * an ordinary command of the same class, so redo is simply the reverse of the reverse.
 */
#include "Service/Commands/DC_CameraCommands.h"

#include "Service/Functions/CFunctionBase.h"
#include "Service/Persistence/AS_DopeSheetUpdateData.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <QCoreApplication>

#include <cmath>
#include <memory>

namespace {

// The set must not be null; both callers have already obtained the scene from it.
void CameraNotify(CAnimationSetObj* set, CDopeSheetObj& scene, AS_DopeSheetLevelObj* camera,
                  AS_DopeSheetUpdateData::enNotifKind kind)
{
    AS_DopeSheetUpdateData data;
    data.scene = &scene;
    data.sceneId = scene.GetId();
    data.level = camera;
    data.subject = AS_DopeSheetUpdateData::eSceneElementSubject;
    data.kind = kind;
    set->GetDopeSheetNotifProxy()->UpdateAllObserver(nullptr, data);
}

// Assigns when different; tells whether it did.
template <class T, class Get, class Set>
bool CameraChange(const T& value, Get get, Set set)
{
    // The comparison is exact, without tolerance. Skipping equal values is what keeps an unchanged
    // camera from sending a notice.
    if (get() == value)
        return false;
    set(value);
    return true;
}

} // namespace

DC_UpdateCameraCommand::DC_UpdateCameraCommand(CAnimationSetObj* set, DopeSheetLevelId camera,
                                               enCameraDataType type, stCAMERA_DATA_t data,
                                               const AS_DopeSheetId& scene)
    : m_type(type)
    , m_animationSet(set)
    , m_levelId(camera)
    , m_context(scene)
{
    // A rename keeps a copy of the text rather than the caller's pointer, because
    // GetReverseCommand passes the address of a local string. The other fields of the record are
    // not used for it.
    if (type == eRename) {
        if (data.m_name)
            m_name = *data.m_name;
    } else {
        // From here the function in the record is this command's to delete, so the same pointer
        // must not be given to two commands.
        m_data = data;
    }
    // Cleared for all types, so GetData cannot hand out a pointer to a string that has since gone.
    m_data.m_name = nullptr;
}

DC_UpdateCameraCommand::~DC_UpdateCameraCommand()
{
    delete m_data.m_function;
}

void DC_UpdateCameraCommand::RestoreContext()
{
    m_context.Restore();
}

UT_String DC_UpdateCameraCommand::GetLabel() const
{
    const char* label = nullptr;
    switch (m_type) {
    case eMove: label = "Move Camera"; break;
    case eRename: label = "Rename Camera"; break;
    case eHeight:
    case eWidth: label = "Resize Camera"; break;
    case eFieldOfView: label = "Change FOV"; break;
    case eStretchRange:
    case eCopyRange:
    case eFirstFrameAndStretchRange:
    case eFirstFrameAndCopyRange: label = "Change Duration"; break;
    case eReset: label = "Reset"; break;
    default: break;
    }
    // A change of the first frame alone has no label and gives an empty text, as an unknown type
    // does.
    return label ? UT_String(QCoreApplication::translate("QObject", label)) : UT_String();
}

bool DC_UpdateCameraCommand::ValidName(const UT_String& name) const
{
    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetCurrentDopeSheet() : nullptr;
    const AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    // Without a scene or a composition order there is nothing to compare with, and any name
    // passes.
    for (int i = 0; order && i < order->GetSize(); ++i)
        if (AS_DopeSheetLevelObj* level = order->GetLevelPtr(unsigned(i)))
            if (UT_CompareNoCase(level->GetLevelName(), name) == 0)
                return false;
    return true;
}

// Reads the camera as it stands, so it must be called before the change. It fills just the fields
// that Execute reads for the reverse's type.
DC_UpdateCameraCommand* DC_UpdateCameraCommand::GetReverseCommand(AS_CameraLevelObj& camera) const
{
    stCAMERA_DATA_t r;
    enCameraDataType type = m_type;
    // The duplicate is released from its smart pointer because the new command takes it over and
    // deletes it in its destructor.
    auto duplicate = [&camera]() { return camera.GetFOV() ? camera.GetFOV()->Duplicate(true).release() : nullptr; };
    UT_String name;
    switch (m_type) {
    case eMove:
        r.m_value1 = camera.GetPositionEW();
        r.m_value2 = camera.GetPositionNS();
        r.m_value3 = camera.GetPositionFB();
        break;
    case eRename:
        name = camera.GetLevelName();
        r.m_name = &name;
        break;
    case eHeight: r.m_value4 = camera.GetHeight(); break;
    case eWidth: r.m_value4 = camera.GetWidth(); break;
    case eFieldOfView:
        r.m_value4 = camera.GetStaticFOV();
        r.m_flag1 = camera.IsConstantFOV();
        r.m_function = duplicate();
        break;
    case eFirstFrame: r.m_intA = camera.FirstFrame(); break;
    case eStretchRange:
    case eCopyRange:
    case eFirstFrameAndStretchRange:
    case eFirstFrameAndCopyRange: {
        const bool stretch = m_type == eStretchRange || m_type == eFirstFrameAndStretchRange;
        const bool withFirst = m_type == eFirstFrameAndStretchRange || m_type == eFirstFrameAndCopyRange;
        // Stretch and copy undo each other. Stretching a range of 10 to 20 gives a copy command
        // holding 10 and the old function; running that one gives a stretch command holding 20.
        type = stretch ? (withFirst ? eFirstFrameAndCopyRange : eCopyRange)
                       : (withFirst ? eFirstFrameAndStretchRange : eStretchRange);
        r.m_intA = camera.Range();
        if (withFirst)
            r.m_intB = camera.FirstFrame();
        // The flags are carried through the copy command, which does not use them, so that a later
        // redo stretches with the same two.
        r.m_flag1 = m_data.m_flag1;
        r.m_flag2 = m_data.m_flag2;
        // A stretch is undone by copying the saved function back; a copy is
        // redone by stretching again.
        if (stretch)
            r.m_function = duplicate();
        break;
    }
    // A reset is reversed by another reset holding the old values, covering what the move and the
    // field-of-view steps write.
    case eReset:
        r.m_value1 = camera.GetPositionEW();
        r.m_value2 = camera.GetPositionNS();
        r.m_value3 = camera.GetPositionFB();
        r.m_value4 = camera.GetStaticFOV();
        r.m_flag1 = camera.IsConstantFOV();
        r.m_function = duplicate();
        break;
    }
    return new DC_UpdateCameraCommand(m_animationSet, m_levelId, type, r, m_context.GetSceneId());
}

UT_Command* DC_UpdateCameraCommand::Execute()
{
    m_executed = true;
    if (m_type < eMove || m_type > eReset)
        return nullptr;
    // The camera is sought in the current scene, not in the one the context names, so
    // RestoreContext must have run first if the user has gone to another scene.
    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetCurrentDopeSheet() : nullptr;
    auto* camera = scene ? dynamic_cast<AS_CameraLevelObj*>(scene->GetLevelPtr(m_levelId)) : nullptr;
    if (!camera) {
        // The camera has gone: nothing changes, and the reverse changes nothing either.
        return new DC_UpdateCameraCommand(m_animationSet, m_levelId, m_type, stCAMERA_DATA_t{},
                                          m_context.GetSceneId());
    }
    // Refused before a reverse is built, so null means that the camera was not touched.
    if (m_type == eRename && !ValidName(m_name))
        return nullptr;
    std::unique_ptr<DC_UpdateCameraCommand> reverse(GetReverseCommand(*camera));

    AS_CameraLevelObj& c = *camera;
    const stCAMERA_DATA_t& d = m_data;
    bool changed = false;
    // A copied function counts as a change without being compared; when either side has none,
    // nothing happens.
    auto copyFunction = [&]() {
        if (d.m_function && c.GetFOV()) {
            c.GetFOV()->MakeCopy(d.m_function, true);
            changed = true;
        }
    };
    auto move = [&]() {
        // SetPosition takes all three coordinates, so each step reads the other two back from the
        // camera and thereby keeps what the step before it wrote.
        changed |= CameraChange(d.m_value1, [&] { return c.GetPositionEW(); },
                          [&](double v) { c.SetPosition(v, c.GetPositionNS(), c.GetPositionFB()); });
        changed |= CameraChange(d.m_value2, [&] { return c.GetPositionNS(); },
                          [&](double v) { c.SetPosition(c.GetPositionEW(), v, c.GetPositionFB()); });
        changed |= CameraChange(d.m_value3, [&] { return c.GetPositionFB(); },
                          [&](double v) { c.SetPosition(c.GetPositionEW(), c.GetPositionNS(), v); });
    };
    auto fieldOfView = [&]() {
        // A value that is no number leaves the static field of view alone.
        if (std::isfinite(d.m_value4) && d.m_value4 != c.GetStaticFOV()) {
            // Compared once more after clipping: a value out of range may clip to what the camera
            // already has, which is no change.
            const double clipped = AS_CameraLevelObj::ClipFOV(d.m_value4);
            changed |= CameraChange(clipped, [&] { return c.GetStaticFOV(); }, [&](double v) { c.SetStaticFOV(v); });
        }
        changed |= CameraChange(d.m_flag1, [&] { return c.IsConstantFOV(); }, [&](bool v) { c.SetConstantFOV(v); });
        copyFunction();
    };
    // Tells whether the range differed. The stretch depends on this, so that the function is not
    // stretched again when the range is already the wanted one.
    auto setRange = [&]() {
        if (c.Range() == d.m_intA)
            return false;
        c.SetRange(d.m_intA);
        changed = true;
        return true;
    };
    auto stretchRange = [&]() {
        // ChangeDuration is given the range as a short, so the range has to fit in one.
        if (setRange() && c.GetFOV())
            c.GetFOV()->ChangeDuration(static_cast<short>(d.m_intA), false, d.m_flag1, d.m_flag2);
    };
    // The frame is an argument because its field varies: m_intA for the first frame alone, m_intB
    // when m_intA holds the range.
    auto setFirst = [&](int frame) {
        changed |= CameraChange(frame, [&] { return c.FirstFrame(); }, [&](int v) { c.SetFirstFrame(v); });
    };

    switch (m_type) {
    case eMove: move(); break;
    case eRename:
        if (c.GetLevelName() != m_name) {
            c.SetLevelName(m_name);
            changed = true;
        }
        break;
    case eHeight:
        changed |= CameraChange(d.m_value4, [&] { return c.GetHeight(); }, [&](double v) { c.SetSize(c.GetWidth(), v); });
        break;
    case eWidth:
        changed |= CameraChange(d.m_value4, [&] { return c.GetWidth(); }, [&](double v) { c.SetSize(v, c.GetHeight()); });
        break;
    case eFieldOfView: fieldOfView(); break;
    case eFirstFrame: setFirst(d.m_intA); break;
    case eStretchRange: stretchRange(); break;
    case eCopyRange:
        if (setRange())
            copyFunction();
        break;
    case eFirstFrameAndStretchRange:
        setFirst(d.m_intB);
        stretchRange();
        break;
    case eFirstFrameAndCopyRange:
        setFirst(d.m_intB);
        setRange();
        copyFunction();
        break;
    case eReset:
        move();
        fieldOfView();
        break;
    }
    if (changed)
        CameraNotify(m_animationSet, *scene, camera, AS_DopeSheetUpdateData::eCameraChanged);
    // The reverse is returned even when nothing differed; it then holds the values the camera
    // still has.
    return reverse.release();
}

DC_SetCurrentCameraCommand::DC_SetCurrentCameraCommand(CAnimationSetObj* set, const AS_DopeSheetId& scene,
                                                       DopeSheetLevelId previous, DopeSheetLevelId current)
    : m_animationSet(set)
    , m_sceneId(scene)
    , m_previous(previous)
    , m_current(current)
    , m_context(scene)
{}

void DC_SetCurrentCameraCommand::RestoreContext()
{
    m_context.Restore();
}

UT_String DC_SetCurrentCameraCommand::GetLabel() const
{
    return UT_String(QCoreApplication::translate("QObject", "Camera Change"));
}

UT_Command* DC_SetCurrentCameraCommand::Execute()
{
    // Made before the lookup, so that the caller gets a reverse even when the scene or the camera
    // is no longer there.
    auto* reverse = new DC_SetCurrentCameraCommand(m_animationSet, m_sceneId, m_current, m_previous);
    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetDopeSheet(m_sceneId) : nullptr;
    AS_CameraLevelObj* camera = scene ? scene->FindCamera(m_current) : nullptr;
    if (scene && camera) {
        scene->SetCurrentCamera(camera);
        // The choice is stored in whichever scene the id names, but observers are told only when
        // that scene is the current one.
        if (scene == m_animationSet->GetCurrentDopeSheet())
            CameraNotify(m_animationSet, *scene, camera, AS_DopeSheetUpdateData::eCurrentCameraChanged);
    }
    return reverse;
}
