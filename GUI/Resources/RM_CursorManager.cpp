/*
 * Puts a mouse cursor, named by value, on a widget, from a map that is filled out of two constant
 * tables on the first request. Standard shapes get their QCursor when the map is filled; pictures
 * get just a file name and hot spot, and BuildCursorFromDef reads the file when that cursor is
 * first asked for. The map owns the QCursor objects and Clear releases them. For the process-wide
 * manager that must happen while the application object is still being destroyed, so
 * BuildCursorMap registers a Qt post routine for it.
 */
#include "GUI/Resources/RM_CursorManager.h"

#include "GUI/Resources/RM_GuiResource.h"
#include "Service/UtilitiesSrv/PL_Window.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWidget>

#include <cmath>

namespace {

struct PictureCursor
{
    RM_CursorManagerInterface::Cursor value;
    // File name below "cursors/macos/", the folder RM_LoadCursor puts in front. The hot spot that
    // follows is in pixels from the picture's top left corner.
    const char* file;
    int hotX;
    int hotY;
};

using C = RM_CursorManagerInterface;

// A value may stand in one row of one table only. BuildCursorMap stores the pictures after the
// shapes by plain assignment, so a picture row repeating a shape's value would overwrite that
// entry and lose its QCursor.
constexpr PictureCursor kPictures[] = {
    {C::eSelect, "select.png", 1, 1},
    {C::eDrag, "drag.png", 7, 7},
    {C::eForbid, "forbid.png", 1, 1},
    {C::eRotateC, "rotate_c.png", 4, 7},
    {C::eHandClose, "handclose.png", 7, 6},
    {C::eHandOpen, "handopen.png", 8, 8},
    {C::eRectangle, "rectangl.png", 6, 7},
    {C::eLine, "line.png", 7, 7},
    {C::eEllipse, "ellipse.png", 6, 6},
    {C::eCutter, "cutter.png", 1, 11},
    {C::eStroke, "stroke.png", 8, 7},
    {C::ePolyDrag, "poly_drag.png", 1, 1},
    {C::ePolyEnd, "poly_end.png", 4, 1},
    {C::ePolySnap, "poly_snap.png", 4, 1},
    {C::ePolyDel, "poly_del.png", 4, 1},
    {C::ePolyAdd, "poly_add.png", 4, 1},
    {C::ePoly, "poly.png", 4, 1},
    {C::ePickColor, "pick_col.png", 1, 14},
    {C::ePaintUnpainted, "paint_un.png", 3, 3},
    {C::ePerspective, "persp.png", 0, 0},
    {C::ePerspectiveReset, "pers_rst.png", 0, 0},
    {C::ePerspectiveAction, "pers_act.png", 2, 1},
    {C::ePerspectiveOn, "persp_on.png", 0, 0},
    {C::ePaintCurrent, "paint_cu.png", 12, 14},
    {C::eAutoPaint, "auto_paint.png", 11, 14},
    {C::eAutoUnpaint, "auto_unpaint.png", 12, 15},
    {C::eUnpaint, "unpaint.png", 12, 14},
    {C::eContour, "contour.png", 2, 1},
    {C::eContourAction, "contour_action.png", 2, 1},
    {C::eContourReset, "contour_reset.png", 2, 1},
    {C::eHandleClose, "handle_close.png", 2, 1},
    {C::eContourBreak, "contour_break.png", 2, 1},
    {C::eHandleOpen, "handle_open.png", 2, 1},
    {C::eContourPlus, "contour_plus.png", 2, 1},
    {C::eContourOn, "contour_on.png", 2, 1},
    {C::eZoomOut, "zoomout.png", 6, 6},
    {C::eZoomIn, "zoomin.png", 6, 6},
    {C::eRotate, "rotate.png", 7, 8},
    {C::eEraser, "eraser.png", 4, 14},
    {C::eInk, "ink_curs.png", 0, 0},
    {C::eSelectLasso, "select_lasso.png", 3, 14},
    {C::eAddKeyPoint, "AddKeyPoint.png", 8, 7},
    {C::eAddControlPoint, "add_control_point.png", 8, 7},
    {C::eResize0, "resize0.png", 8, 7},
    {C::eResize15, "resize15.png", 7, 7},
    {C::eResize30, "resize30.png", 8, 7},
    {C::eResize45, "resize45.png", 7, 7},
    {C::eResize60, "resize60.png", 8, 7},
    {C::eResize75, "resize75.png", 7, 7},
    {C::eResize90, "resize90.png", 7, 7},
    {C::eResizeM15, "resizem15.png", 8, 5},
    {C::eResizeM30, "resizem30.png", 8, 8},
    {C::eResizeM45, "resizem45.png", 7, 7},
    {C::eResizeM60, "resizem60.png", 8, 7},
    {C::eResizeM75, "resizem75.png", 7, 7},
    {C::eTimelineLeftRight, "tl_left_right.png", 9, 8},
    {C::eFunctionAddControlPoint, "fe_add_control_point.png", 0, 0},
    {C::eFunctionDeleteControlPoint, "fe_delete_control_point.png", 0, 0},
    {C::eTextAdd, "text_add.png", 8, 8},
    {C::eTextEdit, "text_edit.png", 8, 8},
};

struct ShapeCursor
{
    RM_CursorManagerInterface::Cursor value;
    Qt::CursorShape shape;
};

constexpr ShapeCursor kShapes[] = {
    {C::eArrow, Qt::ArrowCursor},     {C::eSizeFDiag, Qt::SizeFDiagCursor}, {C::eSizeHor, Qt::SizeHorCursor},
    {C::eSizeBDiag, Qt::SizeBDiagCursor}, {C::eSizeVer, Qt::SizeVerCursor}, {C::eCross, Qt::CrossCursor},
    {C::ePointingHand, Qt::PointingHandCursor},
};

RM_CursorManager g_manager;
// True while the post routine is registered, so that filling the map again does not register it
// twice.
bool g_clearsWithApplication = false;

} // namespace

RM_CursorManagerInterface* RM_CursorManagerInterface::m_instance = &g_manager;

RM_CursorManagerInterface::Cursor RM_CursorManagerInterface::GetClosestDirectionnalCursor(double angle)
{
    // Index i stands for i * 15 degrees. Beyond 90 the same line is named by its negative angle:
    // index 7 is 105 degrees, which is eResizeM75.
    static constexpr Cursor kDirections[12] = {eResize0,   eResize15,  eResize30,  eResize45,  eResize60,  eResize75,
                                               eResize90,  eResizeM75, eResizeM60, eResizeM45, eResizeM30, eResizeM15};
    if (!std::isfinite(angle))
        return eResize0;
    // The index repeats every 180 degrees; reducing first keeps the integer
    // conversion defined for any angle. fmod keeps the sign, so the
    // half-open intervals of negative angles stay as they were.
    const double reduced = std::fmod(angle, 180.0);
    // Counts in steps of 7.5 degrees, two to each cursor. 120 degrees gives 16, then index 8,
    // eResizeM60; 300 degrees is first reduced to 120 and gives the same. Near the end of the
    // range 179 gives 24, then 12, which the remainder wraps to index 0.
    const int n = static_cast<int>(std::floor(reduced / 7.5 + 0.5));
    const int s = n / 2;
    int i = s % 12;
    // The remainder keeps the sign in C++. -30 degrees gives n = -4 and i = -2, which becomes 10,
    // eResizeM30.
    if (i < 0)
        i += 12;
    return kDirections[i];
}

RM_CursorManager::~RM_CursorManager()
{
    // The process-wide manager dies after the application object; a
    // picture cursor cannot be released without it, so the map is left.
    if (QGuiApplication::instance())
        Clear();
}

void RM_CursorManager::Clear()
{
    // Pictures not loaded yet hold null, which delete accepts. m_built is left alone, so whoever
    // empties a map that will be used again must reset it too, as the post routine does.
    for (auto& entry : m_cursors)
        delete entry.second.cursor;
    m_cursors.clear();
}

void RM_CursorManager::BuildCursorMap()
{
    m_built = true;
    // Must come before the tables are stored: assigning over old entries would lose the cursors
    // they own.
    Clear();
    for (const ShapeCursor& s : kShapes)
        m_cursors[s.value] = CursorDef{nullptr, -1, -1, new QCursor(s.shape)};
    for (const PictureCursor& p : kPictures)
        m_cursors[p.value] = CursorDef{p.file, p.hotX, p.hotY, nullptr};
    // The process-wide cursors go with the application, whose destructor
    // runs this while they can still be released; the manager itself dies
    // later, without it.
    if (this == &g_manager && !g_clearsWithApplication && QCoreApplication::instance()) {
        g_clearsWithApplication = true;
        // Qt takes a plain function pointer here, so the lambda captures nothing and names
        // g_manager directly. Resetting both flags lets a later application object in the same
        // process fill the map and register again.
        qAddPostRoutine([] {
            g_manager.Clear();
            g_manager.m_built = false;
            g_clearsWithApplication = false;
        });
    }
}

void RM_CursorManager::BuildCursorFromDef(CursorDef& def)
{
    // Shape entries already have their cursor, so their null file name is not used. The QCursor
    // made here is kept whatever the load gave, and the file is not tried again until the map is
    // cleared.
    if (!def.cursor)
        def.cursor = new QCursor(RM_GuiResource::RM_LoadCursor(UT_String(def.fileName), def.hotX, def.hotY));
}

void RM_CursorManager::ChangeCursor(Cursor cursor, QWidget* widget)
{
    if (!m_built)
        BuildCursorMap();
    // The widget keeps the cursor it has; nothing is unset. A value without a definition, such as
    // 10, ends the same way at the look-up below.
    if (cursor == eNoCursor)
        return;
    const auto found = m_cursors.find(cursor);
    if (found == m_cursors.end())
        return;
    // Done before the widget is tested, so a call with a null widget still loads the picture. The
    // widget stores its own copy of the QCursor, so clearing the map later does not affect it.
    BuildCursorFromDef(found->second);
    if (widget)
        widget->setCursor(*found->second.cursor);
}

void RM_CursorManager::ChangeCursor(Cursor cursor, const PL_Window& window)
{
    if (!m_built)
        BuildCursorMap();
    if (cursor != eNoCursor)
        ChangeCursor(cursor, window.GetQWidget());
}

std::unique_ptr<GUT_WaitCursorInterface> RM_CursorManager::SetWaitCursor()
{
    return std::make_unique<GUT_WaitCursor>();
}

const QCursor* RM_CursorManager::LoadedCursor(Cursor cursor) const
{
    // Neither fills the map nor reads a picture, so before the first ChangeCursor every value
    // gives null. The pointer still belongs to the map and is invalid once Clear has run.
    const auto found = m_cursors.find(cursor);
    return found == m_cursors.end() ? nullptr : found->second.cursor;
}
