#pragma once

// GR_TextLayer: one editable block of formatted text of a vector drawing.
// Characters and their formats live in one byte stream: data records (code
// 0, a 32-bit count, UTF-16 code units) between one-byte format tags (codes
// 1 to 14 with their payloads) that set an attribute from that point on. A
// cursor walks the stream record by record and carries the format in effect
// at its position. Every walk stops at a code above 14 or at a record that
// runs past the end of the stream, never staying on it.
//
// Layout (lines, alignment, kerning) and the glyph drawing go through the
// installed font manager (GR_FontManagerIntrf); the glyph drawing is cached
// and dropped by every change of text or block format.

#include "Service/Drawing/DrawingFwd.h"
#include "Service/Geometry/GR_Box2d.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

class CPersistentStore;
class FM_const_StrokeIterator;
class GR_Color;
template <class T>
class UT_SharedPtr;

class GR_TextLayer
{
public:
    enum CharFormatToken_ : unsigned char {
        eDataRecord = 0,
        eBoldOn = 1,
        eBoldOff = 2,
        eItalicOn = 3,
        eItalicOff = 4,
        eFontSize = 5,
        eSubscriptOn = 6,
        eSubscriptOff = 7,
        eSuperscriptOn = 8,
        eSuperscriptOff = 9,
        eKerningOn = 10,
        eKerningOff = 11,
        eKerningAmount = 12,
        eFillColor = 13,
        eFontId = 14,
    };
    enum BlockFormatStyle_ : std::int32_t { eLeft = 0, eCentred = 1, eRight = 2, eJustified = 3 };

    // Record size by code; for data records the header only.
    static constexpr unsigned uiParamSize[15] = {5, 1, 1, 1, 1, 5, 1, 1, 1, 1, 1, 1, 5, 9, 5};
    static constexpr unsigned short usEol = 13;
    static constexpr double dWorldUnitsPerFontPoint = 5.787037037037037;
    static constexpr double dFontScaleFactor = 0.0012558674125514402;

    class TextStream : public std::vector<unsigned char>
    {
    public:
        // Raises the capacity to at least 16 bytes.
        void Reserve16() { reserve(16); }
    };

    class TextSelection;

    class TextCursor
    {
    public:
        struct TextCursorState
        {
            bool bold = false;
            bool italic = false;
            bool subscript = false;
            bool superscript = false;
            bool kerningOn = true;
            std::int32_t kerning = 0;
            std::uint32_t size = 36;
            long long fillColor = 2;
            std::uint32_t fontId = 0;
            bool operator==(TextCursorState const& o) const;
            bool operator!=(TextCursorState const& o) const { return !(*this == o); }
        };

        // Metrics of a character, a word or a line.
        struct TextMetrix_
        {
            std::int32_t count = 0;
            float width = 0;
            float ascent = 0;
            float descent = 0;
            bool noTrailingSpace = false;
            bool endsWithEol = false;
        };

        enum _FrameOps : int {
            eBox = 0,
            eDraw = 1,
            eDrawSelection = 2,
            eSelectionBoxes = 3,
            eLineMetrics = 4,
            eCharPositions = 5,
            eCharMiddles = 6,
            eCaret = 7,
        };

        explicit TextCursor(TextStream& stream);
        TextCursor(TextCursor const& other) = default;
        TextCursor& operator=(TextCursor const& other);

        TextStream& GetStream() const { return *m_stream; }
        std::size_t GetPosition() const { return m_pos; }
        TextCursorState const& GetState() const { return m_state; }
        TextCursorState& State() { return m_state; }
        std::int32_t GetCharTotal() const { return m_total; }
        std::int32_t GetCharIndex() const { return m_index; }
        std::int32_t GetRecordOffset() const { return m_offset; }
        bool IsValid() const { return m_valid; }

        // Primitives.
        bool skipRecord();
        void updateStateOnCurrentMarker();
        bool readInt64(std::size_t& at, long long& value) const;
        bool goToFirstChar();
        bool goToLastChar();
        bool advanceNChar(unsigned n);
        bool setCursor(int index);
        bool getCharacter(unsigned index, unsigned short& out);
        std::size_t getHerAddress() const { return m_pos + 5 + 2 * std::size_t(m_offset); }
        void insertTag(CharFormatToken_ token, int value);
        void insertTag(CharFormatToken_ token, unsigned int value);
        void insertTag(CharFormatToken_ token, long long value);
        void insertTag(CharFormatToken_ token);
        void toggleMarkerPair(CharFormatToken_ first, CharFormatToken_ second);
        void toggleMarkerPair(CharFormatToken_ token, int value, int previous);
        void toggleMarkerPair(CharFormatToken_ token, unsigned int value, unsigned int previous);
        void toggleMarkerPair(CharFormatToken_ token, long long value, long long previous);
        bool insertEmptyDataRecord();
        bool breakUpDataRecord();
        bool deleteDataRecord(bool keepFilled);
        bool validate();

        // Editing.
        bool insertCharacter(unsigned short c);
        bool deleteChar();
        bool setSuperscript(bool on);
        bool setSubscript(bool on);
        bool setScript(bool on, bool& mine, bool& other, CharFormatToken_ mineOn, CharFormatToken_ otherOn);
        void swapFonts(std::map<unsigned, unsigned> const& map, std::map<unsigned, unsigned>* missing);
        void getUsedFonts(std::set<unsigned>& fonts) const;
        bool removeEmptyRecords();
        bool removeFormatPastLastCharacter();
        bool removeUselessFormatTags();

        // Layout (through the font manager).
        bool frameMaker(_FrameOps op, GR_Matrix2x3 const* transform, int first, int last, int W,
                        BlockFormatStyle_ align, int leftMargin, int rightMargin, int indent, int lineSpacing,
                        GR_Layer* layer, GR_Box2d* box, std::vector<GR_Box2d>* boxes,
                        std::vector<TextMetrix_>* lines, std::vector<GR_Point2d>* points,
                        GR_Point2d* pair) const;
        bool getMaxLineWidth(float& width, GR_Matrix2x3 const* transform, int W, BlockFormatStyle_ align,
                             int leftMargin, int rightMargin, int indent, int lineSpacing) const;
        GR_Box2d getPlainBox(int W, BlockFormatStyle_ align, int leftMargin, int rightMargin, int indent,
                             int lineSpacing) const;
        bool getData(std::vector<TextMetrix_> const& lines, int limit, UT_String& out, TextCursorState& state,
                     unsigned& index);

        // The stream and the cursor. The loaded position is clamped into the
        // stream and the valid flag cleared, so the next edit recounts.
        void Store(CPersistentStore& store) const;
        void Load(CPersistentStore& store);

        // The size of the record at the position, or 0 when it is no record
        // (end of stream, code above 14, running past the end).
        std::size_t RecordSize(std::size_t at) const;
        std::uint32_t DataCount(std::size_t at) const;

    private:
        friend class GR_TextLayer;
        friend class GR_TextLayer::TextSelection;
        void ResetToStart();
        void CountTotal();
        void EmptyStream();
        void ApplyTag(std::size_t at, TextCursorState& state) const;
        void SetDataCount(std::size_t at, std::uint32_t n);
        void InsertBytes(std::size_t at, std::vector<unsigned char> const& bytes);

        std::size_t m_pos = 0;
        TextCursorState m_state;
        TextStream* m_stream;
        std::int32_t m_total = 0;
        std::int32_t m_index = 0;
        std::int32_t m_offset = 0;
        bool m_valid = false;
    };

    class TextSelection
    {
    public:
        explicit TextSelection(TextStream& stream)
            : m_cursor(stream)
        {}

        TextCursor m_cursor;
        std::int32_t m_origin = 0;
        std::int32_t m_count = 0;

        int Start() const { return m_origin + (m_count < 0 ? m_count : 0); }
        int Length() const { return m_count < 0 ? -m_count : m_count; }

        bool toggleMarkerPair(CharFormatToken_ token, long long value);
        bool toggleMarkerPair(CharFormatToken_ token, unsigned int value);
        bool toggleMarkerPair(CharFormatToken_ token, int value);
        bool toggleMarkerPair(CharFormatToken_ setting, CharFormatToken_ restoring);
        bool setFont(unsigned id);
        bool setSize(unsigned size);
        bool setFillColor(long long color);
        bool setKerning(int amount);
        bool setKerning(bool on);
        bool setBold(bool on);
        bool setItalic(bool on);
        bool backSpace();
        UT_String getSelectedText();
        bool setCursorUnderMouse(unsigned& index, GR_Matrix2x3 const* transform, int W, BlockFormatStyle_ align,
                                 int leftMargin, int rightMargin, int indent, int lineSpacing,
                                 GR_Point2d const& point, bool newClick);

    private:
        using TextCursorState = TextCursor::TextCursorState;
        // The steps every format change of the selection shares: the
        // restoring tag after it, the new tag before it, the attribute's
        // tags inside it deleted.
        bool ToggleOver(std::function<bool(TextCursorState const&)> const& isNew,
                        std::function<void(TextCursor&)> const& insertRestoring,
                        std::function<void(TextCursor&)> const& insertNew, unsigned char tag,
                        unsigned char otherTag);
    };

    GR_TextLayer();
    GR_TextLayer(GR_TextLayer const&) = delete;
    GR_TextLayer& operator=(GR_TextLayer const& other);
    ~GR_TextLayer();

    GR_TextNode* GetTextNode() const { return m_node; }
    void SetTextNode(GR_TextNode* node) { m_node = node; }

    TextStream const& GetStream() const { return m_stream; }
    TextCursor& GetCursor() { return m_selection.m_cursor; }
    TextCursor const& GetCursor() const { return m_selection.m_cursor; }
    TextCursor::TextCursorState const& getState() const { return m_selection.m_cursor.GetState(); }
    std::int32_t getSelectionOrigin() const { return m_selection.m_origin; }
    std::int32_t getSelectionCnt() const { return m_selection.m_count; }
    bool isFixedWidth() const { return m_fixedWidth; }
    double getTextWidth() const { return m_textWidth; }
    BlockFormatStyle_ getAlignment() const { return m_alignment; }
    std::int32_t getLeftMargin() const { return m_leftMargin; }
    std::int32_t getRightMargin() const { return m_rightMargin; }
    std::int32_t getIndent() const { return m_indent; }
    std::int32_t getLineSpacing() const { return m_lineSpacing; }
    GR_Matrix2x3 const& getTransform() const { return m_transform; }
    std::int32_t getPageSubLayerId() const { return m_pageSubLayerId; }
    void setPageSubLayerId(std::int32_t id) { m_pageSubLayerId = id; }
    bool isDrawingDirty() const { return m_drawingDirty; }
    void clearDrawingDirty() { m_drawingDirty = false; }

    void setLeftMargin(int v);
    void setRightMargin(int v);
    void setIndent(int v);
    void setLineSpacing(int v);
    void setTransform(GR_Matrix2x3 const& m) { m_transform = m; }
    void applyTransform(GR_Matrix2x3 const& m) { m_transform = m_transform * m; }
    void translate(GR_Vector2d const& v) { m_transform.Translate(v); }
    GR_Point2d getLocation() const { return m_transform.Transform(GR_Point2d(0, 0)); }

    bool goToFirstChar();
    bool goToLastChar();
    TextCursor getTraversalCursor() const;
    void dump() const {}

    // Editing.
    bool insertCharacter(unsigned short c);
    bool insertString(UT_String const& s);
    bool deleteChar();
    bool backSpace();
    bool setFont(unsigned id);
    bool setSize(unsigned size);
    bool setFillColor(long long color);
    bool setKerning(int amount);
    bool setKerning(bool on);
    bool setBold(bool on);
    bool setItalic(bool on);
    bool setSuperscript(bool on);
    bool setSubscript(bool on);
    bool goToPrevChar();
    bool goToNextChar();
    bool incrementSelection();
    bool decrementSelection();
    bool selectToFirstChar();
    bool selectToLastChar();
    bool selectAll();
    UT_String getSelectedText();
    bool cleanUp();
    void swapFonts(std::map<unsigned, unsigned> const& map, std::map<unsigned, unsigned>* missing);
    void getUsedFonts(std::set<unsigned>& fonts) const;

    // Layout and drawing.
    int LayoutWidth() const;
    GR_VectorDrawingObj* getDrawing(CGraphicOps* ops) const;
    GR_VectorDrawingObj* createDrawing(CGraphicOps* ops) const;
    GR_VectorDrawingObj* createSelectionDrawing(std::vector<GR_Box2d>* boxes, CGraphicOps* ops) const;
    GR_VectorDrawingObj* getTransfoDrawing() const;
    GR_Box2d getPlainBox() const;
    // The four corners of the plain box, placed: (min x, min y), (max x,
    // min y), (max x, max y), (min x, max y).
    std::array<GR_Point2d, 4> getTransfoBox() const;
    bool compCursor(GR_Point2d* caret) const;
    bool compCharPos(std::vector<GR_Point2d>* points) const;
    bool setCursorUnderMouse(GR_Point2d const& point, bool newClick);
    bool getData(TextCursor& cursor, UT_String& out, TextCursor::TextCursorState& state, unsigned& index) const;
    void setAlignment(BlockFormatStyle_ a);
    void setFixedWidth(bool v);
    void setTextWidth(double w);

    void Store(CPersistentStore& store) const;
    void Load(CPersistentStore& store);

private:
    void DropDrawing() const;

    TextStream m_stream;
    TextSelection m_selection;
    bool m_fixedWidth = false;
    double m_textWidth = 100.0;
    BlockFormatStyle_ m_alignment = eLeft;
    std::int32_t m_leftMargin = 0;
    std::int32_t m_rightMargin = 0;
    std::int32_t m_indent = 0;
    std::int32_t m_lineSpacing = 0;
    GR_Matrix2x3 m_transform;
    std::int32_t m_pageSubLayerId = 0;
    GR_TextNode* m_node = nullptr;
    mutable std::unique_ptr<GR_VectorDrawingObj> m_drawing;
    mutable bool m_drawingDirty = true;
};

// A glyph outline's contours as closed strokes of the layer, one stroke per
// contour, each point through the matrix and every stroke in the colour.
void GR_AppendGlyphOutline(FM_const_StrokeIterator begin, FM_const_StrokeIterator end, GR_Matrix2x3 const& matrix,
                           UT_SharedPtr<GR_Color> const& colour, GR_Layer& layer);
