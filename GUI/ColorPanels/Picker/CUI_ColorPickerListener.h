#pragma once

// CUI_ColorPickerListener: what an object hears from the program's colour
// picker: the advanced picker closed with a colour, the picked colour
// changed, the kind of colour changed.

class CM_SingleVersionColor;

class CUI_ColorPickerListener
{
public:
    virtual ~CUI_ColorPickerListener() = default;
    virtual void OnAdvancedColorPickerClosed(const CM_SingleVersionColor& colour) = 0;
    virtual void OnColorPickerChange(const CM_SingleVersionColor& colour) = 0;
    virtual void OnColorTypeChange(bool gradient) = 0;
};
