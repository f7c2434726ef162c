#pragma once

// The look of the panels of a comic page: a shared style gives the frame
// contour (closed paths in the panel's own coordinates), the background
// colour that fills it and a default pen. Every colour of these stored forms
// is written red, blue, green, alpha: blue before green.

#include "Service/Canvas/VS_RGBA.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Persistence/CPersistentObjBase.h"

#include <cstdint>
#include <list>

class CM_ColorId_t;
class CPersistentStore;
class GR_ColorResolverInterface;

// The pen of a style or of a single panel; stored as type 210, or embedded
// without a header: width (uint32), then the colour.
class GR_PageElmPenStyle : public CPersistentObjBase
{
public:
    static constexpr unsigned short kTypeId = 210;
    static constexpr unsigned kStoredSize = 8;

    GR_PageElmPenStyle() = default;

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    unsigned GetWidth() const { return m_width; }
    void SetWidth(unsigned width) { m_width = width; }
    const VS_RGBA& GetColor() const { return m_color; }
    void SetColor(const VS_RGBA& color) { m_color = color; }
    // The palette colour's value when it is a solid colour, else opaque
    // black; the width is kept. A CGraphicOps resolves the colour.
    void SetColorFromID(const CM_ColorId_t& id, const GR_ColorResolverInterface* ops);

private:
    VS_RGBA m_color{0, 0, 0, 255};
    unsigned m_width = 5;
};

// A colour as these forms write it (red, blue, green, alpha).
void GR_StorePageColor(CPersistentStore& store, const VS_RGBA& color);
VS_RGBA GR_LoadPageColor(CPersistentStore& store);

// A panel style (type 208): kind, frame contour, background and pen.
class GR_PageElementStyle : public CPersistentObjBase
{
public:
    static constexpr unsigned short kTypeId = 208;
    // What the style is for; other values are stored and compared as well.
    enum Type : int32_t { ePanel = 0, eSpeechBubble = 1, ePageStyle = 2 };

    // The factory's style: a panel without contour, the default pen. The
    // background is white until the creator sets it.
    explicit GR_PageElementStyle(Type type = ePanel);
    ~GR_PageElementStyle() override;

    Type GetType() const { return m_type; }
    std::list<GR_BezierPath2d>& GetFrameCountour() { return m_contour; }
    const std::list<GR_BezierPath2d>& GetFrameCountour() const { return m_contour; }
    void SetFrameCountour(const std::list<GR_BezierPath2d>& contour) { m_contour = contour; }
    // The box of every control point of the contour, untransformed; empty
    // without a path.
    GR_Box2d GetContourBox() const;
    const VS_RGBA& GetBackgroundColor() const { return m_background; }
    void SetBackgroundColor(const VS_RGBA& color) { m_background = color; }
    GR_PageElmPenStyle& GetPenStyle() { return m_pen; }
    const GR_PageElmPenStyle& GetPenStyle() const { return m_pen; }

    // A new style with the same contents; the caller owns it.
    virtual GR_PageElementStyle* Duplicate() const;
    // Copies type, contour, pen and background into the other style.
    virtual void Duplicate_priv(GR_PageElementStyle* other) const;

    // Type (int32), path count (uint32), the paths, background, pen. A load
    // appends the paths read to the contour.
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

protected:
    Type m_type;
    std::list<GR_BezierPath2d> m_contour;
    GR_PageElmPenStyle m_pen;
    VS_RGBA m_background{255, 255, 255, 255};
};
