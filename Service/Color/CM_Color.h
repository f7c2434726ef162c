#pragma once

// CM_Color: the palette colour that fills with one colour or with a linear
// or radial gradient. It keeps a list of gradient markers per palette
// style, evaluates itself along the gradient, remembers the corrected
// colours derived from it, and owns one gradient canvas object, registered
// under its canvas-object id for as long as it lives. Stored as type 121.
//
// Styles without a version: the non-const marker operations create an
// empty version; the const ones read an empty list. An empty version reads
// as opaque black, an unknown marker id as a default marker.

#include "Service/Canvas/VS_CanvasObjRegister.h"
#include "Service/Color/CM_ColorVersion.h"
#include "Service/Color/CM_GradientData.h"

#include <map>

class CM_Color : public CM_ColorVersion<CM_GradientDataList>
{
public:
    static constexpr unsigned short kTypeId = 121;

    enum enColorType { eSolid = 0, eLinearGradient = 1, eRadialGradient = 2 };

    // The name a colour that came without one takes from its value:
    // "#E03020"; a gradient "#E03020 to #1020F0" from its end colours.
    static UT_String NameOfValue(CM_Rgba const& value);
    static UT_String NameOfGradient(CM_Rgba const& first, CM_Rgba const& last);

    // Orders markers by ascending position.
    struct GradientDataLessThan
    {
        bool operator()(CM_GradientData const& a, CM_GradientData const& b) const
        {
            return a.m_position < b.m_position;
        }
    };
    // Markers are the same marker when their ids are equal.
    struct GradientDataEqual
    {
        bool operator()(CM_GradientData const& a, CM_GradientData const& b) const
        {
            return a.m_markerId == b.m_markerId;
        }
    };
    // True for a marker strictly beyond x.
    struct GradientDataGreaterThan
    {
        explicit GradientDataGreaterThan(double x)
            : m_x(x)
        {}
        bool operator()(CM_GradientData const& marker) const { return marker.m_position > m_x; }
        double m_x;
    };

    // A place in the marker list of one version with a factor per channel
    // (red, green, blue, alpha). A marker read through it keeps its position
    // and id; each colour channel is multiplied by its factor, truncated
    // toward zero, and keeps its low 8 bits. A CM_Color's iterators carry
    // the factors 1.
    class const_iterator
    {
    public:
        using Base = CM_GradientDataList::const_iterator;

        const_iterator() = default;
        explicit const_iterator(Base it)
            : m_it(it)
        {}
        const_iterator(Base it, double red, double green, double blue, double alpha);

        CM_GradientData operator*() const;
        const_iterator& operator++()
        {
            ++m_it;
            return *this;
        }
        const_iterator& operator--()
        {
            --m_it;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator old = *this;
            ++m_it;
            return old;
        }
        friend bool operator==(const_iterator const& a, const_iterator const& b) { return a.m_it == b.m_it; }

        Base GetBase() const { return m_it; }
        // The colour of the marker at it, read with this iterator's factors.
        CM_Rgba ColorAt(Base it) const;
        void SetFactors(double red, double green, double blue, double alpha);
        double GetFactor(int channel) const { return m_factors[channel]; }

    private:
        Base m_it{};
        double m_factors[4] = {1.0, 1.0, 1.0, 1.0};
        bool m_unscaled = true;
    };
    using const_reverse_iterator = CM_GradientDataList::const_reverse_iterator;

    // Solid, one empty version under a new style id.
    CM_Color();
    // An empty version under style; the id is kept when keepId is true.
    CM_Color(CM_StyleId const& style, UT_String const& name, enColorType type, long long id, bool keepId);
    CM_Color(CM_Color const&) = delete;
    CM_Color& operator=(CM_Color const&) = delete;
    ~CM_Color() override;

    // Type (int32), versions, base fields, then the correction table.
    void Store(CPersistentStore& store) const override;
    void Load(CPersistentStore& store) override;

    int GetKindOfColor() const override { return eColor; }
    // Every marker of the style's version has alpha 255.
    bool IsOpaque(CM_StyleId const& style) const override;

    // The versions of other and its marker counter.
    virtual void CopyValues(CM_Color const& other);
    // The new marker's id; a solid colour gets the marker and a second one
    // at 1.0 and answers the second id.
    virtual int AddColorMarker(CM_StyleId const& style, CM_GradientData const& marker);
    // Removes the first marker of that id; the place where it stood.
    virtual const_iterator RemoveColorMarker(CM_StyleId const& style, int markerId);
    virtual CM_GradientData GetColorMarker(CM_StyleId const& style, int markerId) const;
    // Overwrites the marker of marker's id; a moved marker re-sorts the
    // version. The flag has no effect here.
    virtual void ModifyColorMarker(CM_StyleId const& style, CM_GradientData const& marker, bool final);
    // The version of target becomes other's version of source, with its
    // type, marker counter and deformable flag.
    virtual void ModifyColor(CM_StyleId const& target, CM_StyleId const& source, CM_Color const& other);
    virtual enColorType GetColorType() const { return m_type; }
    // Sets the canvas object's linear flag, then the type; markers stay.
    virtual void ChangeColorType(enColorType type);
    // The gradient's colour at the position.
    virtual CM_Rgba GetColor(CM_StyleId const& style, double position) const;
    // GetColor at each of `count` positions, the style's markers looked up
    // once (swatches ask for hundreds).
    virtual void GetColors(CM_StyleId const& style, double const* positions, std::size_t count, CM_Rgba* out) const;
    // The first marker's colour: the colour of a solid colour.
    virtual CM_Rgba GetColor(CM_StyleId const& style) const;
    virtual const_iterator Begin(CM_StyleId const& style);
    virtual const_iterator End(CM_StyleId const& style);
    virtual const_iterator Begin(CM_StyleId const& style) const;
    virtual const_iterator End(CM_StyleId const& style) const;
    virtual const_reverse_iterator RBegin(CM_StyleId const& style) const;
    virtual const_reverse_iterator REnd(CM_StyleId const& style) const;
    virtual void Clear(CM_StyleId const& style);
    virtual std::size_t Size(CM_StyleId const& style) const;
    virtual VS_CanvasObjId GetCanvasObjId() const { return m_canvasObjId; }
    // The living colour whose gradient goes under the canvas-object id, or
    // null; the register finds the colour of a first look-up through it.
    // GUI thread only.
    static CM_Color* FindByCanvasObjId(VS_CanvasObjId id);

    // The corrected colour derived by the key, when there is one.
    bool FindCorrection(float key, CM_ColorId_t& id) const;
    // Whoever makes a corrected colour enters it here under its key.
    std::map<float, CM_ColorId_t>& GetCorrectionTable() { return m_corrections; }
    std::map<float, CM_ColorId_t> const& GetCorrectionTable() const { return m_corrections; }
    // The last marker id handed out.
    int GetMarkerCounter() const { return m_markerCounter; }

private:
    void RegisterCanvasObj();
    // Raised past other's counter, as copies do.
    void TakeMarkerCounter(CM_Color const& other);
    CM_GradientDataList const& ConstMarkers(CM_StyleId const& style) const;
    int NextMarkerId();

    enColorType m_type = eSolid;
    int m_markerCounter = 0;
    VS_CanvasObjId m_canvasObjId;
    std::map<float, CM_ColorId_t> m_corrections;
};

extern template class CM_ColorVersion<CM_GradientDataList>;

// A one-style snapshot of a colour that the colour pickers pass around: a
// colour of its own (with a new id) holding only that style's version.
class CM_SingleVersionColor
{
public:
    CM_SingleVersionColor(CM_Color const& color, CM_StyleId const& style);
    virtual ~CM_SingleVersionColor();

    CM_StyleId const& GetStyle() const { return m_style; }
    CM_Color& GetColor() { return m_color; }
    CM_Color const& GetColor() const { return m_color; }

private:
    CM_StyleId m_style;
    CM_Color m_color;
};
