/*
 * Changes one property of an element level, or both its scales, in the set's current scene, and
 * hands back the command that undoes it. An execution looks the element up by level id, reads the
 * present values into a reverse command, calls the element's setters and then notifies the scene's
 * observers. The reverse has to be built before the first setter runs, because it takes its values
 * from the element itself. A reverse built when no element was found is marked inert: it carries
 * the context but changes nothing when run. Both classes search the current scene only, so the
 * context must be restored before undo or redo.
 */
#include "Service/Commands/DC_ElementCommands.h"

#include "Service/Commands/DC_LevelNames_p.h"

#include "Service/Persistence/AS_DopeSheetUpdateData.h"
#include "Service/Scene/AS_BaseLevelElement.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <QCoreApplication>

#include <cmath>
#include <memory>

namespace {

// Gives null in three cases: no set or no current scene, no level with this id, or a level that is
// not an AS_BaseLevelElement, which the dynamic_cast filters out. Callers need only the one null
// test.
AS_BaseLevelElement* ElementInCurrentScene(CAnimationSetObj* set, DopeSheetLevelId level)
{
    CDopeSheetObj* scene = set ? set->GetCurrentDopeSheet() : nullptr;
    return scene ? dynamic_cast<AS_BaseLevelElement*>(scene->GetLevelPtr(level)) : nullptr;
}

// Dereferences set and its current scene without a test, so call it only with an element that
// ElementInCurrentScene has just found; that proves both exist.
void ElementNotify(CAnimationSetObj* set, AS_BaseLevelElement* element, AS_DopeSheetUpdateData::enNotifKind kind)
{
    CDopeSheetObj* scene = set->GetCurrentDopeSheet();
    AS_DopeSheetUpdateData data;
    data.scene = scene;
    data.sceneId = scene->GetId();
    data.level = element;
    data.subject = AS_DopeSheetUpdateData::eSceneElementSubject;
    data.kind = kind;
    set->GetDopeSheetNotifProxy()->UpdateAllObserver(nullptr, data);
}

// The magnitude of value with the sign of scale (plus for zero).
double WithSignOf(double value, double scale)
{
    // The sign of value is dropped by fabs. For value 1.5 and scale -0.8 the result is -1.5; for
    // value -1.5 and scale 2 it is 1.5.
    return std::fabs(value) * (scale < 0.0 ? -1.0 : 1.0);
}

// The command record holds doubles while the points are built from floats, so the narrowing is
// written out here once for all whole-point kinds.
C3DPoint FloatPoint(double x, double y, double z)
{
    return C3DPoint(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

// The English text is the lookup key in the "QObject" translation context. Changing either the
// text or the context loses the existing translations.
UT_String ElementLabel(const char* text)
{
    return UT_String(QCoreApplication::translate("QObject", text));
}

} // namespace

DC_UpdateElementCommand::DC_UpdateElementCommand(CAnimationSetObj* set, DopeSheetLevelId level,
                                                 enElementDataType kind, stElementData_t data,
                                                 const AS_DopeSheetId& scene)
    : DC_UpdateElementCommand(set, level, kind, data, GUT_CommandContext(scene))
{}

DC_UpdateElementCommand::DC_UpdateElementCommand(CAnimationSetObj* set, DopeSheetLevelId level,
                                                 enElementDataType kind, stElementData_t data,
                                                 const GUT_CommandContext& context)
    : m_kind(kind)
    , m_levelId(level)
    , m_animationSet(set)
    , m_context(context)
{
    // The record's name is a pointer to a string of the caller's, so the text is copied into
    // m_name; the command may live on the undo stack long after that string is gone. A null
    // pointer leaves m_name empty.
    if (kind == eName) {
        if (data.name)
            m_name = *data.name;
    } else {
        m_data = data;
    }
    // Cleared for the other kinds too, so no command keeps a pointer it does not own and
    // GetData().name is always null.
    m_data.name = nullptr;
}

// Looked up afresh at each call rather than kept as a pointer, since the level may be removed
// between execution, undo and redo.
AS_BaseLevelElement* DC_UpdateElementCommand::Element() const
{
    return ElementInCurrentScene(m_animationSet, m_levelId);
}

// Has to run before an undo or redo, because Element() and ValidName() both work on whatever scene
// is current.
void DC_UpdateElementCommand::RestoreContext()
{
    m_context.Restore();
}

UT_String DC_UpdateElementCommand::GetLabel() const
{
    return LabelOf(m_kind);
}

// The switch has no default, so a value outside the enumeration falls through to the empty label
// at the end.
UT_String DC_UpdateElementCommand::LabelOf(enElementDataType kind)
{
    switch (kind) {
    case eOffset: return ElementLabel("Move Drawing");
    case eRotation: return ElementLabel("Rotate");
    case eRotationPivotY:
    case eRotationPivotX:
    case eRotationPivotZ:
    case eRotationPivot: return ElementLabel("Move Rotation Pivot");
    case eScalingPivotY:
    case eScalingPivotX:
    case eScalingPivotZ:
    case eScalingPivot: return ElementLabel("Move Scaling Pivot");
    case ePegGhost: return ElementLabel("Move Peg Ghost");
    case eFlipVertical: return ElementLabel("Flip Vertical");
    case eFlipHorizontal: return ElementLabel("Flip Horizontal");
    case eScaleNS:
    case eScaleEW: return ElementLabel("Scale");
    case eElementType: return ElementLabel("Change Element Type");
    case eProportionalScaling: return ElementLabel("Keep Proportions");
    // A rename has no label of its own here; the empty string is the same answer an unknown kind
    // gets.
    case eName: return UT_String();
    case eSkew: return ElementLabel("Shear Peg");
    case eDeformable: return ElementLabel("Change Deformable Attribute");
    }
    return UT_String();
}

bool DC_UpdateElementCommand::ValidName(const UT_String& name) const
{
    return DC_LevelNames::FreeInCurrentScene(m_animationSet, name);
}

// Keeps kind, level and context, so label and scene restoring still work, but with an empty record
// and m_inert set. The caller owns the result.
DC_UpdateElementCommand* DC_UpdateElementCommand::Inert() const
{
    auto* inert = new DC_UpdateElementCommand(m_animationSet, m_levelId, m_kind, stElementData_t{}, m_context);
    inert->m_inert = true;
    return inert;
}

// Reads the element as it stands now, so it describes the undo only if called before the change.
// Once the change is made, it would capture the new values instead.
DC_UpdateElementCommand* DC_UpdateElementCommand::GetReverseCommand() const
{
    stElementData_t r;
    UT_String name;
    AS_BaseLevelElement* e = Element();
    // An inert command yields another inert one even if the element has since come back, so an
    // undo and redo pair that began as nothing stays nothing.
    if (!e || m_inert)
        return Inert();
    auto point = [&r](const C3DPoint& p) {
        r.x = p.x;
        r.y = p.y;
        r.z = p.z;
    };
    switch (m_kind) {
    case eOffset:
        r.x = e->GetOffsetEW();
        r.y = e->GetOffsetNS();
        r.z = e->GetOffsetFB();
        break;
    case eRotation: r.value = e->GetPegStaticRotation(); break;
    case eRotationPivotY: r.value = e->GetRotationPivot().y; break;
    case eRotationPivotX: r.value = e->GetRotationPivot().x; break;
    case eRotationPivotZ: r.value = e->GetRotationPivot().z; break;
    case eRotationPivot: point(e->GetRotationPivot()); break;
    case eScalingPivotY: r.value = e->GetScalePivot().y; break;
    case eScalingPivotX: r.value = e->GetScalePivot().x; break;
    case eScalingPivotZ: r.value = e->GetScalePivot().z; break;
    case eScalingPivot: point(e->GetScalePivot()); break;
    case ePegGhost: point(e->GetSparePoint()); break;
    case eFlipVertical:
    // A flip negates a scale and is its own reverse: 1.5 becomes -1.5 and then 1.5 again. The
    // record can stay empty.
    case eFlipHorizontal: break;
    case eScaleNS: r.value = e->GetPegStaticScaleNS(); break;
    case eScaleEW: r.value = e->GetPegStaticScaleEW(); break;
    case eElementType: r.elementType = static_cast<int>(e->GetElementType()); break;
    case eProportionalScaling:
        r.flag = e->GetProportionalScaling();
        // This value is only carried in the record. The reverse has m_restoreOther set below, so
        // its Execute takes scale EW from m_otherScale.
        r.value = r.flag ? 1.0 : e->GetPegStaticScaleEW();
        break;
    case eName:
        name = e->GetLevelName();
        // Points at a local string, which is enough because the constructor below copies the text
        // before this method returns.
        r.name = &name;
        break;
    case eSkew: r.value = e->GetPegStaticSkewing(); break;
    case eDeformable: r.flag = e->IsDeformable(); break;
    }
    auto* reverse = new DC_UpdateElementCommand(m_animationSet, m_levelId, m_kind, r, m_context);
    // With proportions on, a scale moves the other scale too; putting back
    // only this one would leave the other derived from it.
    if ((m_kind == eScaleNS || m_kind == eScaleEW) && e->GetProportionalScaling()) {
        // With scales NS 3 and EW 2, setting NS to 5 makes EW 5 as well. The reverse holds 3 as
        // its value and 2 as m_otherScale; deriving EW from NS would give 3.
        reverse->m_restoreOther = true;
        reverse->m_otherScale = m_kind == eScaleNS ? e->GetPegStaticScaleEW() : e->GetPegStaticScaleNS();
    }
    // Turning proportions on derives scale EW; turning them back puts it back as it was.
    if (m_kind == eProportionalScaling) {
        // Set whichever way the flag is turned, so a redo made from the reverse also gets the
        // exact scale EW back.
        reverse->m_restoreOther = true;
        reverse->m_otherScale = e->GetPegStaticScaleEW();
    }
    return reverse;
}

// Null means refused and nothing changed; otherwise the caller owns the returned reverse. The
// refusals come first, then the reverse is captured, then the property is set, and observers are
// told last so that they read the new value.
UT_Command* DC_UpdateElementCommand::Execute()
{
    // The kind is an int-based enumeration and can hold a value outside its list. Such a kind
    // stops here, before either switch.
    if (m_kind < eOffset || m_kind > eDeformable)
        return nullptr;
    if (m_inert)
        return Inert();
    AS_BaseLevelElement* e = Element();
    if (!e) {
        // The element has gone: nothing changes, and the reverse changes nothing either.
        return GetReverseCommand();
    }
    // The element's own name counts as taken, so changing "Walk" to "walk" is refused. The undo of
    // a rename passes the same test and returns null if the old name has been taken meanwhile.
    if (m_kind == eName && !ValidName(m_name))
        return nullptr;
    // Must stand before the switch, since it reads the values the switch overwrites.
    std::unique_ptr<DC_UpdateElementCommand> reverse(GetReverseCommand());
    const stElementData_t& d = m_data;
    auto pointComponent = [&](const C3DPoint& current, int component) {
        // Starts from the current point so the other two coordinates survive: with pivot (1, 2,
        // 3), component 1 and value 7, the result is (1, 7, 3).
        C3DPoint p = current;
        (component == 0 ? p.x : component == 1 ? p.y : p.z) = static_cast<float>(d.value);
        return p;
    };
    switch (m_kind) {
    case eOffset:
        e->SetElementOffsetEW(d.x);
        e->SetElementOffsetNS(d.y);
        e->SetElementOffsetFB(d.z);
        break;
    case eRotation: e->SetElementRotationAngle(d.value); break;
    case eRotationPivotY: e->SetRotationPivot(pointComponent(e->GetRotationPivot(), 1)); break;
    case eRotationPivotX: e->SetRotationPivot(pointComponent(e->GetRotationPivot(), 0)); break;
    case eRotationPivotZ: e->SetRotationPivot(pointComponent(e->GetRotationPivot(), 2)); break;
    case eRotationPivot: e->SetRotationPivot(FloatPoint(d.x, d.y, d.z)); break;
    case eScalingPivotY: e->SetScalePivot(pointComponent(e->GetScalePivot(), 1)); break;
    case eScalingPivotX: e->SetScalePivot(pointComponent(e->GetScalePivot(), 0)); break;
    case eScalingPivotZ: e->SetScalePivot(pointComponent(e->GetScalePivot(), 2)); break;
    case eScalingPivot: e->SetScalePivot(FloatPoint(d.x, d.y, d.z)); break;
    case ePegGhost: e->SetSparePoint(FloatPoint(d.x, d.y, d.z)); break;
    // Flips negate the present scale and read nothing from the record. The other scale is left
    // alone even with proportions on, as only the sign changes.
    case eFlipVertical: e->SetElementScaleNS(-e->GetPegStaticScaleNS()); break;
    case eFlipHorizontal: e->SetElementScaleEW(-e->GetPegStaticScaleEW()); break;
    case eScaleNS:
        e->SetElementScaleNS(d.value);
        // An undo puts back the stored scale instead of deriving it. Otherwise, with proportions
        // on, the other scale takes the new magnitude but keeps its own sign, so a mirrored
        // element stays mirrored: NS set to 3 turns EW -2 into -3.
        if (m_restoreOther)
            e->SetElementScaleEW(m_otherScale);
        else if (e->GetProportionalScaling())
            e->SetElementScaleEW(WithSignOf(d.value, e->GetPegStaticScaleEW()));
        break;
    case eScaleEW:
        e->SetElementScaleEW(d.value);
        if (m_restoreOther)
            e->SetElementScaleNS(m_otherScale);
        else if (e->GetProportionalScaling())
            e->SetElementScaleNS(WithSignOf(d.value, e->GetPegStaticScaleNS()));
        break;
    case eElementType: e->SetElementType(static_cast<AS_BaseLevelElement::enElementType_t>(d.elementType)); break;
    case eProportionalScaling:
        e->SetElementProportionalScaling(d.flag);
        // Turning proportions on gives EW the magnitude of NS: NS -2 and EW 1 lead to EW 2.
        // Turning them off takes the magnitude from the record's value instead: value 1.5 and EW
        // -2 lead to -1.5. A reverse does neither and writes back the stored scale.
        if (m_restoreOther)
            e->SetElementScaleEW(m_otherScale);
        else
            e->SetElementScaleEW(WithSignOf(d.flag ? e->GetPegStaticScaleNS() : d.value, e->GetPegStaticScaleEW()));
        break;
    case eName: e->SetLevelName(m_name); break;
    case eSkew: e->SetElementSkewAngle(d.value); break;
    case eDeformable: e->SetDeformable(d.flag); break;
    }
    ElementNotify(m_animationSet, e, AS_DopeSheetUpdateData::eElementChanged);
    return reverse.release();
}

DC_UpdateElementProportionalScaling::DC_UpdateElementProportionalScaling(CAnimationSetObj* set,
                                                                         DopeSheetLevelId level, double scaleEW,
                                                                         double scaleNS, const AS_DopeSheetId& scene)
    : m_scaleEW(scaleEW)
    , m_scaleNS(scaleNS)
    , m_levelId(level)
    , m_animationSet(set)
    , m_context(scene)
{}

void DC_UpdateElementProportionalScaling::RestoreContext()
{
    m_context.Restore();
}

UT_String DC_UpdateElementProportionalScaling::GetLabel() const
{
    return ElementLabel("Scale");
}

// Captures both present scales, so it too must be called before they change. Without an element
// the scales are 0, and m_inert keeps those zeros from ever being applied.
DC_UpdateElementProportionalScaling* DC_UpdateElementProportionalScaling::GetReverseCommand() const
{
    AS_BaseLevelElement* e = m_inert ? nullptr : ElementInCurrentScene(m_animationSet, m_levelId);
    auto* reverse = new DC_UpdateElementProportionalScaling(m_animationSet, m_levelId,
                                                            e ? e->GetPegStaticScaleEW() : 0.0,
                                                            e ? e->GetPegStaticScaleNS() : 0.0,
                                                            m_context.GetSceneId());
    reverse->m_inert = !e;
    return reverse;
}

UT_Command* DC_UpdateElementProportionalScaling::Execute()
{
    // Taken before the setters run. When no element is found this same command is already inert
    // and is returned as it is, so the result is never null.
    DC_UpdateElementProportionalScaling* reverse = GetReverseCommand();
    AS_BaseLevelElement* e = m_inert ? nullptr : ElementInCurrentScene(m_animationSet, m_levelId);
    if (!e)
        return reverse;
    // The two scales are written exactly as given; the proportional flag is neither consulted nor
    // changed.
    e->SetElementScaleEW(m_scaleEW);
    e->SetElementScaleNS(m_scaleNS);
    // Both scales at once are announced under kind 32, not the element kind.
    ElementNotify(m_animationSet, e, AS_DopeSheetUpdateData::eCameraChanged);
    return reverse;
}
