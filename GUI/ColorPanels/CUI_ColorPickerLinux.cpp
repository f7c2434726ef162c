/*
 * Joins a Qt colour dialog, extended with gradient controls, to the picker controller that holds
 * the gradient being edited. A colour picked in the dialog is handed to the window, and NotifyCtrl
 * sends it on as a solid colour. The gradient controls and the marker view instead change the
 * picker controller's gradient in place through GetGrad, and then use the same NotifyCtrl to
 * report it. In the other direction SetCurrentColor fills the widgets with m_updating set, so the
 * signals this raises are not reported back. Once m_ctrl is null, the views draw as disabled and
 * nothing is reported.
 */
#include "GUI/ColorPanels/CUI_ColorPickerLinux.h"

#include "GUI/ColorPanels/CUI_ColorPanelController.h"
#include "GUI/ColorPanels/CUI_DrawHelperQt.h"
#include "GUI/ColorPanels/CUI_GradientView.h"
#include "GUI/ColorPanels/Picker/CUI_ColorPickerCtrl.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_GradientData.h"
#include "Service/Color/CM_StyleId.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The panel controller is not a QObject and has no tr() of its own, so the translation context is
// named here.
QString PanelText(const char* text)
{
    return QCoreApplication::translate("CUI_ColorPanel", text);
}

// A 1-pixel frame on the rectangle and, optionally, a second one inside it.
void Frame(QPainter& painter, const QRectF& rect, const QColor& outer, const QColor* inner)
{
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(outer, 1.0));
    // Insets of 0.5 and 1.5 centre the 1-pixel pens on whole pixels. On a rectangle 100 wide from
    // 0, the outer frame runs from 0.5 to 99.5 and the inner from 1.5 to 98.5.
    painter.drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
    if (inner) {
        painter.setPen(QPen(*inner, 1.0));
        painter.drawRect(rect.adjusted(1.5, 1.5, -1.5, -1.5));
    }
    painter.restore();
}

void DrawDisabled(QPainter& painter, const QRectF& rect, const QWidget& widget)
{
    QColor fill = widget.palette().color(QPalette::Disabled, QPalette::WindowText);
    fill.setAlphaF(0.5);
    painter.fillRect(rect, fill);
    Frame(painter, rect, QColor(Qt::lightGray), nullptr);
}

// The preview passes false for alwaysLinear. The marker bar passes true, because its markers are
// placed from left to right by position, whatever the gradient's type.
void DrawEnabled(QPainter& painter, const QRectF& rect, const CM_SingleVersionColor& gradient, bool alwaysLinear)
{
    DrawColorRect(rect, painter, gradient, alwaysLinear);
    const QColor inner(Qt::darkGray);
    Frame(painter, rect, QColor(Qt::black), &inner);
}

} // namespace

// The window.

CUI_ColorPickerLinux::CUI_ColorPickerLinux(CUI_ColorPickerCtrl* ctrl)
    : m_ctrl(ctrl)
{
    // m_controller is still null while this constructor runs, so the panel controller must not
    // call back into the window from there. It only stores the reference and builds the dialog.
    m_controller = std::make_unique<CUI_ColorPanelController>(*this);
}

CUI_ColorPickerLinux::~CUI_ColorPickerLinux()
{
    if (CUI_ColorPickerCtrl* ctrl = m_ctrl) {
        // The window owns the picker controller. The pointer is cleared first, so anything that
        // reaches NotifyCtrl during the teardown stops there.
        m_ctrl = nullptr;
        ctrl->InterfaceDeleted();
        delete ctrl;
    }
    // Goes last, because calls such as Hide that arrive while the picker controller is being
    // deleted are still forwarded to it.
    m_controller.reset();
}

CUI_ColorPickerInterf* CUI_ColorPickerLinux::Make(CUI_ColorPickerCtrl* ctrl)
{
    return new CUI_ColorPickerLinux(ctrl);
}

void CUI_ColorPickerLinux::Install()
{
    CUI_ColorPickerInterf::SetMaker(&CUI_ColorPickerLinux::Make);
}

void CUI_ColorPickerLinux::SetCurrentColor(const CM_SingleVersionColor& colour, bool gradient)
{
    // Name and colour are kept because NotifyCtrl builds its solid colour from them.
    m_name = colour.GetColor().GetName();
    m_rgba = colour.GetColor().GetColor(colour.GetStyle());
    // Setting the dialog's colour emits currentColorChanged, which leads back to NotifyCtrl. The
    // flag stops it there, so showing a colour does not count as editing it.
    m_updating = true;
    m_controller->SetCurrentColor(colour, gradient);
    m_updating = false;
}

void CUI_ColorPickerLinux::Enable(bool enable)
{
    m_controller->SetEnabled(enable);
}

void CUI_ColorPickerLinux::EnableGradientAndName(bool enable)
{
    m_controller->EnableGradientAndName(enable);
}

void CUI_ColorPickerLinux::Show()
{
    m_controller->Show();
}

void CUI_ColorPickerLinux::Hide()
{
    m_controller->Hide();
}

bool CUI_ColorPickerLinux::IsShown() const
{
    return m_controller->IsShown();
}

void CUI_ColorPickerLinux::SetWindowModality(bool modal)
{
    m_controller->SetWindowModality(modal);
}

void CUI_ColorPickerLinux::RedrawGradient()
{
    m_controller->RedrawGradient();
}

// Every change ends here, gradient edits included. Those are already in the picker controller's
// gradient by then, and the solid built here carries only the name and the plain colour.
void CUI_ColorPickerLinux::NotifyCtrl()
{
    if (m_updating || !m_ctrl)
        return;
    const CM_StyleId style{UT_Id()};
    CM_Color solid(style, m_name, CM_Color::eSolid, -1, false);
    // A solid is stored as a single marker at position 0, under the same style that is passed on
    // with it below.
    solid.AddColorMarker(style, CM_GradientData(0.0, m_rgba));
    m_ctrl->OnColorChange(CM_SingleVersionColor(solid, style));
}

QColorDialog* CUI_ColorPickerLinux::Dialog() const
{
    return m_controller->Dialog();
}

// The controller of the chooser and the accessory view.

CUI_ColorPanelController::CUI_ColorPanelController(CUI_ColorPickerLinux& proxy)
    : m_proxy(proxy)
    , m_colorPanel(new QColorDialog)
{
    QColorDialog* panel = m_colorPanel;
    panel->setObjectName(QStringLiteral("CUI_ColorPicker"));
    panel->setOption(QColorDialog::NoButtons);
    // A native dialog would not show the panel that is added to the Qt layout further down.
    panel->setOption(QColorDialog::DontUseNativeDialog);
    panel->setWindowFlag(Qt::Tool);

    m_extraPanel = new QWidget(panel);
    m_extraPanel->setObjectName(QStringLiteral("CUI_ColorPanel"));
    auto* rows = new QVBoxLayout(m_extraPanel);
    rows->setContentsMargins(0, 6, 0, 0);
    auto* switches = new QHBoxLayout;
    m_colorType = new QCheckBox(PanelText("Gradient"), m_extraPanel);
    m_colorType->setObjectName(QStringLiteral("m_colorType"));
    auto* linear = new QRadioButton(PanelText("Linear"), m_extraPanel);
    linear->setObjectName(QStringLiteral("m_linear"));
    auto* radial = new QRadioButton(PanelText("Radial"), m_extraPanel);
    radial->setObjectName(QStringLiteral("m_radial"));
    m_gradientType = new QButtonGroup(m_extraPanel);
    // The ids matter: RedrawGradient and OnGradientTypeChange take 0 as linear and 1 as radial.
    m_gradientType->addButton(linear, 0);
    m_gradientType->addButton(radial, 1);
    linear->setChecked(true);
    m_deformable = new QCheckBox(PanelText("Deformable"), m_extraPanel);
    m_deformable->setObjectName(QStringLiteral("m_deformable"));
    QSizePolicy keep = m_deformable->sizePolicy();
    // EnableViews hides this box for solid colours; keeping its space stops the row from changing
    // size.
    keep.setRetainSizeWhenHidden(true);
    m_deformable->setSizePolicy(keep);
    switches->addWidget(m_colorType);
    switches->addWidget(linear);
    switches->addWidget(radial);
    switches->addStretch(1);
    switches->addWidget(m_deformable);
    rows->addLayout(switches);
    auto* naming = new QHBoxLayout;
    naming->addWidget(new QLabel(PanelText("Name:"), m_extraPanel));
    m_colorName = new QLineEdit(m_extraPanel);
    m_colorName->setObjectName(QStringLiteral("m_colorName"));
    // It only shows the colour's name, and looks it: no frame, no focus, no
    // cursor that invites typing. Colours are renamed in the colour list.
    m_colorName->setReadOnly(true);
    m_colorName->setFrame(false);
    m_colorName->setFocusPolicy(Qt::NoFocus);
    m_colorName->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_colorName->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    naming->addWidget(m_colorName, 1);
    rows->addLayout(naming);
    // The chooser has no OK or Cancel: every change is the colour's at once.
    auto* howTo = new QLabel(PanelText("Changes apply at once; Edit > Undo takes one back. To rename the colour, "
                                       "double-click its name in the Colour panel."),
                             m_extraPanel);
    howTo->setObjectName(QStringLiteral("m_howTo"));
    howTo->setWordWrap(true);
    howTo->setEnabled(false);
    rows->addWidget(howTo);
    m_colorRectView = new CUI_ColorRectView(*this, m_extraPanel);
    m_colorRectView->setObjectName(QStringLiteral("m_colorRectView"));
    m_colorRectView->setMinimumHeight(24);
    rows->addWidget(m_colorRectView);
    m_gradientView = new CUI_GradientView(*this, m_extraPanel);
    m_gradientView->setObjectName(QStringLiteral("m_gradientView"));
    // At 51 pixels the bar gets 34 and the marker strip 17, just enough for a marker, which
    // reaches from 1 to 16 pixels above the bottom.
    m_gradientView->setMinimumHeight(51);
    rows->addWidget(m_gradientView);
    if (auto* box = qobject_cast<QBoxLayout*>(panel->layout()))
        box->addWidget(m_extraPanel);
    // Matches m_wantGradient, which starts false. EnableGradientAndName does nothing when the
    // value is unchanged, so the two must agree from the start.
    m_extraPanel->hide();
    EnableViews(false);

    // The dialog is the context object of these connections, so they end when it is destroyed.
    QObject::connect(panel, &QColorDialog::currentColorChanged, panel, [this](const QColor& colour) {
        if (m_observing)
            OnColorChange(colour);
    });
    QObject::connect(panel, &QDialog::finished, panel, [this](int) {
        if (CUI_ColorPickerCtrl* ctrl = m_proxy.Ctrl())
            ctrl->WindowClosed();
    });
    // These are the clicked signals, not toggled ones: setChecked in SetCurrentColor and
    // RedrawGradient does not fire them, so only the user's own clicks count as edits.
    QObject::connect(m_colorType, &QCheckBox::clicked, panel, [this] { OnGradientChange(); });
    QObject::connect(m_gradientType, &QButtonGroup::idClicked, panel, [this](int) { OnGradientTypeChange(); });
    QObject::connect(m_deformable, &QCheckBox::clicked, panel, [this] { OnDeformableChange(); });
}

CUI_ColorPanelController::~CUI_ColorPanelController()
{
    m_observing = false;
    // Show may have made the dialog a child of the main window, which then deletes it along with
    // itself. The QPointer is null in that case, and this does nothing.
    delete m_colorPanel;
}

void CUI_ColorPanelController::Show()
{
    m_observing = true;
    if (m_colorPanel) {
        // A tool window of the main window, as the palettes are: it stays
        // above it instead of going behind it at the next click there.
        QUI_AppServices* services = QUI_AppServices::Get();
        QWidget* main = services ? services->GetMainWindow() : nullptr;
        // Only a hidden dialog is moved, since setParent hides a visible one. The flags are passed
        // along because setParent without them would turn the window into an embedded child.
        if (main && m_colorPanel->parentWidget() != main && !m_colorPanel->isVisible())
            m_colorPanel->setParent(main, m_colorPanel->windowFlags());
        m_colorPanel->show();
        m_colorPanel->raise();
    }
}

void CUI_ColorPanelController::Hide()
{
    if (m_colorPanel) {
        // Hiding it ourselves is not the user closing it.
        const QSignalBlocker quiet(m_colorPanel);
        m_colorPanel->hide();
    }
    m_observing = false;
}

bool CUI_ColorPanelController::IsShown() const
{
    return m_colorPanel && m_colorPanel->isVisible();
}

void CUI_ColorPanelController::SetEnabled(bool enabled)
{
    // Enabling does not show the dialog; that takes a call to Show.
    if (!enabled)
        Hide();
}

void CUI_ColorPanelController::EnableGradientAndName(bool enable)
{
    if (enable == m_wantGradient)
        return;
    m_extraPanel->setVisible(enable);
    // The alpha control comes and goes with the gradient and name panel.
    if (m_colorPanel)
        m_colorPanel->setOption(QColorDialog::ShowAlphaChannel, enable);
    m_wantGradient = enable;
}

void CUI_ColorPanelController::SetCurrentColor(const CM_SingleVersionColor& colour, bool gradient)
{
    const CM_Rgba rgba = colour.GetColor().GetColor(colour.GetStyle());
    if (m_colorPanel)
        m_colorPanel->setCurrentColor(QColor(rgba.Red(), rgba.Green(), rgba.Blue(), rgba.Alpha()));
    m_colorType->setChecked(gradient);
    // Called directly, because setChecked does not run OnGradientChange.
    EnableViews(gradient);
    m_colorName->setText(colour.GetColor().GetName().ToQString());
    CUI_ColorPickerCtrl* ctrl = m_proxy.Ctrl();
    // Read from the picker controller, not from the colour; without a controller the box is
    // unticked.
    m_deformable->setChecked(ctrl && ctrl->GetDeformable());
}

void CUI_ColorPanelController::EnableViews(bool gradient)
{
    m_colorRectView->SetEnabled(gradient);
    m_gradientView->SetEnabled(gradient);
    for (QAbstractButton* button : m_gradientType->buttons())
        button->setEnabled(gradient);
    m_deformable->setVisible(gradient);
}

void CUI_ColorPanelController::RedrawGradient()
{
    CUI_ColorPickerCtrl* ctrl = m_proxy.Ctrl();
    // Any type but radial, a solid colour included, selects the linear button.
    const bool radial = ctrl && ctrl->GetColorType() == CM_Color::eRadialGradient;
    m_gradientType->button(radial ? 1 : 0)->setChecked(true);
    m_gradientView->update();
    m_colorRectView->update();
}

void CUI_ColorPanelController::SetWindowModality(bool)
{
    // A floating chooser beside the windows it serves.
}

void CUI_ColorPanelController::OnColorChange(const QColor& colour)
{
    // Handed over before NotifyCtrl, which reports the colour the window holds.
    m_proxy.SetPickedColour(CM_Rgba(colour.red(), colour.green(), colour.blue(), colour.alpha()));
    m_proxy.NotifyCtrl();
}

void CUI_ColorPanelController::OnGradientChange()
{
    const bool gradient = m_colorType->isChecked();
    // The picker controller learns of the switch first, so it is already in the new mode when
    // NotifyCtrl reports the change.
    if (CUI_ColorPickerCtrl* ctrl = m_proxy.Ctrl())
        ctrl->OnGradient(gradient);
    EnableViews(gradient);
    m_proxy.NotifyCtrl();
}

// The gradient view also calls this after each marker edit. The type is then just written again
// from the buttons, while the notice and the two repaints are what it needs.
void CUI_ColorPanelController::OnGradientTypeChange()
{
    if (CM_SingleVersionColor* gradient = GetGrad())
        gradient->GetColor().ChangeColorType(m_gradientType->checkedId() != 0 ? CM_Color::eRadialGradient
                                                                               : CM_Color::eLinearGradient);
    m_proxy.NotifyCtrl();
    m_gradientView->update();
    m_colorRectView->update();
}

void CUI_ColorPanelController::OnDeformableChange()
{
    if (CUI_ColorPickerCtrl* ctrl = m_proxy.Ctrl())
        ctrl->SetDeformable(m_deformable->isChecked());
    m_proxy.NotifyCtrl();
}

// Points at the picker controller's own gradient, so edits through it take effect at once. The
// views fetch it anew for each event instead of keeping it, as it goes away with that controller.
CM_SingleVersionColor* CUI_ColorPanelController::GetGrad() const
{
    CUI_ColorPickerCtrl* ctrl = m_proxy.Ctrl();
    return ctrl ? &ctrl->GetGradient() : nullptr;
}

void CUI_ColorPanelController::GetSelectedGradientData(CM_GradientData& out) const
{
    // Without a picker controller out keeps what the caller put in it.
    if (CUI_ColorPickerCtrl* ctrl = m_proxy.Ctrl())
        ctrl->GetSelectedGradientData(out);
}

int CUI_ColorPanelController::GetSelectedMarkerID() const
{
    CUI_ColorPickerCtrl* ctrl = m_proxy.Ctrl();
    return ctrl ? ctrl->GetSelectedMarkerID() : 0;
}

void CUI_ColorPanelController::SetSelectedMarker(int id)
{
    if (CUI_ColorPickerCtrl* ctrl = m_proxy.Ctrl())
        ctrl->SetSelectedMarker(id);
}

// The preview.

CUI_ColorRectView::CUI_ColorRectView(CUI_ColorPanelController& parent, QWidget* widgetParent)
    : QWidget(widgetParent)
    , m_parent(parent)
{}

void CUI_ColorRectView::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    update();
}

void CUI_ColorRectView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF bounds(rect());
    CM_SingleVersionColor* gradient = m_parent.GetGrad();
    // A solid colour and a missing picker controller look the same here: the greyed box.
    if (m_enabled && gradient)
        DrawEnabled(painter, bounds, *gradient, false);
    else
        DrawDisabled(painter, bounds, *this);
}

// The gradient editor.

CUI_GradientView::CUI_GradientView(CUI_ColorPanelController& parent, QWidget* widgetParent)
    : QWidget(widgetParent)
    , m_parent(parent)
{}

void CUI_GradientView::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    update();
}

// The upper two thirds of the view, with 6 pixels free on each side so that a marker at either end
// is not cut off. A view of 212 x 51 has a bar 200 wide and 34 high, from x 6 to 206.
QRectF CUI_GradientView::BarRect() const
{
    const qreal h = height();
    return QRectF(6.0, 0.0, width() - 12.0, 2.0 * h / 3.0);
}

qreal CUI_GradientView::StripHeight() const
{
    const qreal h = height();
    return h - 2.0 * h / 3.0;
}

qreal CUI_GradientView::GetXPos(double position) const
{
    // One pixel less than the width, so position 1 falls on the bar's last pixel: 199 + 6 = 205 in
    // a view 212 wide.
    return (BarRect().width() - 1.0) * position + 6.0;
}

double CUI_GradientView::GetPercent(qreal x) const
{
    // Does not clamp, so callers keep x within the bar first. In a view 212 wide, x 6 gives 0, 56
    // gives 0.25 and 206 gives 1.
    return (x - 6.0) / BarRect().width();
}

void CUI_GradientView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF bar = BarRect();
    CM_SingleVersionColor* gradient = m_parent.GetGrad();
    if (!m_enabled || !gradient) {
        DrawDisabled(painter, bar, *this);
        return;
    }
    DrawEnabled(painter, bar, *gradient, true);
    // Switched on after the bar, for the slanted edges of the markers.
    painter.setRenderHint(QPainter::Antialiasing);
    const int selected = m_parent.GetSelectedMarkerID();
    const CM_Color& colour = gradient->GetColor();
    const CM_StyleId& style = gradient->GetStyle();
    // Later markers cover earlier ones where they overlap, which is why mousePressEvent searches
    // backwards.
    for (auto it = colour.Begin(style); !(it == colour.End(style)); ++it) {
        const CM_GradientData marker = *it;
        DrawOneMarker(painter, GetXPos(marker.m_position),
                      QColor(marker.m_color.Red(), marker.m_color.Green(), marker.m_color.Blue()),
                      marker.m_markerId == selected);
    }
}

void CUI_GradientView::DrawOneMarker(QPainter& painter, qreal x, const QColor& colour, bool selected) const
{
    // Laid out with y up from the view's bottom: the tip touches the bar.
    const qreal h = height();
    const qreal H = StripHeight();
    auto at = [h](qreal px, qreal upY) { return QPointF(px, h - upY); };
    // In a view 51 high, H is 17: the tip is at y 35, just under the bar, the shoulders at 40 and
    // the base at 50.
    const QPointF outline[] = {at(x, H - 1), at(x + 4, H - 6), at(x + 4, H - 16), at(x - 4, H - 16), at(x - 4, H - 6)};
    painter.setPen(QPen(Qt::black, 1.0));
    painter.setBrush(colour);
    painter.drawPolygon(outline, 5);
    if (selected) {
        // With the same height the square covers y 42 to 48, inside the marker's body.
        const QRectF square(x - 3, h - (H - 14) - 6, 6, 6);
        const QColor inner(Qt::white);
        Frame(painter, square, QColor(Qt::black), &inner);
    }
}

// A press on a marker selects it, and one on a free part of the strip adds a marker there. Either
// way the selected marker is the one that a following drag moves.
void CUI_GradientView::mousePressEvent(QMouseEvent* event)
{
    CM_SingleVersionColor* gradient = m_parent.GetGrad();
    if (!m_enabled || !gradient || event->button() != Qt::LeftButton)
        return;
    const QPointF p = event->localPos();
    const qreal up = UpFromBottom(p);
    CM_Color& colour = gradient->GetColor();
    const CM_StyleId& style = gradient->GetStyle();
    // The marker drawn on top wins.
    for (auto it = colour.RBegin(style); it != colour.REnd(style); ++it) {
        // The target is 12 pixels wide, a little more than the 8 of the drawn marker, to make it
        // easier to hit.
        const qreal left = GetXPos(it->m_position) - 5;
        if (p.x() >= left && p.x() < left + 12 && up >= 0 && up < kZoneHeight) {
            if (it->m_markerId != m_parent.GetSelectedMarkerID()) {
                m_parent.SetSelectedMarker(it->m_markerId);
                update();
            }
            // Returns even when the marker was already selected; otherwise the press would add
            // another one on top of it.
            return;
        }
    }
    const QRectF bar = BarRect();
    const bool inAddZone = p.x() >= bar.left() && p.x() < bar.right() && up >= 0 && up < kZoneHeight;
    if (inAddZone && colour.Size(style) < std::size_t(kMaxMarkers)) {
        CM_GradientData added;
        // The new marker starts as a copy of the selected one, so it takes that colour, and only
        // its position differs.
        m_parent.GetSelectedGradientData(added);
        added.m_position = GetPercent(p.x());
        const int id = colour.AddColorMarker(style, added);
        // Selected by the id that AddColorMarker returned, so the drag that may follow moves the
        // new marker and not the one it was copied from.
        m_parent.SetSelectedMarker(id);
        m_parent.OnGradientTypeChange();
        update();
    }
}

// Drags the selected marker. Moving up out of the strip takes it off the gradient, coming back
// with the button still down restores it, and releasing it outside makes the removal final.
void CUI_GradientView::mouseMoveEvent(QMouseEvent* event)
{
    CM_SingleVersionColor* gradient = m_parent.GetGrad();
    if (!m_enabled || !gradient || !(event->buttons() & Qt::LeftButton))
        return;
    const QPointF p = event->localPos();
    const QRectF bar = BarRect();
    // Past either end of the bar the marker stops at 0 or 1.
    const qreal x = std::clamp(p.x(), bar.left(), bar.right());
    CM_Color& colour = gradient->GetColor();
    const CM_StyleId& style = gradient->GetStyle();
    if (UpFromBottom(p) > StripHeight()) {
        // m_removing limits a drag to one removal; without it each further move up there would
        // take another marker. At kMinMarkers nothing is removed and the marker stays where it
        // was.
        if (colour.Size(style) > std::size_t(kMinMarkers) && !m_removing) {
            // Saved before the removal, as this copy is what brings the marker back.
            m_parent.GetSelectedGradientData(m_tempData);
            CM_GradientDataList::const_iterator next =
                colour.RemoveColorMarker(style, m_tempData.m_markerId).GetBase();
            // The marker after the removed one becomes selected, or the first if the removed one
            // was last, so the selection does not name a marker that is gone.
            if (next == colour.End(style).GetBase())
                next = colour.Begin(style).GetBase();
            m_parent.SetSelectedMarker(next->m_markerId);
            m_removing = true;
        }
    } else {
        CM_GradientData moving;
        if (m_removing) {
            // The restored marker is selected by its returned id before the selected data is read
            // below, so the move applies to it and not to its stand-by neighbour.
            const int id = colour.AddColorMarker(style, m_tempData);
            m_parent.SetSelectedMarker(id);
            m_removing = false;
        }
        m_parent.GetSelectedGradientData(moving);
        moving.m_position = GetPercent(x);
        colour.ModifyColorMarker(style, moving, true);
    }
    // Runs on each move, so the picker controller follows the drag live, not just its end.
    m_parent.OnGradientTypeChange();
    update();
}

void CUI_GradientView::mouseReleaseEvent(QMouseEvent*)
{
    if (!m_enabled || !m_removing)
        return;
    // The marker is already off the gradient, so forgetting the saved copy is enough. Were the
    // flag left set, the next drag in the strip would bring the marker back.
    m_removing = false;
    update();
}
