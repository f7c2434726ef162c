#pragma once

// The compositing layer stack of the software renderer: a tree of layers
// walked once per canvas row, front to back, into the row accumulator, which
// stops a row as soon as it is opaque. Containers group layers (the image's
// root, stencils, flattened groups); drawing layers hold the scan-convertible
// objects of one vector layer or bitmap; effect layers hold the blurred
// image of a blurred group.

#include "Service/Canvas/Software/SR_BitMapCanvas.h"
#include "Service/Canvas/Software/SR_PolyLine.h"

#include <QRect>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class SR_BandPool;

class SR_Layer
{
public:
    virtual ~SR_Layer() = default;
    // Adds this layer's colour to the sampling's current row.
    virtual void Shade(SR_Sampling& s) = 0;
    // Adds this layer's coverage of the sampling's row to out.
    virtual void Shade(SR_MaskLine& out, SR_Sampling* s) const = 0;
    virtual void Prepare(SR_BitMapCanvas* canvas, SR_Options const& options) = 0;
    // Prepared ahead for that canvas and those options, with nothing added
    // since: true once, as Prepare would change nothing; a Prepare after
    // that prepares afresh.
    virtual bool TakePreparedAhead(SR_BitMapCanvas const*, SR_Options const&) { return false; }
    // Row y shades exactly as row y - 1 over the same accumulator.
    virtual bool RowRepeats(int) const { return false; }
    // A row from y on up to which every row repeats the one above
    // (RowRepeats): y - 1 when row y does not; the run's last row, or one
    // before it for rows asked one at a time; INT_MAX when nothing stops it.
    virtual int RepeatsThrough(int y) const { return RowRepeats(y) ? y : y - 1; }
    // Rows of this layer may be shaded on several threads at once, each
    // band of rows into a sampling of its own (SR_Options::bandRows).
    virtual bool ShadesInBands() const { return true; }
};

class SR_LayerContainer
{
public:
    virtual ~SR_LayerContainer() = default;
    // Takes ownership.
    virtual void Add(SR_Layer* layer);
    // The children from the last added to the first, until the row is full.
    virtual void Shade(SR_Sampling& s);
    virtual void Shade(SR_MaskLine& out, SR_Sampling* s) const;
    virtual void Prepare(SR_BitMapCanvas* canvas, SR_Options const& options);
    // Reset and Shade of row y, or, when the sampling holds this container's
    // row y - 1 and row y shades the same, that row moved on to y. more: row
    // y + 1 follows, and the sampling may clear the row as it composes it
    // when that row will be shaded afresh.
    void ShadeRow(SR_Sampling& s, int y, bool more = false);
    bool ChildrenRepeat(int y) const { return ChildrenRepeatThrough(y) >= y; }
    // RepeatsThrough of all the children at once.
    int ChildrenRepeatThrough(int y) const;
    virtual bool IsBuildingMask() const { return false; }
    // The same object seen as a layer, for containers that are layers.
    virtual SR_Layer* AsLayer() { return nullptr; }
    // Every child shades in bands (SR_Layer::ShadesInBands).
    bool ChildrenShadeInBands() const;

    std::vector<std::unique_ptr<SR_Layer>> const& Children() const { return m_children; }
    // Destroys the children, on the band threads when there are many
    // (layers of thousands of objects take a while to let go of).
    void DestroyChildren();

protected:
    void ShadeChildren(SR_Sampling& s);
    std::vector<std::unique_ptr<SR_Layer>> m_children;
};

// An object of a band of rows, with its vertical extent at hand.
template <class T>
struct SR_BandEntry
{
    float top;
    float bottom;
    T* object;
    bool ContainsLine(int line) const { return float(line) >= top && float(line) <= bottom; }
};

// Strokes of one colour, covered as one shape.
class SR_PolyLineContainer
{
public:
    SR_PolyLineContainer() = default;
    SR_PolyLineContainer(const SR_PolyLineContainer&) = delete;
    SR_PolyLineContainer& operator=(const SR_PolyLineContainer&) = delete;
    // The pieces' memory goes back for the next image's containers.
    ~SR_PolyLineContainer();

    void Add(SR_PolyLine* line) { m_lines.emplace_back(line); }
    void Prepare(int height, int width, SR_Options const& options);
    void Shade(SR_Sampling& s) const;
    // Shade of a row of the group's rows over its pieces from .. to - 1
    // (BandPieces of the row).
    void ShadeBand(SR_Sampling& s, std::uint32_t from, std::uint32_t to) const;
    // The pieces of row y's band of 16 rows (bands start at multiples of
    // 16); none outside the group's rows.
    std::pair<std::uint32_t, std::uint32_t> BandPieces(int y) const;
    bool RowRepeats(int y) const;

    SR_Colour colour;
    int firstLine = 2147483647;
    int lastLine = -2147483647 - 1;
    std::vector<std::unique_ptr<SR_PolyLine>> const& Lines() const { return m_lines; }

    SR_PieceStore const& Pieces() const { return m_pieces; }

private:
    std::vector<std::unique_ptr<SR_PolyLine>> m_lines;
    // The pieces of all the lines.
    SR_PieceStore m_pieces;
    // The lines' pieces by bands of 16 canvas rows from m_bandBase (a
    // multiple of 16), so that a row visits only the pieces near it.
    int m_bandBase = 0;
    std::vector<std::uint32_t> m_bandAt;
    std::vector<SR_BandEntry<SR_PieceStore::Piece const>> m_bandPieces;
};

class SR_DrawingLayer : public SR_Layer
{
public:
    // Takes ownership; objects added first are in front.
    void AddObject(SR_ShadedObject* object)
    {
        m_preparedAhead.reset();
        m_objects.emplace_back(object);
    }
    // The container of a stroke colour key, made on first use with colour.
    SR_PolyLineContainer& PolyLines(std::uint32_t key, SR_Colour const& colour);

    void Shade(SR_Sampling& s) override;
    void Shade(SR_MaskLine& out, SR_Sampling* s) const override;
    void Prepare(SR_BitMapCanvas* canvas, SR_Options const& options) override;
    // Prepare for a canvas of that size, which reads nothing of the canvas,
    // ahead of the image: on another thread while the scene is walked. The
    // image's own Prepare with the same then changes nothing; with other
    // options it prepares again. Objects that miss the canvas are let go of,
    // so the image is to be shaded on a canvas of that size.
    void PrepareAhead(int height, int width, SR_Options const& options);
    bool TakePreparedAhead(SR_BitMapCanvas const* canvas, SR_Options const& options) override;
    bool RowRepeats(int y) const override;
    int RepeatsThrough(int y) const override;
    bool ShadesInBands() const override;

    std::vector<std::unique_ptr<SR_ShadedObject>> const& Objects() const { return m_objects; }
    std::map<std::uint32_t, SR_PolyLineContainer> const& PolyLineContainers() const { return m_polyLines; }
    int FirstLine() const { return m_firstLine; }
    int LastLine() const { return m_lastLine; }

private:
    // The range of m_bandObjects for row y.
    std::pair<std::uint32_t, std::uint32_t> BandOf(int y) const;
    // The range of m_bandGroups for row y.
    std::pair<std::uint32_t, std::uint32_t> GroupBandOf(int y) const;
    // Every stroke colour group on rows y - 1 and y repeats row y - 1.
    bool GroupsRepeat(int y) const;

    std::vector<std::unique_ptr<SR_ShadedObject>> m_objects;
    void PrepareFor(int height, int width, SR_Options const& options);
    // What the layer was prepared ahead for, until something is added or
    // the image's Prepare takes it.
    struct PreparedKey
    {
        int height;
        int width;
        bool antiAliasedEdges;
        bool writeAlpha;
        int bandRows;
        bool operator==(PreparedKey const&) const = default;
    };
    static PreparedKey KeyOf(int height, int width, SR_Options const& options)
    {
        return {height, width, options.antiAliasedEdges, options.writeAlpha, options.bandRows};
    }
    std::optional<PreparedKey> m_preparedAhead;
    int m_firstLine = 2147483647;
    int m_lastLine = -2147483647 - 1;
    std::map<std::uint32_t, SR_PolyLineContainer> m_polyLines;
    // The objects by bands of 16 canvas rows from m_bandBase, front to back
    // within each band.
    int m_bandBase = 0;
    std::vector<std::uint32_t> m_bandAt;
    std::vector<SR_BandEntry<SR_ShadedObject>> m_bandObjects;
    // The stroke colour groups by bands of 16 canvas rows from
    // m_groupBandBase (a multiple of 16), in ascending colour key within
    // each band, each with its rows and its pieces of the band: a row asks
    // only the groups near it, and passes over those it misses.
    struct GroupEntry
    {
        int firstLine;
        int lastLine;
        SR_PolyLineContainer const* group;
        std::uint32_t from;
        std::uint32_t to;
    };
    int m_groupBandBase = 0;
    std::vector<std::uint32_t> m_groupBandAt;
    std::vector<GroupEntry> m_bandGroups;
};

class SR_EffectLayer : public SR_Layer
{
public:
    // Takes the canvas holding the group's image, drawn with straight alpha.
    SR_EffectLayer(SR_BitMapCanvasQImage* image, double radius, double angle, bool directional);

    void Shade(SR_Sampling& s) override;
    void Shade(SR_MaskLine& out, SR_Sampling* s) const override;
    // Premultiplies the image and blurs it, once per image.
    void Prepare(SR_BitMapCanvas* canvas, SR_Options const& options) override;
    SR_BitMapCanvasQImage* Image() const { return m_image.get(); }

private:
    void Cover(SR_MaskLine& line, SR_Sampling const& s) const;

    std::unique_ptr<SR_BitMapCanvasQImage> m_image;
    double m_radius;
    double m_angle;
    bool m_directional;
    // The pixels shaded: the whole image, until Prepare finds what it holds.
    QRect m_content;
};

class SR_FlattenLayer : public SR_Layer, public SR_LayerContainer
{
public:
    void Shade(SR_Sampling& s) override;
    void Shade(SR_MaskLine&, SR_Sampling*) const override {}
    void Prepare(SR_BitMapCanvas* canvas, SR_Options const& options) override
    {
        SR_LayerContainer::Prepare(canvas, options);
    }
    bool ShadesInBands() const override { return ChildrenShadeInBands(); }
    SR_Layer* AsLayer() override { return this; }
};

class SR_StencilLayer : public SR_Layer, public SR_LayerContainer
{
public:
    // To the mask while it is being built, then to the content.
    void Add(SR_Layer* layer) override;
    void EndStencil() { m_buildingMask = false; }
    bool IsBuildingMask() const override { return m_buildingMask; }
    void Shade(SR_Sampling& s) override;
    void Shade(SR_MaskLine&, SR_Sampling*) const override {}
    void Prepare(SR_BitMapCanvas* canvas, SR_Options const& options) override;
    bool ShadesInBands() const override { return m_mask.ChildrenShadeInBands() && ChildrenShadeInBands(); }
    SR_Layer* AsLayer() override { return this; }
    SR_LayerContainer const& Mask() const { return m_mask; }
    SR_LayerContainer& Mask() { return m_mask; }

private:
    SR_LayerContainer m_mask;
    bool m_buildingMask = true;
};

// How the rows of an image are shaded into its canvas.
struct SR_ImageRows
{
    bool exactTransparency = true;
    bool antiAliasedMasks = true;
    // Threads the rows are cut across, the calling one included (0: the
    // band pool's count; 1: the rows in turn on the calling thread).
    int threads = 0;
    // Rows a band (0: chosen from the height and the threads).
    int bandRows = 0;
    // The threads that shade the bands (null: the process's band pool).
    SR_BandPool* pool = nullptr;
    // Asked on the calling thread before each row shaded in turn, or every
    // few milliseconds while bands are shaded on other threads, with how
    // many rows are composed so far; false stops the image there.
    std::function<bool(int composed)> keepGoing;
    // Called on the calling thread once the layers are prepared, before the
    // first row is shaded.
    std::function<void()> prepared;
    // How long each band took the last time an image was cut into as many
    // bands, in and out (null: not kept). Bands are handed out the longest
    // first, so that the threads end together rather than one of them on a
    // long band handed out last; without times, far apart first.
    std::vector<float>* bandTimes = nullptr;
};

// The options the layers of an image of that height are prepared with when
// SR_ShadeImage shades it through rows, where every layer shades in bands:
// a layer prepared with them beforehand is not prepared again.
SR_Options SR_BandedOptions(int height, SR_Options options, SR_ImageRows const& rows);

// Prepares the layers for the canvas and composes each of its rows once,
// front to back through the layers: in turn on the calling thread, or in
// bands of rows on the band pool's threads where the canvas, the layers
// and the threads allow (the pixels are the same either way). False when
// keepGoing stopped the image; rows not composed then keep what the canvas
// held for them.
bool SR_ShadeImage(SR_LayerContainer& root, SR_BitMapCanvas& canvas, SR_Options options, SR_ImageRows const& rows);

