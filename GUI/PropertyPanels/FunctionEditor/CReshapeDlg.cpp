/*
 * Fills a drop-down menu from a preset table and keeps one preset current on the button. Each
 * action carries its preset id as data, and a map from id to action serves the lookups. A menu
 * choice first changes the current preset and then runs the same slot as a click on the button, so
 * both paths end in one emit.
 */
#include "GUI/PropertyPanels/FunctionEditor/CReshapeDlg.h"

#include "GUI/Resources/RM_GuiResource.h"
#include "Service/UtilitiesSrv/PL_Keyboard.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace {

// One menu row. The text is only marked for translation here; the constructor translates it when
// it builds the action.
struct PresetEntry
{
    int id;
    const char* text;
    const char* icon;
};

// In menu order; the ids are the editor's.
constexpr PresetEntry kPresetMenu[] = {
    {CReshapeDlg::eReshapeConstant, QT_TRANSLATE_NOOP("CReshapeDlg", "Constant"),
     "icons/SceneUILib/ease_constant_on.png"},
    {CReshapeDlg::eReshapeLinear, QT_TRANSLATE_NOOP("CReshapeDlg", "Linear"), "icons/SceneUILib/ease_linear_on.png"},
    {CReshapeDlg::eReshapeEaseInOut, QT_TRANSLATE_NOOP("CReshapeDlg", "Ease In/Out"), "icons/SceneUILib/ease_on.png"},
    {CReshapeDlg::eReshapeFastInOut, QT_TRANSLATE_NOOP("CReshapeDlg", "Fast In/Out"), "icons/SceneUILib/v_ease_on.png"},
    {CReshapeDlg::eReshapeExtremeEaseInOut, QT_TRANSLATE_NOOP("CReshapeDlg", "Extreme Ease In/Out"),
     "icons/SceneUILib/x_ease_on.png"},
    {CReshapeDlg::eReshapeExtremeFastInOut, QT_TRANSLATE_NOOP("CReshapeDlg", "Extreme Fast In/Out"),
     "icons/SceneUILib/vx_ease_on.png"},
    {CReshapeDlg::eReshapeSlowAcceleration, QT_TRANSLATE_NOOP("CReshapeDlg", "Slow Acceleration"),
     "icons/SceneUILib/slow_growth_on.png"},
    {CReshapeDlg::eReshapeSlowDeceleration, QT_TRANSLATE_NOOP("CReshapeDlg", "Slow Deceleration"),
     "icons/SceneUILib/fast_growth_on.png"},
};

} // namespace

CReshapeDlg::CReshapeDlg(QWidget* parent)
    : QToolButton(parent)
{
    setObjectName(QStringLiteral("CReshapeDlg"));
    const int side = QApplication::style()->pixelMetric(QStyle::PM_LargeIconSize, nullptr, nullptr);
    setAutoRaise(true);
    setIconSize(QSize(side, side));
    m_menu = new QMenu(this);
    for (const PresetEntry& entry : kPresetMenu) {
        const unsigned int colour = QApplication::palette().color(QPalette::Current, QPalette::Button).rgba();
        const QIcon icon = RM_GuiResource::RM_LoadFadeWhiteIconSet(UT_String(entry.icon), colour);
        auto* action = new QAction(icon, QCoreApplication::translate("CReshapeDlg", entry.text), m_menu);
        action->setData(entry.id);
        m_menu->addAction(action);
        m_actions[entry.id] = action;
    }
    setMenu(m_menu);
    connect(m_menu, &QMenu::triggered, this, &CReshapeDlg::OnShapeActivated);
    connect(this, &QToolButton::clicked, this, &CReshapeDlg::OnShapeClicked);
    m_enabled.set();
    // Needs the action map filled, since an id without an action is ignored and the button would
    // stay without an icon.
    SetReshapeForm(eReshapeConstant);
}

CReshapeDlg::~CReshapeDlg()
{
    // Drops the pointers only. The menu owns the actions and is itself a child of this button, so
    // Qt deletes them.
    m_actions.clear();
}

QAction* CReshapeDlg::GetAction(int shape) const
{
    auto it = m_actions.find(shape);
    return it == m_actions.end() ? nullptr : it->second;
}

void CReshapeDlg::SetReshapeForm(int form)
{
    QAction* action = GetAction(form);
    if (!action)
        return;
    m_current = form;
    m_currentAction = action;
    setIcon(action->icon());
}

void CReshapeDlg::EnableReshape(enReshape_t shape, bool enable, bool keepCurrent)
{
    m_enabled.set(std::size_t(shape), enable); // throws std::out_of_range outside the presets
    if (QAction* action = GetAction(shape))
        action->setEnabled(enable);
    // Past this line the current preset has just been disabled.
    if (keepCurrent || shape != m_current || m_enabled.test(std::size_t(m_current)))
        return;
    // Searches by id, not by menu position: if Linear (3) is disabled while 0 is already off, Ease
    // In/Out (1) takes over. If no preset is enabled, the current one stays. The handover emits
    // nothing.
    for (int id = 0; id < kPresets; ++id)
        if (m_enabled.test(std::size_t(id))) {
            SetReshapeForm(id);
            return;
        }
}

void CReshapeDlg::paintEvent(QPaintEvent* e)
{
    QToolButton::paintEvent(e);
}

void CReshapeDlg::OnShapeActivated(QAction* menuAction)
{
    if (!menuAction)
        return;
    SetReshapeForm(menuAction->data().toInt());
    m_currentAction = menuAction;
    setIcon(menuAction->icon());
    // Comes last because the slot reads the current action that was set above.
    OnShapeClicked();
}

void CReshapeDlg::OnShapeClicked()
{
    // The action's data and m_current hold the same id; m_current serves only while there is no
    // action.
    const int shape = m_currentAction ? m_currentAction->data().toInt() : m_current;
    emit ReshapeClicked(shape, PL_Keyboard::Flags(true).IsShiftPressed());
}
