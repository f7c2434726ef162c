#pragma once

// The camera commands: DC_UpdateCameraCommand changes one property group of
// a camera level (position, name, size, field of view, timing, or all at
// once for a reset); DC_SetCurrentCameraCommand chooses a scene's current
// camera. Both label themselves (GetLabel) and make their scene current
// before undo and redo.

#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Persistence/GUT_CommandContext.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"
#include "Service/UtilitiesSrv/UT_Command.h"
#include "Service/UtilitiesSrv/UT_String.h"

class AS_CameraLevelObj;
class CAnimationSetObj;
class CFunctionBase;

class DC_UpdateCameraCommand : public UT_Command
{
public:
    enum enCameraDataType : int {
        eMove = 0,
        eRename = 1,
        eHeight = 2,
        eWidth = 3,
        eFieldOfView = 4,
        eFirstFrame = 5,
        eStretchRange = 6,
        eCopyRange = 7,
        eFirstFrameAndStretchRange = 8,
        eFirstFrameAndCopyRange = 9,
        eReset = 10,
    };

    // The arguments; which field carries what follows the type. The
    // function is copied into the camera, never taken over: the command
    // holding the record owns it.
    struct stCAMERA_DATA_t
    {
        double m_value1 = 0.0; // east-west
        double m_value2 = 0.0; // north-south
        double m_value3 = 0.0; // front-back
        double m_value4 = 0.0; // height, width or static field of view
        int m_intA = 0;        // first frame (5), range (6 to 9)
        int m_intB = 0;        // first frame (8, 9)
        bool m_flag1 = false;  // constant field of view; ChangeDuration's first flag
        bool m_flag2 = false;  // ChangeDuration's second flag
        UT_String* m_name = nullptr;
        CFunctionBase* m_function = nullptr;
    };

    DC_UpdateCameraCommand(CAnimationSetObj* set, DopeSheetLevelId camera, enCameraDataType type,
                           stCAMERA_DATA_t data, const AS_DopeSheetId& scene);
    ~DC_UpdateCameraCommand() override;
    DC_UpdateCameraCommand(const DC_UpdateCameraCommand&) = delete;
    DC_UpdateCameraCommand& operator=(const DC_UpdateCameraCommand&) = delete;

    // Null for a name any level of the scene bears, in any case, and for an
    // unknown type.
    UT_Command* Execute() override;
    void RestoreContext() override;
    UT_String GetLabel() const;

    // No level of the current scene is named like the text, in any case.
    bool ValidName(const UT_String& name) const;

    enCameraDataType GetType() const { return m_type; }
    const stCAMERA_DATA_t& GetData() const { return m_data; }

private:
    DC_UpdateCameraCommand* GetReverseCommand(AS_CameraLevelObj& camera) const;

    bool m_executed = false;
    stCAMERA_DATA_t m_data;
    enCameraDataType m_type;
    CAnimationSetObj* m_animationSet; // not owned
    UT_String m_name;
    DopeSheetLevelId m_levelId;
    GUT_CommandContext m_context;
};

class DC_SetCurrentCameraCommand : public UT_Command
{
public:
    DC_SetCurrentCameraCommand(CAnimationSetObj* set, const AS_DopeSheetId& scene, DopeSheetLevelId previous,
                               DopeSheetLevelId current);

    // Always gives its reverse, the two cameras exchanged.
    UT_Command* Execute() override;
    int GetSize() override { return 32; }
    void RestoreContext() override;
    UT_String GetLabel() const;

private:
    CAnimationSetObj* m_animationSet; // not owned
    AS_DopeSheetId m_sceneId;
    DopeSheetLevelId m_previous;
    DopeSheetLevelId m_current;
    GUT_CommandContext m_context;
};
