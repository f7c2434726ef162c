#pragma once

// GR_Contour: one closed loop of stroke sides in a layer, the boundary of one
// region of the planar map that the layer's strokes form, or the outline of
// one connected group of strokes (a component). The layer builds contours
// and links them into a tree: the children of a region are the outlines of
// the components directly inside it; the children of an outline are the
// regions of its component. Contours hold no colour: a region's colour is
// the inside colour of the stroke sides along it.
//
// Walking a contour: an access (stroke, extremity) runs along the stroke
// towards that extremity; the next access is the right turn there, taken
// towards the other end of the stroke it names. Walks start at the first
// access and end when they come back to it.
//
// Each stroke side along the contour holds a shared reference to it (its
// inside contour), and so do the tree links; the layer clears both when it
// rebuilds. A contour removed from the tree is dead: its box is empty.

#include "Service/Canvas/VS_UniqueID.h"
#include "Service/Drawing/DrawingFwd.h"
#include "Service/Drawing/GR_StrokeAccess.h"
#include "Service/Geometry/GR_Box2d.h"
#include "Service/Geometry/GR_Constants.h"
#include "Service/Geometry/GR_Segment2d.h"
#include "Service/UtilitiesSrv/UT_ShareBase.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"

#include <vector>

class GR_BezierPath2d;
class GR_Color;

class GR_Contour : public UT_ShareBase
{
public:
    // Builds the contour along the loop of the access and makes it the
    // inside contour of every side of the loop, which keep it alive.
    explicit GR_Contour(GR_StrokeAccess const& first);
    ~GR_Contour() override;

    GR_Box2d const& GetBox() const { return m_box; }
    GR_Box2d GetInnerBox() const { return m_innerBox; }
    bool IsOutlineContour() const { return m_outline; }
    void SetOutlineContour(bool outline) { m_outline = outline; }
    GR_StrokeAccess const& GetFirstAccess() const { return m_first; }
    VS_UniqueID const& GetUniqueID() const { return m_uniqueId; }
    void ResetUniqueID() { m_uniqueId = VS_UniqueID(); }

    // Removed from its layer's tree.
    bool IsDead() const { return m_box.IsEmpty(); }
    void MarkDead() { m_box.SetEmpty(); }

    // Tree links (kept by the layer).
    UT_SharedPtr<GR_Contour> const& GetParent() const { return m_parent; }
    UT_SharedPtr<GR_Contour> const& GetFirstChild() const { return m_firstChild; }
    UT_SharedPtr<GR_Contour> const& GetNextSibling() const { return m_nextSibling; }
    void SetParent(UT_SharedPtr<GR_Contour> const& parent) { m_parent = parent; }
    // The setters keep the back link of the sibling list, so that a
    // contour leaves its list in constant time.
    void SetFirstChild(UT_SharedPtr<GR_Contour> const& child)
    {
        if (child)
            child->m_previousSibling = nullptr;
        m_firstChild = child;
    }
    void SetNextSibling(UT_SharedPtr<GR_Contour> const& sibling)
    {
        if (m_nextSibling && m_nextSibling->m_previousSibling == this)
            m_nextSibling->m_previousSibling = nullptr;
        m_nextSibling = sibling;
        if (sibling)
            sibling->m_previousSibling = this;
    }
    // The contour whose next sibling this is; null for the head of a list.
    // Not owning: a contour clears it in its next sibling when it goes.
    GR_Contour* GetPreviousSibling() const { return m_previousSibling; }
    // For a contour that becomes the head of a list by other means.
    void ClearPreviousSibling() { m_previousSibling = nullptr; }
    int CountAncestors() const;

    // The inside colour of the first access; null when unpainted.
    UT_SharedPtr<GR_Color> GetInsideColor() const;
    // Paints (a null colour unpaints) every side along the contour.
    void SetContourColor(UT_SharedPtr<GR_Color> const& color);
    // This contour, then its first child and each later sibling of it that
    // is an outline: a region with the outer sides of the islands in it.
    void SetContourAndChildrenColor(UT_SharedPtr<GR_Color> const& color);
    CPenStyle GetInsidePenStyle() const;

    // Intersections of every stroke path with the segment, in walk order.
    int GetIntersections(GR_Segment2d const& segment, std::vector<GR_Segment2d::Intersection>& out) const;
    // A segment crossing the region along its longer extent.
    bool GetLineThrough(GR_Segment2d& segment, bool& vertical) const;
    // A point on a stroke is never contained. firstCrossing gets the x of
    // the nearest crossing to the right of the point.
    bool IsContaining(GR_Point2d const& p, GR_Constants::FillType fill, double* firstCrossing = nullptr) const;
    bool IsContaining(GR_BezierPath2d const& path, GR_Constants::FillType fill) const;
    bool IsOutside(GR_BezierPath2d const& path, GR_Constants::FillType fill) const;
    // 0 when a lies inside b, 2 otherwise.
    static int TopologicalComparison(GR_Contour const* a, GR_Contour const* b);

    void GetContourStrokes(GR_StrokeSet& out) const;
    // With the strokes of every direct child: the whole component when
    // called on an outline.
    void GetComponentStrokes(GR_StrokeSet& out) const;
    // With the children that SetContourAndChildrenColor visits.
    void GetContourAndChildrenStrokes(GR_StrokeSet& out) const;

    // Calls f(access) for every access of the walk.
    template <class F>
    void ForEachAccess(F f) const
    {
        GR_StrokeAccess access = m_first;
        if (access.IsEmpty())
            return;
        do {
            f(access);
            access = access.GetNextInContour();
        } while (access != m_first && !access.IsEmpty());
    }

private:
    GR_Box2d m_box;
    GR_Box2d m_innerBox;
    bool m_outline = false;
    GR_StrokeAccess m_first;
    UT_SharedPtr<GR_Contour> m_parent;
    UT_SharedPtr<GR_Contour> m_firstChild;
    UT_SharedPtr<GR_Contour> m_nextSibling;
    GR_Contour* m_previousSibling = nullptr;
    VS_UniqueID m_uniqueId;
};

// The segments of a contour's strokes in horizontal bands, so that the ray
// of IsContaining visits only those of the band it runs in. Answers as the
// contour does while the contour and its strokes stay as they were.
class GR_ContourRayIndex
{
public:
    explicit GR_ContourRayIndex(GR_Contour const& contour);
    bool IsContaining(GR_Point2d const& p, GR_Constants::FillType fill, double* firstCrossing = nullptr) const;

private:
    struct Segment
    {
        GR_BezierPath2d const* path;
        unsigned index;
        bool end;
        int firstBand;
        float lo, hi;
    };
    int BandOf(double y) const;

    GR_Box2d m_box;
    double m_bottom = 0.0;
    double m_bandsPerUnit = 0.0;
    int m_bands = 1;
    // Band b holds m_segments[m_bandSegments[m_bandStart[b] .. m_bandStart[b + 1]]].
    std::vector<unsigned> m_bandStart;
    std::vector<unsigned> m_bandSegments;
    std::vector<Segment> m_segments;
};
