#pragma once

#include "Service/Geometry/GR_PageElementStyle.h"
#include "Service/UtilitiesSrv/UT_PageFormat.h"

class UT_String;

// The style of a page (type 209, kind 2): a panel style that also carries
// the paper format and orientation and builds its frame from them. The page
// is always 5000 units wide and centred on the origin.
class GR_PageStyle : public GR_PageElementStyle
{
public:
    static constexpr unsigned short kTypeId = 209;
    static constexpr int kPageWidth = 5000;

    // The factory's style: Letter, portrait, frame built.
    GR_PageStyle();
    // The name is not kept; the style is built at once.
    GR_PageStyle(const UT_String& name, UT_PageFormat::eFormat format, UT_PageFormat::eOrientation orientation);

    UT_PageFormat pageFormat() const { return m_format; }
    // Frame, pen (width 1, black) and background (white) from the format.
    void BuildStyle();
    // The page height in units for a paper size: 5000 x h / w in single
    // precision, truncated.
    static int PageHeight(int width, int height);

    GR_PageElementStyle* Duplicate() const override;
    using GR_PageElementStyle::Duplicate_priv;
    virtual void Duplicate_priv(GR_PageStyle* other) const;

    // The element style's form, then the format (int32). The orientation is
    // not stored: a load sets the format in portrait and keeps the frame read.
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

private:
    UT_PageFormat m_format;
};
