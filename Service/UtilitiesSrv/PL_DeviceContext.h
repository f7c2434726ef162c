#pragma once

#include "Service/UtilitiesSrv/UT_Point.h"
#include "Service/UtilitiesSrv/UT_Rect.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <vector>

class QFont;
class QPainter;
class PL_Bitmap;
class PL_Window;

// A thin drawing layer over QPainter for widgets that draw in integer device
// coordinates. Colour words carry red in bits 0-7, green in 8-15 and blue in
// 16-23; the top byte is ignored and colours are drawn opaque. Coordinates
// outside [min_drawing_coord, max_drawing_coord] never reach the painter.
class PL_DeviceContextSimple
{
public:
    static constexpr int min_drawing_coord = -16384;
    static constexpr int max_drawing_coord = 16383;

    PL_DeviceContextSimple();
    explicit PL_DeviceContextSimple(QPainter* painter);
    virtual ~PL_DeviceContextSimple();

    PL_DeviceContextSimple(PL_DeviceContextSimple const&) = delete;
    PL_DeviceContextSimple& operator=(PL_DeviceContextSimple const&) = delete;

    // Makes a painter on the bitmap's pixmap, owned by this context.
    PL_DeviceContextSimple& Create(PL_Bitmap const& bitmap);
    QPainter* GetPainter() const { return m_painter; }
    // Destroys an owned painter first; the caller keeps owning the new one.
    void SetPainter(QPainter* painter);

    void DrawPoint(UT_Point const& point, unsigned long color) const;

    static int ClipCoord(int v);
    static bool ShouldClipCoord(int v);

protected:
    void AdoptPainter(QPainter* painter);

    QPainter* m_painter = nullptr;
    UT_Point m_offset;
    UT_Point m_reserved;
    bool m_ownsPainter = false;
};

class PL_DeviceContext : public PL_DeviceContextSimple
{
public:
    PL_DeviceContext();
    explicit PL_DeviceContext(QPainter* painter);
    ~PL_DeviceContext() override;

    using PL_DeviceContextSimple::Create;
    // Makes a painter on the window's widget (on no device without one).
    PL_DeviceContext& Create(PL_Window const& window);

    void SetOrigin(UT_Point const& origin) { m_origin = origin; }
    UT_Point GetOrigin() const { return m_origin; }
    void SetAntiAliasing(bool) {}

    void MoveTo(UT_Point const& point) { m_position = point; }
    // Clipped to the drawable range; the position moves even when nothing
    // is drawn.
    void LineTo(UT_Point const& point);

    void ChangePen(unsigned long color, unsigned width) const;
    void ChangeBrush(unsigned long color) const;
    void ChangeFont(QFont const& font) const;

    void DrawText(UT_String const& text, UT_Point const& point, unsigned long color) const;
    int GetTextSize(UT_String const& text) const;
    void GetFontInfo(int& lineHeight, int& descent) const;

    void FillPolygon(std::vector<UT_Point> const& points) const;
    void FrameRect(UT_Rect const& rect) const;
    void FillRect(UT_Rect const& rect) const;
    bool GetClipRect(UT_Rect& rect) const;
    bool RectIsVisible(UT_Rect const& rect) const;

private:
    UT_Rect Placed(UT_Rect const& rect) const;

    UT_Point m_origin;
    UT_Point m_position;
};

// RAII bracket of a platform autorelease pool; nothing to do on this
// platform, kept so callers read the same everywhere.
class AutoReleasePool
{
public:
    AutoReleasePool() = default;
    ~AutoReleasePool() = default;
    AutoReleasePool(AutoReleasePool const&) = delete;
    AutoReleasePool& operator=(AutoReleasePool const&) = delete;
};
