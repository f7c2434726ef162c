#pragma once

// CUI_TintOffsetDlg: tints every colour of one palette at once, with the
// palette itself as the preview. Offset mode adds offsets to red, green and
// blue (or hue, saturation and value) and alpha; blend mode blends every
// colour toward one tint colour. The dialog computes no colour: after each
// change it hands its listener the untinted snapshot and the parameters,
// not final; Accept hands them once more as final, and Reject hands neutral
// parameters so that the listener puts the palette back.

#include "GUI/Widgets/UI_DialogController.h"
#include "Service/Color/CM_Tint.h"
#include "Service/Color/Values/CM_Rgba.h"

#include <QPointer>

class CM_Palette;
class QLabel;
class QLineEdit;
class QSlider;

class CUI_TintOffsetDlgInterface
{
public:
    virtual ~CUI_TintOffsetDlgInterface() = default;
    virtual void OnTintOffset(CM_Palette* source, CM_TintOffsetParam& param, bool final) = 0;
};

class CUI_TintBlendDlgInterface
{
public:
    virtual ~CUI_TintBlendDlgInterface() = default;
    virtual void OnTintBlend(CM_Palette* source, CM_Rgba const& colour, int percent, bool final) = 0;
};

class CUI_TintOffsetDlg : public UI_DialogController
{
    Q_OBJECT

public:
    CUI_TintOffsetDlg(QWidget* parent, CUI_TintOffsetDlgInterface* listener, CM_Palette* palette);
    CUI_TintOffsetDlg(QWidget* parent, CUI_TintBlendDlgInterface* listener, CM_Palette* palette);
    ~CUI_TintOffsetDlg() override;

    CM_Rgba const& GetTintColor() const { return m_tintColor; }
    bool IsRGB() const { return m_isRGB; }

    // The controls, in the order the form names them.
    enum Control { eAlpha, eBlending, eRed, eGreen, eBlue, eHue, eSaturation, eValue, eControlCount };
    QSlider* Slider(Control control) const;
    QLineEdit* Field(Control control) const;

public slots:
    void Accept() override;
    void Reject() override;
    void OnAlphaSlider(int value);
    void OnBlendingSlider(int value);
    void OnRGBRedSlider(int value);
    void OnRGBGreenSlider(int value);
    void OnRGBBlueSlider(int value);
    void OnHSVHSlider(int value);
    void OnHSVSSlider(int value);
    void OnHSVVSlider(int value);
    void OnAlphaLineEdit(const QString& text);
    void OnBlendingLineEdit(const QString& text);
    void OnRGBRedLineEdit(const QString& text);
    void OnRGBGreenLineEdit(const QString& text);
    void OnRGBBlueLineEdit(const QString& text);
    void OnHSVHLineEdit(const QString& text);
    void OnHSVSLineEdit(const QString& text);
    void OnHSVVLineEdit(const QString& text);
    void OnRGBHSVSwitch(int id);

private:
    void InitInterface(QWidget* parent);
    void SetCurrentParam(CM_TintOffsetParam& param) const;
    void UpdateColor(CM_TintOffsetParam const& param);
    void Reset();
    void OnRgbChange(CM_TintRgbParam const& rgb);
    void OnHsvChange(CM_TintHsvParam const& hsv);
    void Send(CM_TintOffsetParam param, bool final);
    void SliderMoved(Control control, int value);
    void FieldEdited(Control control, const QString& text);
    void SetQuietly(Control control, int value);
    bool IsBlend() const { return m_blendListener != nullptr; }

    QPointer<QLabel> m_colorBox;
    QPointer<QSlider> m_sliders[eControlCount];
    QPointer<QLineEdit> m_fields[eControlCount];
    CM_Palette* m_paletteCopy = nullptr;
    CUI_TintOffsetDlgInterface* m_offsetListener = nullptr;
    CUI_TintBlendDlgInterface* m_blendListener = nullptr;
    CM_Rgba m_tintColor{0, 0, 0, 255};
    bool m_isRGB = true;
};
