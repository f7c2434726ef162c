#include "Service/DragDrop/DD_DropMode.h"

DD_DropMode::DD_DropMode()
{
    m_functions.set(std::size_t(eCells - 1));
}

void DD_DropMode::SetDrop(int kind, bool on)
{
    if (kind >= 0 && kind < 3)
        m_dropKinds[kind] = on;
}

void DD_DropMode::SetTemplateSource(const UT_Id& templateId, const UT_Id& versionId)
{
    m_templateSource = 1;
    m_templateId = templateId;
    m_templateVersionId = versionId;
}

void DD_DropMode::SetFunction(Function f, bool on)
{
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
