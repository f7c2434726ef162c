#pragma once

// The program's current font properties, which text objects get: the text
// panel, the text access or the selection tool writes a value, then tells
// every other observer which property changed. The drawing-tool manager
// passes each change to its current tool.

#include "Service/Color/CM_ColorId_t.h"
#include "Service/UtilitiesSrv/OB_Observable.h"

#include <QColor>

#include <cstdint>

class OB_FontPropUpdateData
{
public:
    // Which value changed; eAll for every one, eRefresh for none (the text
    // parties read their text's format again).
    enum Property : std::int32_t {
        eAll = 0,
        eFont = 1,
        eSize = 2,
        eBold = 3,
        eItalic = 4,
        eScriptPosition = 5,
        eAlignment = 6,
        eOutlineColor = 7,
        eFillColor = 8,
        eIndent = 9,
        eLineSpacing = 10,
        eLeftMargin = 11,
        eRightMargin = 12,
        eKerning = 13,
        eAutoKerning = 14,
        eRefresh = 15,
    };

    OB_FontPropUpdateData() = default;
    OB_FontPropUpdateData(std::int32_t changed, bool undo)
        : property(changed)
        , recordUndo(undo)
    {}

    std::int32_t property = eAll;
    // Whether the receiver records its change as an undo step.
    bool recordUndo = true;
};

class FUI_FontPropObserverInterface
{
public:
    virtual ~FUI_FontPropObserverInterface() = default;
    virtual void OnUpdateFontProperties(OB_FontPropUpdateData const& data) = 0;
};

class FUI_FontPropObservable
    : public OB_Observable<FUI_FontPropObserverInterface, OB_FontPropUpdateData const,
                           &FUI_FontPropObserverInterface::OnUpdateFontProperties>
{
public:
    // Position in the available-font list.
    std::uint32_t m_fontId = 0;
    std::uint32_t m_size = 0;
    bool m_bold = false;
    bool m_italic = false;
    // 0 normal, 1 subscript, 2 superscript.
    std::int32_t m_scriptPosition = 0;
    // 0 left, 1 centre, 2 right, 3 justified.
    std::int32_t m_alignment = 0;
    std::int32_t m_kerning = 0;
    bool m_autoKerning = false;
    std::int32_t m_indent = 0;
    std::int32_t m_lineSpacing = 0;
    std::int32_t m_leftMargin = 0;
    std::int32_t m_rightMargin = 0;
    QColor m_outlineColor;
    CM_ColorId_t m_fillColorId{0};
};

extern FUI_FontPropObservable FUI_GlobalFontPropObservable;
