#pragma once

// HWPI_M_Text: a text graphic of a tablet-app drawing: a string in a font
// family, size, colour and alignment, placed by two corners in drawing
// coordinates. It is also the layer that shows it: a frame in view
// coordinates, an opacity and its laid-out string (QFont and QTextLayout).
//
// Layout runs through the drawing context current when the text was made
// or decoded (or the current one, once that context is gone): the font is
// laid out at the size times the context's scale times 2, within the view.
// Reading a text keeps its stored corners over the computed ones.

#include "GUI/TabletProjects/Archive/DT_Context.h"
#include "GUI/TabletProjects/Archive/HWPI_M_Graphic.h"
#include "GUI/TabletProjects/Archive/M_Types.h"

#include <QFont>
#include <QString>

#include <memory>
#include <string>

class QPainter;

class HWPI_M_Text : public HWPI_M_TextGraphic
{
public:
    enum Alignment { eLeft = 0, eCenter = 1, eRight = 2 };

    HWPI_M_Text();
    ~HWPI_M_Text() override;

    // A new text at a view point: laid out there, which gives its corners.
    static std::shared_ptr<HWPI_M_Text> initWithTextAtPosition(std::string const& text, M_Point viewPosition,
                                                               float fontSize, std::string const& fontName,
                                                               M_RGB color, int32_t align);
    // All placement given (the copy's form); the layer id stays 0.
    static std::shared_ptr<HWPI_M_Text> initWithText(std::string const& text, float fontSize,
                                                     std::string const& fontName, M_RGB color, M_Rect frame,
                                                     M_Point lowerLeft, M_Point topRight, int32_t align);
    // Keeps the layer id.
    std::shared_ptr<HWPI_M_Text> copyText() const;
    HWPI_GraphicPtr copy() const override { return copyText(); }

    // Registers "HWPI_M_Text" with its decoder.
    static void Register(PLAR_ClassRegistry& registry);
    // Reads "textString", "fontName", "color", "fontSize", "layerId",
    // "align", lays the text out, then takes "frame", "lowerLeft" and
    // "topRight" as stored and places the layer.
    static std::shared_ptr<PLAR_Object> decode(PLAR_Decoder& coder);

    M_Point getPosition() const override { return _lowerLeft; }
    M_Point getTopRight() const { return _topRight; }
    float getSize() const override { return _fontSize; }
    M_RGB getColour() const override { return _color; }
    // As read: a value outside 0-2 stays, and lays out left.
    int32_t getAlignment() const override { return _align; }
    int32_t getLayerId() const { return _layerId; }
    std::string const& fontName() const override { return _fontName; }
    std::string const& textString() const override { return _textString; }
    M_Rect getStoredFrame() const { return _frame; }
    DT_Context* _contextValue() const;
    uint32_t getId() const override { return 0; }
    void setId(uint32_t) override {}

    void setAlignment(int32_t align) { _align = align; }
    void setLayerId(int32_t id) { _layerId = id; }
    void set_textString(std::string text) { _textString = std::move(text); }
    void set_fontName(std::string name) { _fontName = std::move(name); }
    void set_context(DT_Context* context);
    void editText(std::string const& text, std::string const& font, float size, int32_t align);
    // Scales the size and both corners about the centre, then moves them;
    // text is never turned.
    void applyTransformToGraphic(M_Point translation, M_Point center, float rotation, float scale) override;
    // The view changed: the layer is placed and its font made again.
    void hasTransform();

    // Layout.
    void setupAttributedText();
    void updateFrame();
    void resetFrame(M_Point origin);
    QFont newFontWithAttributes(QString const& family, float size) const;
    // The size the string takes within `constraint` (width first, lines
    // broken at words).
    static M_Size suggestSize(QString const& text, QFont const& font, M_Size constraint);
    float boundingHeightForWidth(float width) const;
    float boundingWidthForHeight(float height) const;
    void drawInContext(QPainter* painter) const;

    // Geometry.
    M_Rect getBoundingBox() const override;
    bool intersectRectangle(M_Rect const& rect) const override;

    // The layer.
    M_Rect layerFrame() const { return m_layerFrame; }
    float opacity() const { return m_opacity; }
    void setOpacity(float opacity) { m_opacity = opacity; }
    // 0 left, 1 centre, 2 right: what the layer draws with.
    int alignmentMode() const { return m_alignmentMode; }
    QFont const& layoutFont() const { return m_font; }

private:
    M_Point ToModel(M_Point view) const;
    M_Point ToView(M_Point model) const;
    M_Size ViewSize() const;
    float ContextScale() const;

    int32_t _layerId = 0;
    std::string _textString;
    M_RGB _color;
    float _fontSize = 0;
    M_Point _lowerLeft;
    M_Point _topRight;
    M_Rect _frame;
    std::string _fontName;
    bool _commitTransformToObject = false;
    int32_t _align = eLeft;
    DT_Context* _context = nullptr;
    std::weak_ptr<void const> m_contextAlive;

    M_Rect m_layerFrame;
    float m_opacity = 1.0f;
    int m_alignmentMode = eLeft;
    QFont m_font;
    bool m_needsDisplay = false;
};
