#pragma once

// DT_DrawingSelection: what the selection tools of the drawing view work on
// in the current drawing: filled contours and line strokes per layer, text
// layers and the page elements of a page. It borrows plain pointers from the
// drawing, so it is valid only while the drawing is unchanged; Store writes
// it in a form that names nothing by address (node positions, stroke paths,
// the strokes bounding each contour, element ids) and Restore matches that
// form against the drawing after an edit, a ChangeListener telling where the
// layers went.

#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/GR_Box2d.h"
#include "Service/UtilitiesSrv/UT_Node.h"

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

class AS_DrawingKey;
class CGraphicOps;
class CPersistentStore;
class DT_ToolContext;
class GR_Contour;
class GR_Layer;
class GR_ManipulableObj;
class GR_PageElementObj;
class GR_PageObj;
class GR_StrokeData;
class GR_TextLayer;
class GR_VectorStroke;

class DT_DrawingSelection
{
public:
    // The selected elements by z-order number and back. Each element is
    // there once; a colliding number moves the newcomer to the next free one.
    class PageElementContainer
    {
    public:
        using ZOrderMap = std::map<std::uint32_t, GR_PageElementObj*>;
        using ElementMap = std::map<GR_PageElementObj*, std::uint32_t>;

        void insert(GR_PageObj* page, GR_PageElementObj* element);
        void add(PageElementContainer const& other);
        bool erase(GR_PageElementObj* element);
        void clear();
        bool empty() const { return m_elements.empty(); }
        std::size_t size() const { return m_elements.size(); }
        bool contains(GR_PageElementObj* element) const { return m_elements.count(element) != 0; }
        // Bottom first.
        ZOrderMap const& InZOrder() const { return m_zOrder; }
        ElementMap const& Elements() const { return m_elements; }

    private:
        void Place(GR_PageElementObj* element, std::uint32_t number);
        ZOrderMap m_zOrder;
        ElementMap m_elements;
    };

    // One contour (flag false: the strokes bounding it) or one line stroke
    // (flag true), by indices into the stroke list of its container.
    struct Region
    {
        std::set<std::uint32_t> indices;
        bool line = false;
        bool operator<(Region const& o) const
        {
            if (line != o.line)
                return !line;
            return indices < o.indices;
        }
        bool operator==(Region const& o) const { return line == o.line && indices == o.indices; }
    };

    struct ConstStrokeDataContainer
    {
        std::vector<GR_VectorStroke const*> strokes;
        std::set<Region> regions;
    };
    // The same with stroke data, which its users own.
    struct StrokeDataContainer
    {
        std::vector<GR_StrokeData*> strokes;
        std::set<Region> regions;
    };

    using ContourSet = std::set<GR_Contour*>;
    using StrokeSet = std::set<GR_VectorStroke*>;
    using LayerEntry = std::pair<ContourSet, StrokeSet>;
    using LayerMap = std::map<GR_Layer const*, LayerEntry>;
    using ConstStrokeMap = std::map<UT_NodePosition, ConstStrokeDataContainer>;
    using StrokeMap = std::map<UT_NodePosition, StrokeDataContainer>;

    // Where a layer stored at a position stands now; empty when it is gone.
    class LayerTranslate
    {
    public:
        virtual ~LayerTranslate() = default;
        virtual UT_NodePosition operator()(UT_NodePosition const& position) const = 0;
    };

    // Registered with the access that runs an edit, then handed to Restore.
    class ChangeListener : public GR_DrawingAccess::GR_ChangeListener, public LayerTranslate
    {
    public:
        UT_NodePosition operator()(UT_NodePosition const& position) const override;
    };

    DT_DrawingSelection() = default;
    DT_DrawingSelection(DT_DrawingSelection const&) = default;
    DT_DrawingSelection& operator=(DT_DrawingSelection const&) = default;
    virtual ~DT_DrawingSelection();

    virtual bool Store(DT_ToolContext& context, CPersistentStore& store) const;
    virtual bool Restore(DT_ToolContext& context, CPersistentStore& store, LayerTranslate const* translate);

    static UT_Node const* PrimaryNode(UT_Node const* node);
    static UT_Node const* PrimaryNode(GR_Layer const& layer);
    static bool IsSelectable(GR_ManipulableObj* object);

    bool IsEmpty() const { return m_layers.empty() && m_texts.empty() && m_elements.empty(); }
    bool HasObjects() const { return !m_layers.empty(); }
    bool HasText() const { return !m_texts.empty(); }
    bool HasPageElements() const { return !m_elements.empty(); }
    bool HasContour() const;
    bool HasLineStyle() const;
    bool DetermineIfHasGroups() const;
    LayerMap::const_iterator FindLayer(GR_Layer const& layer) const { return m_layers.find(&layer); }
    std::vector<GR_TextLayer const*>::const_iterator FindTextLayer(GR_TextLayer const& text) const;
    bool IsInSelection(GR_VectorStroke* stroke) const;
    // Every stroke IsInSelection answers true for: one walk of the selected
    // contours, for callers that ask about every stroke of a drawing.
    void GetStrokesInSelection(GR_StrokeSet& out) const;
    bool IsInSelection(GR_ManipulableObj* object) const;
    int CountPrimaryObjects() const;
    int CountPrimaryTextObjects() const;
    void GetSelectedPrimaryNodes(std::set<UT_Node const*>& out) const;
    bool GetLineWidth(unsigned int& width) const;
    GR_Box2d GetBoundingBox() const;
    bool GetSelection(GR_Layer const& layer, ConstStrokeDataContainer& out) const;
    void GetSelection(ConstStrokeMap& out, DT_DrawingSelection const& part) const;
    static void GetContourStrokes(GR_Contour const& contour, ConstStrokeDataContainer& out);
    // False when the layer has a filled zone; otherwise what a whole-layer
    // selection would hold: its line strokes, in the order they were made.
    static bool GetLinesOfUnfilledLayer(GR_Layer const& layer, std::vector<GR_VectorStroke*>& lines);
    // The objects a whole-layer selection of it would hold (its line strokes
    // and filled zones), counted up to enough.
    static std::size_t CountWholeLayerObjects(GR_Layer const& layer, std::size_t enough);
    void SplitSelectionInLayers(std::vector<DT_DrawingSelection>& out, DT_ToolContext& context) const;
    void Draw(CGraphicOps& ops);

    LayerMap const& GetLayers() const { return m_layers; }
    std::vector<GR_TextLayer const*> const& GetTextLayers() const { return m_texts; }
    PageElementContainer const& GetPageElements() const { return m_elements; }

    void Clear();
    bool AddToSelection(GR_DrawingAccess const& access, GR_ManipulableObj* object);
    bool AddToSelection(GR_Layer const& layer);
    bool AddToSelection(GR_TextLayer const& text);
    bool AddToSelection(UT_Node const& node);
    bool AddToSelection(GR_PageElementObj* element);
    bool AddToSelection(PageElementContainer const& elements);
    void AddStrokesToSelection(GR_DrawingAccess const& access, std::set<GR_VectorStroke*> const& strokes);
    void AddStrokesToSelection(GR_DrawingAccess const& access, ConstStrokeMap const& strokes);
    bool RemoveFromSelection(GR_DrawingAccess const& access, GR_ManipulableObj* object);
    bool RemoveFromSelection(GR_TextLayer const& text);
    void RemoveStyledStrokeFromSelection();

    // The stored form.
    static bool StoreStrokes(DT_ToolContext& context, CPersistentStore& store, StrokeMap const& strokes);
    // Reads the whole stored block even when the context has no vector
    // drawing to select in, and then answers false.
    bool RestoreStrokes(DT_ToolContext& context, CPersistentStore& store, LayerTranslate const* translate);
    static void StoreTopography(CPersistentStore& store, std::set<Region> const& regions);
    static std::uint32_t RestoreTopography(CPersistentStore& store, std::set<Region>& regions);
    static void RemoveUnrestoredStrokes(ConstStrokeDataContainer& container);

private:
    LayerEntry& Entry(GR_Layer const& layer) { return m_layers[&layer]; }
    void LowLevelAddLayer(GR_Layer const& layer);
    // Reached holds the lines whose connections a run of adds followed
    // already: a line reached from another brings nothing new.
    static void LowLevelAddStroke(GR_DrawingAccess const& access, LayerEntry& entry, GR_VectorStroke* stroke,
                                  std::set<GR_VectorStroke*>& reached);
    static void LowLevelAddStrokes(GR_Layer const& layer, LayerEntry& entry, ConstStrokeDataContainer const& strokes);
    void AddTextLeaf(GR_TextLayer const& text);
    // The records of one part; fills the map of containers it can match.
    void RestoreRecords(DT_ToolContext& context, CPersistentStore& store, LayerTranslate const* translate,
                        GR_VectorDrawingObj* drawing, bool sameDrawing, bool layerFound);

    LayerMap m_layers;
    std::vector<GR_TextLayer const*> m_texts;
    PageElementContainer m_elements;
};

// A node position: its depth, then its indices. A negative depth or one the
// bytes left cannot hold is refused as damaged input.
CPersistentStore& operator>>(CPersistentStore& store, std::vector<unsigned int>& path);

// One stroke block: the key, the record count and the records.
template <class Map>
bool SG_StoreStrokes(CPersistentStore& store, Map const& strokes, AS_DrawingKey const& key);
