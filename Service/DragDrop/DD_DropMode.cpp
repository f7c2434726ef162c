/*
 * Holds the options of a drop, derives the options for undoing or capturing one, and stores them
 * as a fixed sequence of fields. Function flags have two numberings: the enum value picks the bit,
 * while FunctionAt maps a position in the stored record to an enum value. Loops over positions,
 * here and where drags are read back, depend on that table's order. The setters for drop kinds and
 * functions ignore values out of range.
 */
#include "Service/DragDrop/DD_DropMode.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

DD_DropMode::DD_DropMode()
{
    // Positions 1 to 11 are the bone, reserved and peg flags. Flag values start at 1 and bits at
    // 0, so eCells, 14, is bit 13.
    for (int position = 1; position <= 11; ++position)
        m_functions.set(std::size_t(FunctionAt(position) - 1));
    m_functions.set(std::size_t(eCells - 1));
}

DD_DropMode::DD_DropMode(WriteMode mode)
    : DD_DropMode()
{
    m_writeMode = mode;
}

DD_DropMode DD_DropMode::DrawingTimingOnly()
{
    // Clears the same eleven positions the constructor sets, which leaves eCells as the only flag
    // on.
    DD_DropMode mode;
    for (int position = 1; position <= 11; ++position)
        mode.SetFunction(FunctionAt(position), false);
    return mode;
}

void DD_DropMode::SetDrop(int kind, bool on)
{
    if (kind >= 0 && kind < 3)
        m_dropKinds[kind] = on;
}

void DD_DropMode::SetTemplateSource(const UT_Id& templateId, const UT_Id& versionId)
{
    // Source 1 goes with explicit ids; the overload taking an int leaves the ids untouched.
    m_templateSource = 1;
    m_templateId = templateId;
    m_templateVersionId = versionId;
}

void DD_DropMode::SetFunction(Function f, bool on)
{
    // Also absorbs the Function(0) that FunctionAt gives for a position outside 1 to 16.
    if (f >= 1 && f <= 16)
        m_functions.set(std::size_t(f - 1), on);
}

bool DD_DropMode::IsAnyPegFunction() const
{
    for (Function f : {ePegRotation, ePegScale, ePegSkew, ePegVelocity, ePegMotionPath, ePegPivot})
        if (IsFunction(f))
            return true;
    return false;
}

bool DD_DropMode::IsAllPegFunctions() const
{
    // Velocity and pivot are not asked for, so a mode with just those two off still counts as all,
    // although SetAllPegFunctions switches all six.
    return IsFunction(ePegRotation) && IsFunction(ePegScale) && IsFunction(ePegSkew) && IsFunction(ePegMotionPath);
}

bool DD_DropMode::IsAnyBoneFunction() const
{
    return IsFunction(eBoneRotation) || IsFunction(eBoneLength) || IsFunction(eBonePositionX)
           || IsFunction(eBonePositionY);
}

bool DD_DropMode::IsAllBoneFunctions() const
{
    return IsFunction(eBoneRotation) && IsFunction(eBoneLength) && IsFunction(eBonePositionX)
           && IsFunction(eBonePositionY);
}

void DD_DropMode::SetAllPegFunctions(bool on)
{
    for (Function f : {ePegRotation, ePegScale, ePegSkew, ePegVelocity, ePegMotionPath, ePegPivot})
        SetFunction(f, on);
}

void DD_DropMode::SetAllBoneFunctions(bool on)
{
    for (Function f : {eBoneRotation, eBoneLength, eBonePositionX, eBonePositionY})
        SetFunction(f, on);
}

DD_DropMode DD_DropMode::GetClipBoardDefault()
{
    // Cells travel with the keys of their pegs and bones.
    DD_DropMode mode;
    mode.SetWriteMode(eOverwrite);
    mode.SetDrop(eCopy, true);
    return mode;
}

DD_DropMode DD_DropMode::GetSPDefault()
{
    DD_DropMode mode;
    mode.SetWriteMode(eOverwrite);
    const bool on = UT_CoreConfig::GetBool(UT_ConfigCore::eScenePlanningDropDefaults, true);
    mode.SetFunction(FunctionAt(13), on);
    mode.SetFunction(FunctionAt(15), on);
    return mode;
}

// Position 6, for example, gives ePegVelocity, whose value is 4; from 12 on, position and value
// agree. Reordering the table changes the stored record and what each range of positions covers.
DD_DropMode::Function DD_DropMode::FunctionAt(int position)
{
    static constexpr Function kStoredOrder[16] = {
        eBoneRotation, eBoneLength,    eBonePositionX,     eBonePositionY,  eReservedFunction, ePegVelocity,
        ePegMotionPath, ePegScale,     ePegRotation,       ePegSkew,        ePegPivot,         eCreateKeyframe,
        eExposureExtension, eCells,    eExposureRemainder, eAutoColorUpdate};
    return position >= 1 && position <= 16 ? kStoredOrder[position - 1] : Function(0);
}

// Write mode 3 with delete kind 1 becomes write mode 2 with delete kind 2, and reversing again
// restores the first pair. Pass a different object as out: the second switch reads this delete
// kind after out's has been written.
void DD_DropMode::Reverse(DD_DropMode& out) const
{
    out = *this;
    switch (m_writeMode) {
    case eOverwrite: out.m_deleteKind = 1; break;
    case eDrawingsOnly: out.m_deleteKind = 2; break;
    case eMergeDrawings: out.m_deleteKind = 3; break;
    default: out.m_deleteKind = 0; break;
    }
    switch (m_deleteKind) {
    case 1: out.m_writeMode = eOverwrite; break;
    case 2: out.m_writeMode = eDrawingsOnly; break;
    case 3: out.m_writeMode = eMergeDrawings; break;
    default: out.m_writeMode = eInsert; break;
    }
}

void DD_DropMode::ReflectWrite(DD_DropMode& out) const
{
    out = *this;
    switch (m_writeMode) {
    case eInsert:
        // An insert is captured as an overwrite only when both exposure flags are on; the default
        // flags have both off and give eDrawingsOnly.
        out.m_writeMode =
            IsFunction(eExposureExtension) && IsFunction(eExposureRemainder) ? eOverwrite : eDrawingsOnly;
        out.m_deleteKind = 0;
        break;
    case eOverwrite: out.m_writeMode = eOverwrite; out.m_deleteKind = 1; break;
    case eDrawingsOnly: out.m_writeMode = eInsert; out.m_deleteKind = 2; break;
    case eMergeDrawings: out.m_writeMode = eMergeDrawings; out.m_deleteKind = 3; break;
    // An unknown write mode leaves out a plain copy, delete kind included.
    default: break;
    }
}

// The reader takes the fields in exactly this order. Whole range and sequence offset are not
// written, nor are the two peg and vector flags.
CPersistentStore& operator<<(CPersistentStore& store, const DD_DropMode& mode)
{
    store << mode.IsDrop(0) << mode.IsDrop(1) << mode.IsDrop(2);
    store << mode.GetWriteMode() << mode.GetDeleteKind() << mode.GetNameConflictMode() << mode.GetTemplateSource();
    store << mode.GetTemplateId() << mode.GetTemplateVersionId();
    for (int position = 1; position <= 16; ++position)
        store << mode.IsFunction(DD_DropMode::FunctionAt(position));
    return store;
}

CPersistentStore& operator>>(CPersistentStore& store, DD_DropMode& mode)
{
    // Read whole before anything changes: a record cut short leaves the mode.
    bool kinds[3] = {};
    int values[4] = {};
    UT_Id templateId{0};
    UT_Id versionId{0};
    // Indexed by stored position less one, not by flag value.
    bool functions[16] = {};
    store >> kinds[0] >> kinds[1] >> kinds[2];
    store >> values[0] >> values[1] >> values[2] >> values[3];
    store >> templateId >> versionId;
    for (bool& on : functions)
        store >> on;
    for (int k = 0; k < 3; ++k)
        mode.SetDrop(k, kinds[k]);
    // The numbers are taken over unchecked; GetDragObjectFromStore tests them with IsValidMode
    // before using them.
    mode.SetWriteMode(values[0]);
    mode.SetDeleteKind(values[1]);
    mode.SetNameConflictMode(values[2]);
    // Source and ids are set separately, since the overload taking ids would force the source to
    // 1.
    mode.SetTemplateSource(values[3]);
    mode.SetTemplateIds(templateId, versionId);
    for (int position = 1; position <= 16; ++position)
        mode.SetFunction(DD_DropMode::FunctionAt(position), functions[position - 1]);
    return store;
}
