#pragma once

// The program's mouse cursors. Tools and views name a cursor by value and
// ask the process-wide manager to put it on a widget; each picture of
// "cursors/macos/" is read once, on first use, and kept for the run.

#include "Service/UtilitiesSrv/UT_String.h"

#include <map>
#include <memory>

class PL_Window;
class QCursor;
class QWidget;

// The wait cursor a long operation holds; on this platform the program
// shows none of its own, so every operation does nothing.
class GUT_WaitCursorInterface
{
public:
    virtual ~GUT_WaitCursorInterface() = default;
    virtual void Disable() = 0;
    virtual void Enable() = 0;
};

class GUT_WaitCursor : public GUT_WaitCursorInterface
{
public:
    ~GUT_WaitCursor() override = default;
    void Disable() override {}
    void Enable() override {}
};

class RM_CursorManagerInterface
{
public:
    // 0 is no cursor; 10 and values above 68 have no definition.
    enum Cursor
    {
        eNoCursor = 0,
        eArrow = 1,
        eSelect = 2,
        eDrag = 3,
        eForbid = 4,
        eRotateC = 5,
        eSizeFDiag = 6,
        eSizeHor = 7,
        eSizeBDiag = 8,
        eSizeVer = 9,
        eHandClose = 11,
        eHandOpen = 12,
        eRectangle = 13,
        eLine = 14,
        eCross = 15,
        eEllipse = 16,
        eCutter = 17,
        eStroke = 18,
        ePolyDrag = 19,
        ePolyEnd = 20,
        ePolySnap = 21,
        ePolyDel = 22,
        ePolyAdd = 23,
        ePoly = 24,
        ePickColor = 25,
        ePaintUnpainted = 26,
        ePerspective = 27,
        ePerspectiveReset = 28,
        ePerspectiveAction = 29,
        ePerspectiveOn = 30,
        ePaintCurrent = 31,
        eAutoPaint = 32,
        eAutoUnpaint = 33,
        eUnpaint = 34,
        eContour = 35,
        eContourAction = 36,
        eContourReset = 37,
        eHandleClose = 38,
        eContourBreak = 39,
        eHandleOpen = 40,
        eContourPlus = 41,
        eContourOn = 42,
        eZoomOut = 43,
        eZoomIn = 44,
        eRotate = 45,
        eEraser = 46,
        eInk = 47,
        eSelectLasso = 48,
        eAddKeyPoint = 49,
        eAddControlPoint = 50,
        eResize0 = 51,
        eResize15 = 52,
        eResize30 = 53,
        eResize45 = 54,
        eResize60 = 55,
        eResize75 = 56,
        eResize90 = 57,
        eResizeM15 = 58,
        eResizeM30 = 59,
        eResizeM45 = 60,
        eResizeM60 = 61,
        eResizeM75 = 62,
        eTimelineLeftRight = 63,
        eFunctionAddControlPoint = 64,
        eFunctionDeleteControlPoint = 65,
        eTextAdd = 66,
        eTextEdit = 67,
        ePointingHand = 68
    };

    virtual ~RM_CursorManagerInterface() = default;
    virtual void ChangeCursor(Cursor cursor, const PL_Window& window) = 0;
    virtual void ChangeCursor(Cursor cursor, QWidget* widget) = 0;
    virtual std::unique_ptr<GUT_WaitCursorInterface> SetWaitCursor() = 0;

    // The directional resize cursor (51 to 62) closest to an angle in degrees.
    static Cursor GetClosestDirectionnalCursor(double angle);

    // The program's one manager; it lives until the program ends.
    static RM_CursorManagerInterface* m_instance;
};

class RM_CursorManager : public RM_CursorManagerInterface
{
public:
    RM_CursorManager() = default;
    ~RM_CursorManager() override;
    RM_CursorManager(const RM_CursorManager&) = delete;
    RM_CursorManager& operator=(const RM_CursorManager&) = delete;

    void ChangeCursor(Cursor cursor, const PL_Window& window) override;
    void ChangeCursor(Cursor cursor, QWidget* widget) override;
    std::unique_ptr<GUT_WaitCursorInterface> SetWaitCursor() override;

    struct CursorDef
    {
        const char* fileName = nullptr;
        int hotX = -1;
        int hotY = -1;
        QCursor* cursor = nullptr; // owned; a picture's is made on first use
    };

    // The loaded cursor of a value, or null when it has none yet (for tests
    // and callers that want to know what a widget would show).
    const QCursor* LoadedCursor(Cursor cursor) const;

private:
    void BuildCursorMap();
    static void BuildCursorFromDef(CursorDef& def);
    void Clear();

    bool m_built = false;
    std::map<Cursor, CursorDef> m_cursors;
};
