/*
 * Keeps the colour being edited for whichever listener is registered, and shows it in a
 * replaceable picker window. SetListener loads a colour and names who hears of changes; the window
 * reports each pick to OnColorChange, which updates the stored colour and informs the listener,
 * and its closing ends in WindowClosed. Two colours are held: the current one, and a gradient that
 * stays a gradient while a solid is edited. Controller and window own each other's end: deleting
 * either deletes both, after a notice that stops the other from deleting back.
 */
#include "GUI/ColorPanels/Picker/CUI_ColorPickerCtrl.h"

#include "GUI/ColorPanels/Picker/CUI_ColorPickerInterf.h"
#include "GUI/ColorPanels/Picker/CUI_ColorPickerListener.h"
#include "Service/Color/CM_GradientData.h"

#include <QApplication>
#include <QColorDialog>
#include <QMainWindow>
#include <QPointer>
#include <QSignalBlocker>

// Set by the constructor and cleared by the destructor, so GetInstance can build a new controller
// after Destroy.
CUI_ColorPickerCtrl* CUI_ColorPickerCtrl::s_instance = nullptr;

namespace {

// The program's main window: the one that holds the active window, else the
// first one shown; null before there is one.
QWidget* MainWindow()
{
    // Climbs from window to window: a dialog whose parent is a button in the main window leads to
    // that button's window. The climb ends at a window without a parent.
    for (QWidget* w = QApplication::activeWindow(); w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        if (qobject_cast<QMainWindow*>(w))
            return w;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w->isVisible())
            return w;
    return nullptr;
}

// The desktop's colour dialog, kept open beside the windows it serves. It
// has no gradient editor: it edits the colour well's colour (a gradient's
// selected marker) and reports its closing by the user.
class CUI_ColorPickerQt : public CUI_ColorPickerInterf
{
public:
    explicit CUI_ColorPickerQt(CUI_ColorPickerCtrl* ctrl)
        : m_ctrl(ctrl)
        , m_dialog(new QColorDialog)
    {
        m_dialog->setObjectName(QStringLiteral("CUI_ColorPicker"));
        // Without buttons there is nothing to confirm, so every colour change is reported at once.
        m_dialog->setOption(QColorDialog::NoButtons);
        m_dialog->setOption(QColorDialog::ShowAlphaChannel);
        m_dialog->setOption(QColorDialog::DontUseNativeDialog);
        m_dialog->setWindowFlag(Qt::Tool);
        QObject::connect(m_dialog, &QColorDialog::currentColorChanged, m_dialog, [this](const QColor& colour) {
            if (m_ctrl)
                Picked(colour);
        });
        // QDialog does not emit finished for a plain hide(), so Hide() does not reach the listener
        // as a close.
        QObject::connect(m_dialog, &QDialog::finished, m_dialog, [this](int) {
            if (m_ctrl)
                m_ctrl->WindowClosed();
        });
    }
    // Runs from either side. If the controller is going first, ControllerDeleted has already
    // cleared m_ctrl and only the dialog is deleted. Otherwise the controller is told before it is
    // deleted, since its destructor deletes any interface it still holds.
    ~CUI_ColorPickerQt() override
    {
        delete m_dialog;
        if (CUI_ColorPickerCtrl* ctrl = m_ctrl) {
            ctrl->InterfaceDeleted();
            delete ctrl;
        }
    }
    void ControllerDeleted() override { m_ctrl = nullptr; }
    void SetCurrentColor(const CM_SingleVersionColor& colour, bool) override
    {
        // The dialog has no place for a name, so it is kept here and Picked puts it on each colour
        // it reports.
        m_name = colour.GetColor().GetName();
        const CM_Rgba c = colour.GetColor().GetColor(colour.GetStyle());
        if (!m_dialog)
            return;
        // Loading a colour must not come back through currentColorChanged as a pick by the user.
        const QSignalBlocker quiet(m_dialog);
        m_dialog->setCurrentColor(QColor(c.Red(), c.Green(), c.Blue(), c.Alpha()));
    }
    void Enable(bool enable) override
    {
        if (!enable)
            Hide();
    }
    void EnableGradientAndName(bool) override {}
    void Show() override
    {
        if (!m_dialog)
            return;
        // A tool window of the main window, as the palettes are: without
        // one it would go behind the main window at the next click there.
        QWidget* main = MainWindow();
        // Reparenting hides a widget, so it is done only while the dialog is not visible. The
        // flags are passed along because setParent without them would turn the tool window into an
        // embedded child. The main window then owns the dialog and may delete it first, which is
        // why m_dialog is a QPointer.
        if (main && m_dialog->parentWidget() != main && !m_dialog->isVisible())
            m_dialog->setParent(main, m_dialog->windowFlags());
        m_dialog->show();
    }
    void Hide() override
    {
        if (m_dialog)
            m_dialog->hide();
    }
    bool IsShown() const override { return m_dialog && m_dialog->isVisible(); }
    void SetWindowModality(bool modal) override
    {
        // Qt ignores a change of modality on a visible window, so a call while the dialog is open
        // has no effect.
        if (m_dialog && !m_dialog->isVisible())
            m_dialog->setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    }
    void RedrawGradient() override {}

private:
    void Picked(const QColor& colour)
    {
        // The pick travels as a solid colour with a single marker at position 0, under a style id
        // of its own.
        const CM_StyleId style{UT_Id()};
        CM_Color solid(style, m_name, CM_Color::eSolid, -1, false);
        solid.AddColorMarker(style, CM_GradientData(0.0, CM_Rgba(colour.red(), colour.green(), colour.blue(),
                                                                 colour.alpha())));
        m_ctrl->OnColorChange(CM_SingleVersionColor(solid, style));
    }

    CUI_ColorPickerCtrl* m_ctrl;
    QPointer<QColorDialog> m_dialog;
    UT_String m_name;
};

CUI_ColorPickerInterf* DesktopPicker(CUI_ColorPickerCtrl* ctrl)
{
    return new CUI_ColorPickerQt(ctrl);
}

CUI_ColorPickerInterf::Maker s_maker = &DesktopPicker;

} // namespace

CUI_ColorPickerInterf* CUI_ColorPickerInterf::CreateUI(CUI_ColorPickerCtrl* ctrl)
{
    return s_maker(ctrl);
}

// Affects controllers built afterwards; an existing one keeps its interface. Null brings back the
// desktop picker, and the returned maker lets the caller restore the former one.
CUI_ColorPickerInterf::Maker CUI_ColorPickerInterf::SetMaker(Maker maker)
{
    Maker previous = s_maker;
    s_maker = maker ? maker : &DesktopPicker;
    return previous;
}

namespace {

// An empty colour of the type under a fresh style: the controller's own.
CM_SingleVersionColor Fresh(const char* name, CM_Color::enColorType type)
{
    const CM_StyleId style{UT_Id()};
    const CM_Color colour(style, UT_String(name), type, -1, false);
    return CM_SingleVersionColor(colour, style);
}

// The target takes the source's markers, type and deformable flag.
void Take(CM_SingleVersionColor& target, const CM_SingleVersionColor& source)
{
    // The name is not part of this, so callers that need it set it separately.
    target.GetColor().ModifyColor(target.GetStyle(), source.GetStyle(), source.GetColor());
}

} // namespace

CUI_ColorPickerCtrl::CUI_ColorPickerCtrl()
    : m_color(Fresh("", CM_Color::eSolid))
    , m_gradient(Fresh("Gradient editor data", CM_Color::eLinearGradient))
{
    // Registered before the interface is made, so that a GetInstance call during its creation
    // finds this controller instead of building another.
    s_instance = this;
    m_ui = CUI_ColorPickerInterf::CreateUI(this);
}

CUI_ColorPickerCtrl::~CUI_ColorPickerCtrl()
{
    if (s_instance == this)
        s_instance = nullptr;
    if (CUI_ColorPickerInterf* ui = m_ui) {
        m_ui = nullptr;
        ui->ControllerDeleted();
        delete ui;
    }
}

CUI_ColorPickerCtrl* CUI_ColorPickerCtrl::GetInstance()
{
    // The new pointer is not lost: the constructor stores it in s_instance.
    if (!s_instance)
        new CUI_ColorPickerCtrl;
    return s_instance;
}

void CUI_ColorPickerCtrl::Destroy()
{
    delete s_instance;
}

void CUI_ColorPickerCtrl::Show()
{
    if (m_ui)
        m_ui->Show();
}

void CUI_ColorPickerCtrl::Hide()
{
    if (m_ui)
        m_ui->Hide();
}

bool CUI_ColorPickerCtrl::IsShown() const
{
    return m_ui && m_ui->IsShown();
}

void CUI_ColorPickerCtrl::SetWindowModality(bool modal)
{
    if (m_ui)
        m_ui->SetWindowModality(modal);
}

CM_SingleVersionColor CUI_ColorPickerCtrl::TemporarySolid(const CM_Rgba& colour) const
{
    const CM_StyleId style{UT_Id()};
    CM_Color solid(style, m_color.GetColor().GetName(), CM_Color::eSolid, -1, false);
    solid.AddColorMarker(style, CM_GradientData(0.0, colour));
    return CM_SingleVersionColor(solid, style);
}

// Loads a colour into the stored copies and the window without calling the listener itself.
void CUI_ColorPickerCtrl::SetCurrentColor(const CM_SingleVersionColor& colour)
{
    Take(m_color, colour);
    m_color.GetColor().SetName(colour.GetColor().GetName());
    if (m_allowGradient) {
        Take(m_gradient, colour);
        const CM_Color::enColorType type = m_color.GetColor().GetColorType();
        m_isGradient = type != CM_Color::eSolid;
        // A solid is loaded here as a linear gradient, so that switching to gradient mode later
        // has something to show.
        m_gradient.GetColor().ChangeColorType(m_isGradient ? type : CM_Color::eLinearGradient);
    } else {
        m_color.GetColor().ChangeColorType(CM_Color::eSolid);
        m_isGradient = false;
    }
    if (m_ui) {
        m_ui->SetCurrentColor(colour, m_isGradient);
        m_ui->RedrawGradient();
    }
    const CM_Color& gradient = m_gradient.GetColor();
    // Selects the first marker, as ids from the previous colour no longer apply. An empty gradient
    // leaves the old id.
    if (gradient.Size(m_gradient.GetStyle()) > 0)
        m_selectedMarkerId = (*gradient.Begin(m_gradient.GetStyle())).m_markerId;
}

void CUI_ColorPickerCtrl::SetListener(CUI_ColorPickerListener* listener, const CM_SingleVersionColor& colour,
                                      bool allowGradient)
{
    m_allowGradient = allowGradient;
    if (m_ui)
        m_ui->Enable(listener != nullptr);
    if (!allowGradient) {
        m_isGradient = false;
        m_color.GetColor().ChangeColorType(CM_Color::eSolid);
    }
    if (m_ui)
        m_ui->EnableGradientAndName(allowGradient);
    // No listener is set while loading, so a change reported by the window meanwhile reaches
    // neither the old nor the new one. The gradient permission is stored earlier because
    // SetCurrentColor branches on it.
    m_listener = nullptr;
    SetCurrentColor(colour);
    m_listener = listener;
}

void CUI_ColorPickerCtrl::SetListener(CUI_ColorPickerListener* listener, bool allowGradient)
{
    // A copy: loading takes from it into m_color itself.
    const CM_SingleVersionColor current(m_color.GetColor(), m_color.GetStyle());
    SetListener(listener, current, allowGradient);
}

void CUI_ColorPickerCtrl::GetSelectedGradientData(CM_GradientData& out) const
{
    out = m_gradient.GetColor().GetColorMarker(m_gradient.GetStyle(), m_selectedMarkerId);
}

bool CUI_ColorPickerCtrl::GetDeformable() const
{
    return m_isGradient ? m_gradient.GetColor().IsDeformable() : m_color.GetColor().IsDeformable();
}

// In gradient mode a pick recolours the selected marker, which keeps its id and position, and the
// whole gradient is then copied into m_color. The listener still receives the picked solid; the
// full gradient reaches it through WindowClosed.
void CUI_ColorPickerCtrl::OnColorChange(const CM_SingleVersionColor& picked)
{
    if (m_isGradient) {
        CM_GradientData marker = m_gradient.GetColor().GetColorMarker(m_gradient.GetStyle(), m_selectedMarkerId);
        marker.m_color = picked.GetColor().GetColor(picked.GetStyle());
        m_gradient.GetColor().ModifyColorMarker(m_gradient.GetStyle(), marker, true);
        m_color.GetColor().ChangeColorType(m_gradient.GetColor().GetColorType());
        Take(m_color, m_gradient);
        m_color.GetColor().SetName(picked.GetColor().GetName());
        if (m_ui)
            m_ui->RedrawGradient();
    } else {
        Take(m_color, picked);
        m_color.GetColor().SetName(picked.GetColor().GetName());
    }
    if (m_listener)
        m_listener->OnColorPickerChange(picked);
}

// Switching off takes the selected marker's colour as the solid and leaves m_gradient alone, so
// switching on again restores it. With blue selected in a red-to-blue gradient, off gives blue and
// on gives red to blue.
void CUI_ColorPickerCtrl::OnGradient(bool on)
{
    if (!m_allowGradient)
        return;
    m_isGradient = on;
    if (on) {
        Take(m_color, m_gradient);
    } else {
        CM_GradientData selected;
        GetSelectedGradientData(selected);
        Take(m_color, TemporarySolid(selected.m_color));
    }
    if (m_listener)
        m_listener->OnColorTypeChange(m_isGradient);
}

void CUI_ColorPickerCtrl::SetSelectedMarker(int id)
{
    // Stored first, because GetSelectedGradientData looks the marker up by this id. Only the
    // window is updated; the current colour does not change.
    m_selectedMarkerId = id;
    CM_GradientData selected;
    GetSelectedGradientData(selected);
    if (m_ui)
        m_ui->SetCurrentColor(TemporarySolid(selected.m_color), m_isGradient);
}

void CUI_ColorPickerCtrl::SetDeformable(bool deformable)
{
    if (m_isGradient) {
        m_gradient.GetColor().SetDeformable(deformable);
        Take(m_color, m_gradient);
    } else {
        m_color.GetColor().SetDeformable(deformable);
    }
}

void CUI_ColorPickerCtrl::WindowClosed()
{
    // Sends m_color, which holds every change so far, gradient markers included. The listener
    // stays registered.
    if (m_listener)
        m_listener->OnAdvancedColorPickerClosed(m_color);
}
