#pragma once

// The element commands: DC_UpdateElementCommand changes one placement
// property of an element level (offsets, rotation, skew, scales, pivots,
// peg ghost, element type, name, deformable flag), chosen by a data kind;
// DC_UpdateElementProportionalScaling sets both scale factors at once.
// Each returns a command of its own class that puts the old value back,
// labels itself (GetLabel) and makes its scene current before undo and
// redo.

#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Persistence/GUT_CommandContext.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"
#include "Service/UtilitiesSrv/UT_Command.h"
#include "Service/UtilitiesSrv/UT_String.h"

class AS_BaseLevelElement;
class CAnimationSetObj;

class DC_UpdateElementCommand : public UT_Command
{
public:
    enum enElementDataType : int {
        eOffset = 0,
        eRotation = 1,
        eRotationPivotY = 2,
        eRotationPivotX = 3,
        eRotationPivotZ = 4,
        eRotationPivot = 5,
        eScalingPivotY = 6,
        eScalingPivotX = 7,
        eScalingPivotZ = 8,
        eScalingPivot = 9,
        ePegGhost = 10,
        eFlipVertical = 11,
        eFlipHorizontal = 12,
        eScaleNS = 13,
        eScaleEW = 14,
        eElementType = 15,
        eProportionalScaling = 16,
        eName = 17,
        eSkew = 18,
        eDeformable = 19,
    };

    struct stElementData_t
    {
        double x = 0.0; // offset east-west, or x
        double y = 0.0; // offset north-south, or y
        double z = 0.0; // offset front-back, or z
        double value = 0.0;
        int integer = 0; // carried, never read
        bool flag = false; // proportional scaling (16) or deformable (19)
        int elementType = 0; // an AS_BaseLevelElement::enElementType_t (15)
        const UT_String* name = nullptr; // the new name (17); copied
    };

    // For kind 17 only the name is kept; for the others the record.
    DC_UpdateElementCommand(CAnimationSetObj* set, DopeSheetLevelId level, enElementDataType kind,
                            stElementData_t data, const AS_DopeSheetId& scene);
    DC_UpdateElementCommand(CAnimationSetObj* set, DopeSheetLevelId level, enElementDataType kind,
                            stElementData_t data, const GUT_CommandContext& context);

    // Null for a name any level of the current scene bears, in any case,
    // and for a kind above 19. When the element is not in the current
    // scene nothing changes and the reverse changes nothing either.
    UT_Command* Execute() override;
    // The command that puts back what this one's kind changes.
    DC_UpdateElementCommand* GetReverseCommand() const;
    UT_String GetLabel() const;
    static UT_String LabelOf(enElementDataType kind);
    // No level of the current scene, the element included, is named like
    // the text in any case.
    bool ValidName(const UT_String& name) const;
    void RestoreContext() override;
    int GetSize() override { return 500; }

    enElementDataType GetKind() const { return m_kind; }
    const stElementData_t& GetData() const { return m_data; }

private:
    AS_BaseLevelElement* Element() const;
    // A command of the same kind that changes nothing.
    DC_UpdateElementCommand* Inert() const;

    enElementDataType m_kind;
    stElementData_t m_data;
    DopeSheetLevelId m_levelId = AS_NoLevelId;
    CAnimationSetObj* m_animationSet; // not owned
    UT_String m_name;
    GUT_CommandContext m_context;
    bool m_inert = false; // a reverse of a command that found no element
    // A reverse of a proportional scale puts the other scale back as it was.
    bool m_restoreOther = false;
    double m_otherScale = 0.0;
};

class DC_UpdateElementProportionalScaling : public UT_Command
{
public:
    DC_UpdateElementProportionalScaling(CAnimationSetObj* set, DopeSheetLevelId level, double scaleEW,
                                        double scaleNS, const AS_DopeSheetId& scene);

    // Always gives a reverse; it changes nothing when the element was not
    // in the current scene.
    UT_Command* Execute() override;
    DC_UpdateElementProportionalScaling* GetReverseCommand() const;
    UT_String GetLabel() const;
    void RestoreContext() override;
    int GetSize() override { return 500; }

    double GetScaleEW() const { return m_scaleEW; }
    double GetScaleNS() const { return m_scaleNS; }

private:
    double m_scaleEW;
    double m_scaleNS;
    DopeSheetLevelId m_levelId = AS_NoLevelId;
    CAnimationSetObj* m_animationSet; // not owned
    GUT_CommandContext m_context;
    bool m_inert = false;
};
