/*
 * Sets up, queries, reverses and streams the options of a drop. The function flags are numbered
 * from 1 and stored one place lower; the group queries and the clearing go through GetFunction and
 * SetFunction, which hold the range check. The two stream operators must keep the same field
 * order, since the data carries no field names.
 */
#include "Service/Scene/DD_DropMode.h"

#include "Service/Persistence/CPersistentStore.h"

namespace {

constexpr int kFirstBoneFunction = 1;
constexpr int kLastBoneFunction = 4;
constexpr int kFirstPegFunction = 6;
constexpr int kLastPegFunction = 11;
constexpr int kTemplateIdsFromOptions = 1;

} // namespace

DD_DropMode::DD_DropMode()
{
    // This turns on 5 as well, which has no name in the enum; 12, 13, 15 and 16 stay off.
    for (int f = 1; f <= kLastPegFunction; ++f)
        SetFunction(f, true);
    SetFunction(eCells, true);
}

DD_DropMode DD_DropMode::GetClipBoardDefault()
{
    DD_DropMode mode;
    mode.SetDropKind(0, true);
    mode.SetWriteMode(eOverwrite);
    return mode;
}

void DD_DropMode::SetTemplateSource(const UT_Id& templateId, const UT_Id& versionId)
{
    m_templateId = templateId;
    m_templateVersionId = versionId;
    // Storing the ids also switches the source kind from its default 0 to 1, so the two cannot get
    // out of step here.
    m_values[2] = kTemplateIdsFromOptions;
}

bool DD_DropMode::GetFunction(int number) const
{
    return number >= 1 && number <= 16 && m_functions[std::size_t(number - 1)];
}

void DD_DropMode::SetFunction(int number, bool on)
{
    if (number >= 1 && number <= 16)
        m_functions[std::size_t(number - 1)] = on;
}

bool DD_DropMode::IsAnyPegFunction() const
{
    // Velocity and pivot count here though IsAllPegFunctions passes over them: with only flag 9
    // on, this returns true.
    for (int f = kFirstPegFunction; f <= kLastPegFunction; ++f)
        if (GetFunction(f))
            return true;
    return false;
}

// Velocity and pivot follow the path, rotation and scale; they are not asked.
bool DD_DropMode::IsAllPegFunctions() const
{
    return GetFunction(ePegRotation) && GetFunction(ePegScale) && GetFunction(ePegSkew) && GetFunction(ePegMotionPath);
}

bool DD_DropMode::IsAnyBoneFunction() const
{
    for (int f = kFirstBoneFunction; f <= kLastBoneFunction; ++f)
        if (GetFunction(f))
            return true;
    return false;
}

bool DD_DropMode::IsAllBoneFunctions() const
{
    for (int f = kFirstBoneFunction; f <= kLastBoneFunction; ++f)
        if (!GetFunction(f))
            return false;
    return true;
}

void DD_DropMode::ClearPegAndBoneFunctions()
{
    for (int f = kFirstBoneFunction; f <= kLastBoneFunction; ++f)
        SetFunction(f, false);
    for (int f = kFirstPegFunction; f <= kLastPegFunction; ++f)
        SetFunction(f, false);
}

// The defaults, insert with delete kind 1, become overwrite with delete kind 0, and a second
// reversal restores them. Values outside the table turn into delete kind 0 or insert. out must be
// a different object, because the second switch still reads the delete kind of this one after the
// first has written to out.
void DD_DropMode::Reverse(DD_DropMode& out) const
{
    out = *this;
    switch (m_writeMode) {
    case eOverwrite:
        out.m_values[0] = 1;
        break;
    case eDrawingsOnly:
        out.m_values[0] = 2;
        break;
    case eMerge:
        out.m_values[0] = 3;
        break;
    default:
        out.m_values[0] = 0;
        break;
    }
    switch (m_values[0]) {
    case 1:
        out.m_writeMode = eOverwrite;
        break;
    case 2:
        out.m_writeMode = eDrawingsOnly;
        break;
    case 3:
        out.m_writeMode = eMerge;
        break;
    default:
        out.m_writeMode = eInsert;
        break;
    }
}

CPersistentStore& operator<<(CPersistentStore& store, const DD_DropMode& mode)
{
    for (bool kind : mode.m_dropKinds)
        store << kind;
    store << mode.m_writeMode;
    for (int value : mode.m_values)
        store << value;
    store << mode.m_templateId << mode.m_templateVersionId;
    for (bool flag : mode.m_functions)
        store << flag;
    return store;
}

CPersistentStore& operator>>(CPersistentStore& store, DD_DropMode& mode)
{
    // Reading goes into a temporary, so mode changes only once all fields are in. The three flags
    // that are not stored are carried over from the target.
    DD_DropMode read;
    for (bool& kind : read.m_dropKinds)
        store >> kind;
    store >> read.m_writeMode;
    for (int& value : read.m_values)
        store >> value;
    store >> read.m_templateId >> read.m_templateVersionId;
    for (bool& flag : read.m_functions)
        store >> flag;
    read.m_pegToVec = mode.m_pegToVec;
    read.m_wholeRange = mode.m_wholeRange;
    read.m_sequenceOffset = mode.m_sequenceOffset;
    mode = read;
    return store;
}
