/*
 * Turns eight slider and field pairs into tint parameters and passes them to whichever one of two
 * listeners the constructor received. A slider move or a typed number ends in SliderMoved, which
 * brings the field into line, gathers the parameters and calls Send. Send picks the listener, and
 * in blend mode first works out the tint colour and paints the swatch. The sliders hold the state:
 * parameters are read from them afresh each time, and only the colour mode and the last tint
 * colour are stored. Programmatic changes block signals so that one edit gives one notification.
 */
#include "GUI/ColorPanels/CUI_TintOffsetDlg.h"

#include "GUI/ColorPanels/CUI_DrawHelperQt.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Persistence/DB_CopyObject.h"
#include "Service/UtilitiesSrv/UT_ColorSpace.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QDialog>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>

namespace tint_dlg {

QString TintTr(const char* text)
{
    return QCoreApplication::translate("CUI_TintOffsetDlg", text);
}

// One row for each control: its two names in the form, its range in each mode and where it starts.
// Rows must stand in the order of the Control enum, which indexes them.
struct ControlSpec
{
    const char* slider;
    const char* field;
    int offsetMin, offsetMax, blendMin, blendMax;
    // The starting value of each mode; -1 keeps the form's.
    int offsetStart, blendStart;
};

// Blending's slider follows its field, 0 to 100.
constexpr ControlSpec kControls[CUI_TintOffsetDlg::eControlCount] = {
    {"alphaSlider", "alphaLineEdit", -255, 255, 0, 255, 0, 255},
    {"blendingSlider", "blendingLineEdit", 0, 100, 0, 100, 100, 50},
    {"rSlider", "rLineEdit", -255, 255, 0, 255, -1, -1},
    {"gSlider", "gLineEdit", -255, 255, 0, 255, -1, -1},
    {"bSlider", "bLineEdit", -255, 255, 0, 255, -1, -1},
    {"hSlider", "hLineEdit", -360, 360, 0, 360, -1, -1},
    {"sSlider", "sLineEdit", -100, 100, 0, 100, 0, 100},
    {"vSlider", "vLineEdit", -100, 100, 0, 100, 0, 100},
};

} // namespace tint_dlg

using namespace tint_dlg;

CUI_TintOffsetDlg::CUI_TintOffsetDlg(QWidget* parent, CUI_TintOffsetDlgInterface* listener, CM_Palette* palette)
    : UI_DialogController(nullptr, "Tint Offset Dialog")
    , m_offsetListener(listener)
{
    // The snapshot must exist before InitInterface, which already sends a first preview from it.
    DB_CopyObject<CM_Palette>(palette, m_paletteCopy, nullptr, AS_DopeSheetId(-1));
    InitInterface(parent);
}

CUI_TintOffsetDlg::CUI_TintOffsetDlg(QWidget* parent, CUI_TintBlendDlgInterface* listener, CM_Palette* palette)
    : UI_DialogController(nullptr, "Tint Blend Dialog")
    , m_blendListener(listener)
{
    DB_CopyObject<CM_Palette>(palette, m_paletteCopy, nullptr, AS_DopeSheetId(-1));
    InitInterface(parent);
}

CUI_TintOffsetDlg::~CUI_TintOffsetDlg()
{
    // Listeners receive this same pointer as their source, so it is good only while the dialog
    // lives.
    delete m_paletteCopy;
}

QSlider* CUI_TintOffsetDlg::Slider(Control control) const
{
    return m_sliders[control];
}

QLineEdit* CUI_TintOffsetDlg::Field(Control control) const
{
    return m_fields[control];
}

// Finds the controls, gives them range and start value, sends the first preview and only then
// connects the signals. Without a dialog it stops early and the control pointers stay null, which
// the other methods allow for.
void CUI_TintOffsetDlg::InitInterface(QWidget* parent)
{
    LoadDialog("forms/CUI_OffsetTintDlg.ui", parent);
    QDialog* dialog = GetDialog();
    if (!dialog)
        return;
    m_colorBox = dialog->findChild<QLabel*>(QStringLiteral("colorBox"));
    for (int c = 0; c < eControlCount; ++c) {
        m_sliders[c] = dialog->findChild<QSlider*>(QString::fromLatin1(kControls[c].slider));
        m_fields[c] = dialog->findChild<QLineEdit*>(QString::fromLatin1(kControls[c].field));
    }
    if (m_colorBox)
        m_colorBox->setFixedSize(22, 22);
    dialog->setWindowTitle(IsBlend() ? TintTr("Tint Blend") : TintTr("Tint Offset"));
    if (!IsBlend() && m_colorBox)
        m_colorBox->hide();
    for (int c = 0; c < eControlCount; ++c) {
        const ControlSpec& spec = kControls[c];
        const int low = IsBlend() ? spec.blendMin : spec.offsetMin;
        const int high = IsBlend() ? spec.blendMax : spec.offsetMax;
        if (m_sliders[c]) {
            const QSignalBlocker quiet(m_sliders[c]);
            m_sliders[c]->setRange(low, high);
        }
        if (m_fields[c])
            m_fields[c]->setValidator(new QIntValidator(low, high, m_fields[c]));
        const int start = IsBlend() ? spec.blendStart : spec.offsetStart;
        // A start of -1 means the slider's own value, read after setRange has fitted it to the new
        // limits. Red, for instance, keeps the form's number and the call merely copies it into
        // the field.
        SetQuietly(Control(c), start >= 0 || c == eAlpha ? start : (m_sliders[c] ? m_sliders[c]->value() : 0));
    }
    InstallOKCancelButtons(UT_String("m_OKCancelButtons"));

    // This notifies the listener while the constructor is still running, so the listener must be
    // ready before the dialog is made. The sliders already hold their start values here.
    OnRGBHSVSwitch(0);

    auto* group = new QButtonGroup(dialog->findChild<QWidget*>(QStringLiteral("buttonGroup")));
    if (auto* rgb = dialog->findChild<QAbstractButton*>(QStringLiteral("rgbRadioButton")))
        group->addButton(rgb, 0);
    if (auto* hsv = dialog->findChild<QAbstractButton*>(QStringLiteral("hsvRadioButton")))
        group->addButton(hsv, 1);
    auto* stack = dialog->findChild<QStackedWidget*>(QStringLiteral("widgetStack"));
    if (stack)
        stack->setCurrentIndex(0);
    connect(group, &QButtonGroup::idClicked, this, [this, stack](int id) {
        if (stack)
            stack->setCurrentIndex(id);
        OnRGBHSVSwitch(id);
    });

    using Slot = void (CUI_TintOffsetDlg::*)(int);
    using FieldSlot = void (CUI_TintOffsetDlg::*)(const QString&);
    // Both tables are indexed by Control, so their order must follow the enum just as kControls
    // does.
    const Slot sliders[eControlCount] = {
        &CUI_TintOffsetDlg::OnAlphaSlider,  &CUI_TintOffsetDlg::OnBlendingSlider, &CUI_TintOffsetDlg::OnRGBRedSlider,
        &CUI_TintOffsetDlg::OnRGBGreenSlider, &CUI_TintOffsetDlg::OnRGBBlueSlider, &CUI_TintOffsetDlg::OnHSVHSlider,
        &CUI_TintOffsetDlg::OnHSVSSlider,   &CUI_TintOffsetDlg::OnHSVVSlider};
    const FieldSlot fields[eControlCount] = {
        &CUI_TintOffsetDlg::OnAlphaLineEdit,    &CUI_TintOffsetDlg::OnBlendingLineEdit,
        &CUI_TintOffsetDlg::OnRGBRedLineEdit,   &CUI_TintOffsetDlg::OnRGBGreenLineEdit,
        &CUI_TintOffsetDlg::OnRGBBlueLineEdit,  &CUI_TintOffsetDlg::OnHSVHLineEdit,
        &CUI_TintOffsetDlg::OnHSVSLineEdit,     &CUI_TintOffsetDlg::OnHSVVLineEdit};
    for (int c = 0; c < eControlCount; ++c) {
        if (m_sliders[c])
            connect(m_sliders[c], &QSlider::valueChanged, this, sliders[c]);
        if (m_fields[c])
            connect(m_fields[c], &QLineEdit::textChanged, this, fields[c]);
    }
    dialog->adjustSize();
}

// Sets slider and field together without notifying anyone. The value is read back from the slider,
// which limits it to its range, so the field shows what was really stored: 300 for a slider ending
// at 255 gives 255 in both.
void CUI_TintOffsetDlg::SetQuietly(Control control, int value)
{
    if (QSlider* slider = m_sliders[control]) {
        const QSignalBlocker quiet(slider);
        slider->setValue(value);
        value = slider->value();
    }
    if (QLineEdit* field = m_fields[control]) {
        const QSignalBlocker quiet(field);
        field->setText(QString::number(value));
    }
}

namespace tint_dlg {

// A control missing from the form counts as 0.
int ValueOf(const QPointer<QSlider>& slider)
{
    return slider ? slider->value() : 0;
}

} // namespace tint_dlg

using namespace tint_dlg;

// Reads the sliders, not the fields, because a field may hold half-typed text. Percentages become
// fractions, so a saturation of 50 gives 0.5, while hue stays in degrees. Only the half of the
// parameters that belongs to the current mode is filled in.
void CUI_TintOffsetDlg::SetCurrentParam(CM_TintOffsetParam& param) const
{
    param.m_alpha = ValueOf(m_sliders[eAlpha]);
    param.m_blending = float(ValueOf(m_sliders[eBlending])) / 100.0f;
    if (m_isRGB) {
        param.m_hsvMode = 0;
        param.m_rgb = CM_TintRgbParam{ValueOf(m_sliders[eRed]), ValueOf(m_sliders[eGreen]), ValueOf(m_sliders[eBlue])};
    } else {
        param.m_hsvMode = 1;
        param.m_hsv = CM_TintHsvParam{float(ValueOf(m_sliders[eHue])), float(ValueOf(m_sliders[eSaturation])) / 100.0f,
                                      float(ValueOf(m_sliders[eValue])) / 100.0f};
    }
}

// Makes the tint colour from absolute values and paints it in the swatch. It runs in blend mode
// only; in offset mode the tint colour keeps its initial value.
void CUI_TintOffsetDlg::UpdateColor(CM_TintOffsetParam const& param)
{
    // Limits a value before narrowing it to a byte, where 256 would otherwise wrap to 0.
    const auto channel = [](int v) { return static_cast<unsigned char>(std::clamp(v, 0, 255)); };
    if (param.m_hsvMode == 0) {
        m_tintColor = CM_Rgba(channel(param.m_rgb.m_red), channel(param.m_rgb.m_green), channel(param.m_rgb.m_blue),
                              channel(param.m_alpha));
    } else {
        HSV hsv;
        hsv.hue = param.m_hsv.m_hue;
        hsv.saturation = param.m_hsv.m_saturation;
        hsv.value = param.m_hsv.m_value;
        unsigned long packed = 0;
        HSVtoRGB(hsv, packed);
        // The packed value carries red in its lowest byte, then green, then blue: 0x0000ff is pure
        // red.
        m_tintColor = CM_Rgba(static_cast<unsigned char>(packed & 0xff), static_cast<unsigned char>((packed >> 8) & 0xff),
                              static_cast<unsigned char>((packed >> 16) & 0xff), channel(param.m_alpha));
    }
    if (!m_colorBox)
        return;
    // At least one pixel each way, since a painter cannot work on an empty pixmap.
    QPixmap swatch(m_colorBox->contentsRect().size().expandedTo(QSize(1, 1)));
    {
        // The inner block ends the painter before the pixmap is handed to the label.
        QPainter painter(&swatch);
        CUI_DrawHelperQt::DrawSolidColorRect(swatch.rect(), painter, m_tintColor);
    }
    m_colorBox->setPixmap(swatch);
}

// The parameters come by value because the offset listener takes them by non-const reference and
// may alter them. The blend listener gets the finished colour and the slider's whole percentage
// instead of the fraction.
void CUI_TintOffsetDlg::Send(CM_TintOffsetParam param, bool final)
{
    if (m_offsetListener) {
        m_offsetListener->OnTintOffset(m_paletteCopy, param, final);
    } else if (m_blendListener) {
        UpdateColor(param);
        m_blendListener->OnTintBlend(m_paletteCopy, m_tintColor, ValueOf(m_sliders[eBlending]), final);
    }
}

// Returns only alpha and blending to their start values: 0 and 100 for offsets, 255 and 50 for
// blending. The colour sliders keep their positions, and no listener is called.
void CUI_TintOffsetDlg::Reset()
{
    for (Control c : {eAlpha, eBlending})
        SetQuietly(c, IsBlend() ? kControls[c].blendStart : kControls[c].offsetStart);
    if (IsBlend()) {
        CM_TintOffsetParam param;
        SetCurrentParam(param);
        UpdateColor(param);
    }
}

// Alpha and blending come from the sliders, then the mode is forced to RGB, so that a red, green
// or blue change is sent as such whatever the current mode says. OnHsvChange does the same for
// HSV.
void CUI_TintOffsetDlg::OnRgbChange(CM_TintRgbParam const& rgb)
{
    CM_TintOffsetParam param;
    SetCurrentParam(param);
    param.m_hsvMode = 0;
    param.m_rgb = rgb;
    Send(param, false);
}

void CUI_TintOffsetDlg::OnHsvChange(CM_TintHsvParam const& hsv)
{
    CM_TintOffsetParam param;
    SetCurrentParam(param);
    param.m_hsvMode = 1;
    param.m_hsv = hsv;
    Send(param, false);
}

void CUI_TintOffsetDlg::SliderMoved(Control control, int value)
{
    if (QLineEdit* field = m_fields[control]) {
        const QSignalBlocker quiet(field);
        field->setText(QString::number(value));
    }
    switch (control) {
    case eRed:
    case eGreen:
    case eBlue:
        OnRgbChange(CM_TintRgbParam{ValueOf(m_sliders[eRed]), ValueOf(m_sliders[eGreen]), ValueOf(m_sliders[eBlue])});
        break;
    case eHue:
    case eSaturation:
    case eValue:
        OnHsvChange(CM_TintHsvParam{float(ValueOf(m_sliders[eHue])), float(ValueOf(m_sliders[eSaturation])) / 100.0f,
                                    float(ValueOf(m_sliders[eValue])) / 100.0f});
        break;
    // Alpha and blending belong to both colour modes, so the current mode decides which sliders go
    // with them.
    default: {
        CM_TintOffsetParam param;
        SetCurrentParam(param);
        Send(param, false);
    }
    }
}

// Applies text while it is being typed. Text that is not yet a number, such as an empty field or a
// lone minus sign, counts as 0, and the slider limits the rest to its range. Its signal is blocked
// because SliderMoved is called directly below; otherwise the listener would hear twice.
void CUI_TintOffsetDlg::FieldEdited(Control control, const QString& text)
{
    bool number = false;
    int value = text.toInt(&number, 10);
    if (!number)
        value = 0;
    if (QSlider* slider = m_sliders[control]) {
        const QSignalBlocker quiet(slider);
        slider->setValue(value);
        value = slider->value();
    }
    // The slider's own handler sends, but its field must keep what is typed.
    QLineEdit* field = m_fields[control];
    // SliderMoved rewrites the field with the plain number, so typing 05 would turn into 5 under
    // the cursor. The text is saved first and put back afterwards.
    const QString typed = field ? field->text() : QString();
    SliderMoved(control, value);
    if (field && field->text() != typed) {
        const QSignalBlocker quiet(field);
        field->setText(typed);
    }
}

void CUI_TintOffsetDlg::OnAlphaSlider(int value) { SliderMoved(eAlpha, value); }
void CUI_TintOffsetDlg::OnBlendingSlider(int value) { SliderMoved(eBlending, value); }
void CUI_TintOffsetDlg::OnRGBRedSlider(int value) { SliderMoved(eRed, value); }
void CUI_TintOffsetDlg::OnRGBGreenSlider(int value) { SliderMoved(eGreen, value); }
void CUI_TintOffsetDlg::OnRGBBlueSlider(int value) { SliderMoved(eBlue, value); }
void CUI_TintOffsetDlg::OnHSVHSlider(int value) { SliderMoved(eHue, value); }
void CUI_TintOffsetDlg::OnHSVSSlider(int value) { SliderMoved(eSaturation, value); }
void CUI_TintOffsetDlg::OnHSVVSlider(int value) { SliderMoved(eValue, value); }
void CUI_TintOffsetDlg::OnAlphaLineEdit(const QString& text) { FieldEdited(eAlpha, text); }
void CUI_TintOffsetDlg::OnBlendingLineEdit(const QString& text) { FieldEdited(eBlending, text); }
void CUI_TintOffsetDlg::OnRGBRedLineEdit(const QString& text) { FieldEdited(eRed, text); }
void CUI_TintOffsetDlg::OnRGBGreenLineEdit(const QString& text) { FieldEdited(eGreen, text); }
void CUI_TintOffsetDlg::OnRGBBlueLineEdit(const QString& text) { FieldEdited(eBlue, text); }
void CUI_TintOffsetDlg::OnHSVHLineEdit(const QString& text) { FieldEdited(eHue, text); }
void CUI_TintOffsetDlg::OnHSVSLineEdit(const QString& text) { FieldEdited(eSaturation, text); }
void CUI_TintOffsetDlg::OnHSVVLineEdit(const QString& text) { FieldEdited(eValue, text); }

void CUI_TintOffsetDlg::OnRGBHSVSwitch(int id)
{
    // The mode must be set first, because both Reset and SetCurrentParam depend on it.
    m_isRGB = id == 0;
    Reset();
    CM_TintOffsetParam param;
    SetCurrentParam(param);
    Send(param, false);
}

// The final parameters go out before the base class closes the dialog, while the controls can
// still be read.
void CUI_TintOffsetDlg::Accept()
{
    CM_TintOffsetParam param;
    SetCurrentParam(param);
    Send(param, true);
    UI_DialogController::Accept();
}

// Undoes the preview by sending parameters that change nothing: zero offsets at full blending, or
// a blend of 0 percent. The call is not marked final, so the listener can tell it from an accept.
// In blend mode the stored tint colour becomes black with alpha 0.
void CUI_TintOffsetDlg::Reject()
{
    CM_TintOffsetParam neutral;
    neutral.m_alpha = 0;
    neutral.m_hsvMode = 0;
    neutral.m_rgb = CM_TintRgbParam{0, 0, 0};
    neutral.m_blending = IsBlend() ? 0.0f : 1.0f;
    if (m_offsetListener) {
        m_offsetListener->OnTintOffset(m_paletteCopy, neutral, false);
    } else if (m_blendListener) {
        UpdateColor(neutral);
        m_blendListener->OnTintBlend(m_paletteCopy, m_tintColor, 0, false);
    }
    UI_DialogController::Reject();
}
