/*
 * Stands in for the host side of an import and keeps what it is given in public fields for tests
 * to inspect. One object plays all four roles, so the importer reaches the palette manager and
 * message handler through GetFramework and ends up back here. Colours are registered first and
 * answered with opaque handles; the SetCurrent calls turn those handles into indexes and hold them
 * as current state, which AddStroke copies into each stroke. Strokes land in the last layer of the
 * last page, so the order of calls decides where they go.
 */
#pragma once

// A drawing factory, framework, palette manager and message handler that
// only record what a drawing importer hands them: pages, layers, strokes
// with their side colours and line styles, palette entries and reported
// features. For the PDF reader's tests and its fuzz harness.

#include "Service/Import/SDK/SDK_Importer.h"

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

class PdfRecordingFactory : public SDK_DrawingFactory,
                            public SDK_Framework,
                            public SDK_PaletteManager,
                            public SDK_MessageHandler
{
public:
    struct Colour
    {
        bool gradient = false;
        SDK_RGBA_Base<unsigned char> rgba;
        SDK_Gradient stops;
    };
    struct Stroke
    {
        std::vector<SDK_Point> points;
        // Positions in points, not counts; the last entry is the position of the last point.
        std::vector<int> ends;
        int side0 = -1; // index into colours, -1 none
        int side1 = -1;
        // Kept for side 0 alone: gradients and textures set it, and a plain colour puts it back to
        // the default.
        SDK_Matrix2x3 matrix0;
        int style = 0;
        float width = 0;
        int lineColour = -1;
        int shape = 0; // the createLayerAbove it went to, counted per drawing
    };
    struct Layer
    {
        std::u16string name;
        std::vector<Stroke> strokes;
        // Number of createLayerAbove calls so far in this layer, so numbering starts again with
        // each BeginLayer.
        int shapes = 0;
    };
    struct Page
    {
        std::u16string name;
        std::vector<Layer> layers;
    };

    explicit PdfRecordingFactory(bool layers = false)
        : m_layersOn(layers)
    {}

    std::vector<Page> pages;
    std::vector<Colour> colours;
    // A set, so a feature reported several times appears once, while messages keeps repeats and
    // their order.
    std::set<int> features;
    std::vector<std::u16string> messages;
    // Counts requests, AddPalette included, not distinct names.
    int palettesMade = 0;
    // Cancels the import after this many CancelImport calls (-1 never).
    int cancelAfter = -1;

    std::size_t StrokeCount() const
    {
        std::size_t n = 0;
        for (const Page& p : pages)
            for (const Layer& l : p.layers)
                n += l.strokes.size();
        return n;
    }

    // SDK_DrawingFactory
    void BeginDrawing() override
    {
        pages.emplace_back();
        m_inLayer = false;
    }
    // The name arrives when the drawing ends, so a page has an empty name until then.
    void EndDrawing(const unsigned short* name) override
    {
        if (!pages.empty())
            pages.back().name = Name(name);
    }
    bool MultiLayerEnabled() override { return m_layersOn; }
    void BeginLayer() override
    {
        // An importer may open a layer without BeginDrawing; a page is made here so that the layer
        // has somewhere to go.
        if (pages.empty())
            pages.emplace_back();
        pages.back().layers.emplace_back();
        m_inLayer = true;
    }
    void EndLayer(const unsigned short* name) override
    {
        if (!pages.empty() && !pages.back().layers.empty())
            pages.back().layers.back().name = Name(name);
        m_inLayer = false;
    }
    // Stays in force for later strokes until set again. A null or unknown handle becomes -1,
    // meaning no colour on that side.
    void SetCurrentColor(StrokeSide side, const SDK_ColorID* color) override
    {
        (side == eSide1 ? m_side1 : m_side0) = Index(color);
        if (side == eSide0)
            m_matrix0 = SDK_Matrix2x3{};
    }
    void SetCurrentColor(StrokeSide side, const SDK_GradientID* gradient, const SDK_Matrix2x3& matrix) override
    {
        (side == eSide1 ? m_side1 : m_side0) = Index(gradient);
        if (side == eSide0)
            m_matrix0 = matrix;
    }
    void SetCurrentColor(StrokeSide side, const SDK_TextureID* texture, const SDK_Matrix2x3& matrix) override
    {
        // The cast is harmless because Index looks the address up and does not read through it.
        // AddTexture hands out null, so such a side is recorded as -1.
        SetCurrentColor(side, reinterpret_cast<const SDK_GradientID*>(texture), matrix);
    }
    void SetCurrentStrokeStyle(StrokeStyle style) override { m_style = int(style); }
    void SetCurrentStrokeColor(const SDK_ColorID* color) override { m_line = Index(color); }
    void SetCurrentStrokeWidth(float width) override { m_width = width; }
    // Returns null and records nothing without a layer handle, with fewer than two ends or before
    // any page exists. The layer handle is tested for null but does not choose the layer: the
    // stroke goes to the newest one.
    SDK_StrokeID* AddStroke(SDK_LayerID* layer, int count, const int* ends, SDK_Point* points) override
    {
        if (!layer || count < 2 || pages.empty())
            return nullptr;
        if (pages.back().layers.empty())
            pages.back().layers.emplace_back();
        Stroke s;
        s.ends.assign(ends, ends + count);
        // The last end is an inclusive position, hence the + 1: ends {0, 3} copy points 0 to 3,
        // four in all.
        s.points.assign(points, points + ends[count - 1] + 1);
        s.side0 = m_side0, s.side1 = m_side1, s.matrix0 = m_matrix0;
        s.style = m_style, s.width = m_width, s.lineColour = m_line;
        // Strokes added after the first createLayerAbove of a layer get 1, after the second 2; 0
        // means none had been called.
        s.shape = pages.back().layers.back().shapes;
        pages.back().layers.back().strokes.push_back(std::move(s));
        return Handle<SDK_StrokeID>();
    }
    SDK_StrokeID* copyStroke(SDK_LayerID*, SDK_StrokeID*) override { return nullptr; }
    int getLayerType(SDK_LayerID*) override { return 0; }
    void beginOperations() override {}
    // Makes no Layer of its own. It advances the shape counter of the current layer, creating that
    // layer if the importer never called BeginLayer.
    SDK_LayerID* createLayerAbove(int) override
    {
        if (pages.empty())
            return nullptr;
        if (pages.back().layers.empty())
            pages.back().layers.emplace_back();
        ++pages.back().layers.back().shapes;
        return Handle<SDK_LayerID>();
    }
    void endOperations() override {}
    SDK_LayerID* getDrawingLayer(int) override { return nullptr; }
    int getNumLayer() override { return 0; }
    SDK_StrokeID* getFirstStroke(SDK_LayerID*) override { return nullptr; }
    SDK_StrokeID* getNextStroke(SDK_LayerID*, SDK_StrokeID*) override { return nullptr; }
    SDK_ShaderID* createShaderWith(const SDK_ColorID*) override { return nullptr; }
    SDK_ShaderID* createShaderWith(const SDK_GradientID*, const SDK_Matrix2x3&) override { return nullptr; }
    SDK_ShaderID* createShaderWith(const SDK_TextureID*, const SDK_Matrix2x3&) override { return nullptr; }
    SDK_ShaderID* createEraser() override { return nullptr; }
    // The same object serves as framework, message handler and palette manager, so it must outlive
    // any importer that keeps one of these pointers.
    SDK_Framework* GetFramework() override { return this; }
    double GetModelWidth() override { return 2500; }
    double GetRoundingQuantum() override { return 1.0 / 1024; }
    // With cancelAfter = 2 the first two calls answer false and the third true; 0 cancels at the
    // first call. While it is negative the calls are not counted.
    bool CancelImport() override { return cancelAfter >= 0 && m_cancelCalls++ >= cancelAfter; }
    SDK_ModelBox getModelBox() override { return {}; }
    void changeLineStyle(SDK_StrokeID*, StrokeStyle) override {}
    void setShader(SDK_StrokeID*, StrokeSide, SDK_ShaderID*) override {}
    SDK_ShaderID* getCurrentColor(StrokeSide) override { return nullptr; }
    void getStrokeData(SDK_StrokeID*) override {}
    SDK_StrokeID* InsertStroke(SDK_LayerID*) override { return nullptr; }
    void setCurrentShader(StrokeSide, SDK_ShaderID*) override {}
    SDK_ShaderID* createClipShader() override { return nullptr; }
    void clearStrokeData() override {}
    void AppendPoint(const SDK_Point&, bool) override {}
    bool closePath() override { return false; }

    // SDK_Framework
    void RegisterDrawingImporter(SDK_DrawingImporter*) override {}
    void UnregisterDrawingImporter(SDK_DrawingImporter*) override {}
    void RegisterMovieImporter(SDK_MovieImporter*) override {}
    void UnregisterMovieImporter(SDK_MovieImporter*) override {}
    void RegisterBitmapImporter(SDK_BitmapImporter*) override {}
    void UnregisterBitmapImporter(SDK_BitmapImporter*) override {}
    SDK_MessageHandler* GetMessageHandler() override { return this; }
    SDK_PaletteManager* GetPaletteManager() override { return this; }

    // SDK_PaletteManager
    SDK_Palette* FindOrAddPalette(const char*) override
    {
        // Every call makes a fresh handle, even for a name seen before.
        ++palettesMade;
        return Handle<SDK_Palette>();
    }
    SDK_Palette* AddPalette(const char* name) override { return FindOrAddPalette(name); }
    SDK_ColorID* FindOrAddColor(SDK_Palette*, const SDK_RGBA_Base<unsigned char>& color) override
    {
        // Packs the four channels into one key, red lowest: r 1, g 2, b 3, a 255 gives 0xFF030201.
        // Colours that differ in alpha alone stay separate entries.
        const std::uint32_t key = std::uint32_t(color.r) | std::uint32_t(color.g) << 8 | std::uint32_t(color.b) << 16
                                  | std::uint32_t(color.a) << 24;
        auto known = m_solid.find(key);
        // A colour seen before gets the same handle again, so colours holds each solid colour
        // once.
        if (known != m_solid.end())
            return reinterpret_cast<SDK_ColorID*>(&m_ids[std::size_t(known->second)]);
        Colour c;
        c.rgba = color;
        int* id = Add(c);
        m_solid.emplace(key, *id);
        return reinterpret_cast<SDK_ColorID*>(id);
    }
    SDK_ColorID* AddColor(SDK_Palette* palette, const SDK_RGBA_Base<unsigned char>& color) override
    {
        return FindOrAddColor(palette, color);
    }
    SDK_GradientID* FindOrAddGradient(SDK_Palette*, const SDK_Gradient& gradient) override
    {
        // Gradients are not compared with earlier ones: adding the same one twice gives two
        // entries and two handles.
        Colour c;
        c.gradient = true;
        c.stops = gradient;
        return reinterpret_cast<SDK_GradientID*>(Add(c));
    }
    SDK_GradientID* AddGradient(SDK_Palette* palette, const SDK_Gradient& gradient) override
    {
        return FindOrAddGradient(palette, gradient);
    }
    SDK_TextureID* AddTexture(SDK_Palette*, int, int, const SDK_RGBA_Base<unsigned char>*, bool) override
    {
        return nullptr;
    }

    // SDK_MessageHandler
    void HandleMessage(MessageFlags, const unsigned short* text) override { messages.push_back(Name(text)); }
    void HandleUnsupportedFeatureWarning(UnsupportedFeature feature) override { features.insert(int(feature)); }

private:
    // Copies up to the terminating zero, but at most kUnits units; a null name gives an empty
    // string.
    static std::u16string Name(const unsigned short* name)
    {
        std::u16string out;
        for (int i = 0; name && i < SDK_FileSpec::kUnits && name[i]; ++i)
            out.push_back(char16_t(name[i]));
        return out;
    }
    // Appends to colours and m_ids together, so the value stored at a handle is the index of its
    // colour. The returned address is the handle.
    int* Add(const Colour& c)
    {
        colours.push_back(c);
        m_ids.push_back(int(colours.size() - 1));
        m_index.emplace(&m_ids.back(), m_ids.back());
        return &m_ids.back();
    }
    int Index(const void* id) const
    {
        auto known = m_index.find(id);
        return known == m_index.end() ? -1 : known->second;
    }
    // Makes a distinct non-null address to pass as an SDK object. It points to an int, so it may
    // be compared or tested for null but not used as a T.
    template <typename T>
    T* Handle()
    {
        m_handles.push_back(0);
        return reinterpret_cast<T*>(&m_handles.back());
    }

    bool m_layersOn;
    bool m_inLayer = false;
    int m_side0 = -1, m_side1 = -1, m_line = -1, m_style = 0;
    float m_width = 0;
    SDK_Matrix2x3 m_matrix0;
    int m_cancelCalls = 0;
    // Must be a deque: growing at the end leaves existing elements in place, so the addresses
    // handed out as handles stay valid. A vector would move them.
    std::deque<int> m_ids;
    // Keyed by addresses inside this object's m_ids, so a copied factory would not have matching
    // handles for its own colours.
    std::map<const void*, int> m_index;
    std::map<std::uint32_t, int> m_solid;
    std::deque<int> m_handles;
};
