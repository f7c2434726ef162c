/*
 * Runs the text panel: its controls write their values into the shared
 * FUI_GlobalFontPropObservable and then tell the observers which property changed. The way back is
 * OnUpdateFontProperties, which reads the observable and shows it in the controls. FinishCreate
 * must run first, since it finds the form's controls, wires them and loads the font list. Bold and
 * italic need the most care: SetCurrentFontStyle and ToggleStyle fit them to the faces of the
 * chosen font. A second, smaller target forwards the bold and italic commands to the panel, if
 * there is one.
 */
#include "GUI/DrawingTools/FUI_FontTabDlg.h"

#include "GUI/DrawingTools/FontManager.h"
#include "GUI/Resources/RM_GuiResource.h"
#include "GUI/Widgets/UI_DialogController.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "GUI/Windows/Commands/GUT_ActionTarget.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>

namespace {

// Bits of the face mask that the font list holds beside each font name: a mask of 5 means bold and
// regular, with no italic and no bold italic.
constexpr unsigned kBoldFace = 1;
constexpr unsigned kItalicFace = 2;
constexpr unsigned kRegularFace = 4;
constexpr unsigned kBoldItalicFace = 8;

void SetChecked(QAbstractButton* button, bool checked)
{
    if (button)
        button->setChecked(checked);
}

bool IsChecked(QAbstractButton const* button)
{
    return button && button->isChecked();
}

} // namespace

// The name argument goes unused: the panel is named after its form.
FUI_FontTabDlg::FUI_FontTabDlg(QWidget* parent, const char*)
    : GUT_PropertyPanel(parent, "FUI_FontDlgForm")
{
    setObjectName(QStringLiteral("FUI_FontDlgForm"));
    GUT_ActionTargetList::RegisterTarget(this);
}

FUI_FontTabDlg::~FUI_FontTabDlg()
{
    // Pairs with AddObserver in FinishCreate; a panel that was never finished has nothing to
    // remove.
    if (m_observing)
        FUI_GlobalFontPropObservable.RemoveObserver(this);
}

void FUI_FontTabDlg::RegisterWidget()
{
    UI_WidgetFactory::RegisterCreator(QStringLiteral("FUI_FontTabDlg"), [](QWidget* parent, const QString& name) {
        return new FUI_FontTabDlg(parent, name.toUtf8().constData());
    });
}

// editingFinished comes with Enter or the loss of focus, so half-typed numbers do not reach the
// observable.
void FUI_FontTabDlg::WireSpin(QSpinBox* spin, void (FUI_FontTabDlg::*slot)())
{
    if (spin)
        connect(spin, &QSpinBox::editingFinished, this, slot);
}

// Shows a value with the slot disconnected, so that it cannot be taken for a user's edit. The slot
// must be the one WireSpin connected for this spin: with another one the old connection would stay
// and a second would be added.
void FUI_FontTabDlg::ShowSpin(QSpinBox* spin, int value, void (FUI_FontTabDlg::*slot)())
{
    if (!spin)
        return;
    disconnect(spin, &QSpinBox::editingFinished, this, slot);
    spin->setValue(value);
    connect(spin, &QSpinBox::editingFinished, this, slot);
}

// Controls are found by object name, so one that is renamed in the form comes back null and the
// checks below leave it out.
void FUI_FontTabDlg::FinishCreate()
{
    m_fontCombo = findChild<QComboBox*>(QStringLiteral("m_fontCombo"));
    m_sizeSpin = findChild<QSpinBox*>(QStringLiteral("m_sizeSpin"));
    m_boldB = findChild<QAbstractButton*>(QStringLiteral("m_boldB"));
    m_italicB = findChild<QAbstractButton*>(QStringLiteral("m_italicB"));
    m_subscriptCombo = findChild<QComboBox*>(QStringLiteral("m_subscriptCombo"));
    m_leftB = findChild<QToolButton*>(QStringLiteral("m_leftB"));
    m_centerB = findChild<QToolButton*>(QStringLiteral("m_centerB"));
    m_rightB = findChild<QToolButton*>(QStringLiteral("m_rightB"));
    m_justifyB = findChild<QToolButton*>(QStringLiteral("m_justifyB"));
    m_kernSpin = findChild<QSpinBox*>(QStringLiteral("m_kernSpin"));
    m_autoKernCB = findChild<QCheckBox*>(QStringLiteral("m_autoKernCB"));
    m_indentSpin = findChild<QSpinBox*>(QStringLiteral("m_indentSpin"));
    m_lineSpacingSpin = findChild<QSpinBox*>(QStringLiteral("m_lineSpacingSpin"));
    m_leftMarginSpin = findChild<QSpinBox*>(QStringLiteral("m_leftMarginSpin"));
    m_rightMarginSpin = findChild<QSpinBox*>(QStringLiteral("m_rightMarginSpin"));

    if (m_fontCombo)
        connect(m_fontCombo, QOverload<int>::of(&QComboBox::activated), this, &FUI_FontTabDlg::OnFontSelChanged);
    WireSpin(m_sizeSpin, &FUI_FontTabDlg::OnSizeChanged);
    // The buttons toggle through the commands: undo Qt's own toggle first.
    if (m_boldB)
        connect(m_boldB, &QAbstractButton::clicked, this, [this] {
            m_boldB->setChecked(!m_boldB->isChecked());
            OnBold();
        });
    if (m_italicB)
        connect(m_italicB, &QAbstractButton::clicked, this, [this] {
            m_italicB->setChecked(!m_italicB->isChecked());
            OnItalic();
        });
    if (m_subscriptCombo) {
        m_subscriptCombo->hide();
        connect(m_subscriptCombo, QOverload<int>::of(&QComboBox::activated), this,
                &FUI_FontTabDlg::OnSubscriptSelChanged);
    }
    for (char const* hidden : {"m_subscriptLB", "m_leftLB", "m_rightLB"})
        if (auto* label = findChild<QWidget*>(QString::fromLatin1(hidden)))
            label->hide();
    const int side = style()->pixelMetric(QStyle::PM_LargeIconSize);
    const std::pair<QToolButton*, char const*> aligns[] = {{m_leftB, "icons/FontUI/toggle_leftAlign.png"},
                                                            {m_centerB, "icons/FontUI/toggle_CenterAlign.png"},
                                                            {m_rightB, "icons/FontUI/toggle_RightAlign.png"},
                                                            {m_justifyB, "icons/FontUI/toggle_JustifyAlign.png"}};
    for (auto const& [button, icon] : aligns) {
        if (!button)
            continue;
        // setChecked has no effect on a button that is not checkable, and Align and SetAlignment
        // depend on it.
        button->setCheckable(true);
        button->setIcon(RM_GuiResource::RM_LoadFadeToggleWhiteIconSet(UT_String(icon), 0u));
        button->setIconSize(QSize(side, side));
        button->setAutoRaise(true);
    }
    if (m_leftB)
        connect(m_leftB, &QToolButton::clicked, this, &FUI_FontTabDlg::OnLeftAlign);
    if (m_centerB)
        connect(m_centerB, &QToolButton::clicked, this, &FUI_FontTabDlg::OnCenterAlign);
    if (m_rightB)
        connect(m_rightB, &QToolButton::clicked, this, &FUI_FontTabDlg::OnRightAlign);
    if (m_justifyB)
        connect(m_justifyB, &QToolButton::clicked, this, &FUI_FontTabDlg::OnJustifyAlign);
    WireSpin(m_kernSpin, &FUI_FontTabDlg::OnKernChanged);
    if (m_autoKernCB) {
        m_autoKernCB->setChecked(true);
        connect(m_autoKernCB, &QCheckBox::clicked, this, &FUI_FontTabDlg::OnAutoKern);
    }
    WireSpin(m_indentSpin, &FUI_FontTabDlg::OnIndentChanged);
    WireSpin(m_lineSpacingSpin, &FUI_FontTabDlg::OnLineSpacingChanged);
    WireSpin(m_leftMarginSpin, &FUI_FontTabDlg::OnLeftMarginChanged);
    WireSpin(m_rightMarginSpin, &FUI_FontTabDlg::OnRightMarginChanged);
    // The margin spins are hidden but stay wired, and updates still set their values.
    for (QSpinBox* margin : {m_leftMarginSpin, m_rightMarginSpin})
        if (margin)
            margin->hide();

    // Rows are added in list order, because a row number serves directly as index into m_fonts and
    // as m_fontId.
    FontManager::getAvailableFonts(m_fonts);
    if (m_fontCombo)
        for (auto const& font : *m_fonts)
            m_fontCombo->addItem(font.first.ToQString());
    // The program's font was set at start-up (StartProgramFont) and may have
    // changed since: the panel shows it, whenever it is made.
    auto const& g = FUI_GlobalFontPropObservable;
    // Needed before the update below, which handles the font first and there judges by the
    // buttons. With bold in force and a font that has bold and italic but no regular face, two
    // unchecked buttons would switch the whole program to italic.
    SetChecked(m_boldB, g.m_bold);
    SetChecked(m_italicB, g.m_italic);
    OnUpdateFontProperties(OB_FontPropUpdateData(OB_FontPropUpdateData::eAll, false));
    if (!m_observing) {
        FUI_GlobalFontPropObservable.AddObserver(this);
        m_observing = true;
    }
    UI_DialogController::CorrectCustomFont(this);
}

// Works without a panel, so it passes null where Tell passes the panel. With an empty font list
// the font and its faces stay untouched, but auto kerning and size are still set.
void FUI_FontTabDlg::StartProgramFont()
{
    auto& g = FUI_GlobalFontPropObservable;
    auto tell = [&g](std::int32_t property) { g.UpdateAllObserver(nullptr, OB_FontPropUpdateData(property, true)); };
    FontManager::FontList const* fonts = nullptr;
    FontManager::getAvailableFonts(fonts);
    if (!fonts->empty()) {
        // A first font without a regular face starts in a face it has:
        // italic when it has both, as choosing it in the panel does.
        const unsigned faces = fonts->front().second;
        if (!(faces & kRegularFace)) {
            const bool bold = (faces & kBoldFace) != 0;
            const bool italic = (faces & kItalicFace) != 0;
            if (italic) {
                g.m_italic = true;
                tell(OB_FontPropUpdateData::eItalic);
            }
            if (bold) {
                // A mask of 3, bold and italic, starts as italic alone; a mask of 1 starts as
                // bold.
                g.m_bold = !italic;
                tell(OB_FontPropUpdateData::eBold);
            }
        }
        g.m_fontId = 0;
        tell(OB_FontPropUpdateData::eFont);
    }
    // These two are stored without an update; a panel reads them when FinishCreate shows all
    // properties.
    g.m_autoKerning = true;
    g.m_size = 36;
}

// The update names the property but does not carry its value, so callers store the value in the
// observable first.
void FUI_FontTabDlg::Tell(std::int32_t property)
{
    FUI_GlobalFontPropObservable.UpdateAllObserver(this, OB_FontPropUpdateData(property, true));
}

// Fits the panel to a font's faces and may change and announce bold and italic on the way. It does
// not store m_fontId; that is left to the caller. An index outside the list changes nothing.
void FUI_FontTabDlg::SetCurrentFontStyle(int font)
{
    if (!m_fonts || font < 0 || std::size_t(font) >= m_fonts->size())
        return;
    auto& global = FUI_GlobalFontPropObservable;
    m_fontStyles = (*m_fonts)[std::size_t(font)].second;
    // setCurrentIndex does not emit activated, so OnFontSelChanged is not entered from here.
    if (m_fontCombo)
        m_fontCombo->setCurrentIndex(font);
    if (m_boldB) {
        m_boldB->setEnabled(Has(kBoldFace));
        // Bold cannot stay on in a font without that face, so the button, the observable and the
        // observers all learn that it is off.
        if (m_boldB->isChecked() && !m_boldB->isEnabled()) {
            m_boldB->setChecked(false);
            global.m_bold = false;
            Tell(OB_FontPropUpdateData::eBold);
        }
    }
    if (m_italicB) {
        m_italicB->setEnabled(Has(kItalicFace));
        if (m_italicB->isChecked() && !m_italicB->isEnabled()) {
            m_italicB->setChecked(false);
            global.m_italic = false;
            Tell(OB_FontPropUpdateData::eItalic);
        }
    }
    // Both styles are on but the font has no face for the pair. The flag is set first because
    // ToggleStyle reads it. Bold is cleared only so that OnBold's flip turns it on again, and the
    // exclusive rule then drops italic: the pair ends as bold alone.
    if (!Has(kBoldItalicFace) && IsChecked(m_boldB) && IsChecked(m_italicB)) {
        m_boldItalicExclusive = true;
        if (Has(kItalicFace)) {
            m_boldB->setChecked(false);
            OnBold();
        } else if (Has(kBoldFace)) {
            m_italicB->setChecked(false);
            OnItalic();
        }
    } else {
        m_boldItalicExclusive = false;
    }
    // Here too the check set is undone by the flip inside OnBold or OnItalic, and ToggleStyle then
    // supplies a face if none is on. With bold and italic faces and both buttons off, italic ends
    // on; with a bold face alone, bold does. If italic was on already, bold just returns to off.
    if (!Has(kRegularFace)) {
        if (m_boldB && m_boldB->isEnabled() && !m_boldB->isChecked()) {
            m_boldB->setChecked(true);
            OnBold();
        } else if (m_italicB && m_italicB->isEnabled() && !m_italicB->isChecked()) {
            m_italicB->setChecked(true);
            OnItalic();
        }
    }
}

// Flips one style button and settles the other. value and otherValue refer to the observable's own
// flags, so assigning them changes the program's font. The button must hold the old state on
// entry, which is why the click handlers first undo Qt's toggle.
void FUI_FontTabDlg::ToggleStyle(QAbstractButton* button, QAbstractButton* other, unsigned face, unsigned otherFace,
                                 std::int32_t property, std::int32_t otherProperty, bool& value, bool& otherValue)
{
    if (!button)
        return;
    button->setChecked(!button->isChecked());
    // The newly chosen style wins over the other one.
    if (m_boldItalicExclusive && button->isChecked() && Has(otherFace) && other) {
        other->setChecked(false);
        otherValue = false;
        Tell(otherProperty);
    }
    // Without a regular face one style has to remain on. Switching bold off turns italic on if the
    // font has it; otherwise bold is checked again and the click has no visible effect.
    if (!Has(kRegularFace) && !button->isChecked() && !IsChecked(other)) {
        if (Has(otherFace) && other) {
            other->setChecked(true);
            otherValue = true;
            Tell(otherProperty);
        } else if (Has(face)) {
            button->setChecked(true);
        }
    }
    // Read from the button only now, since the step above may have checked it again.
    value = button->isChecked();
    Tell(property);
}

void FUI_FontTabDlg::OnBold()
{
    auto& g = FUI_GlobalFontPropObservable;
    ToggleStyle(m_boldB, m_italicB, kBoldFace, kItalicFace, OB_FontPropUpdateData::eBold,
                OB_FontPropUpdateData::eItalic, g.m_bold, g.m_italic);
}

void FUI_FontTabDlg::OnItalic()
{
    auto& g = FUI_GlobalFontPropObservable;
    ToggleStyle(m_italicB, m_boldB, kItalicFace, kBoldFace, OB_FontPropUpdateData::eItalic,
                OB_FontPropUpdateData::eBold, g.m_italic, g.m_bold);
}

// The check mark follows the observable, not the button, so it does not depend on what the form
// holds.
void FUI_FontTabDlg::OnUpdateBold(GUT_CmdUI* pCmdUI)
{
    pCmdUI->SetCheck(FUI_GlobalFontPropObservable.m_bold, true);
}

void FUI_FontTabDlg::OnUpdateItalic(GUT_CmdUI* pCmdUI)
{
    pCmdUI->SetCheck(FUI_GlobalFontPropObservable.m_italic, true);
}

void FUI_FontTabDlg::OnFontSelChanged(int newSel)
{
    if (!m_fonts || newSel < 0 || std::size_t(newSel) >= m_fonts->size())
        return;
    // Style corrections are announced first, while m_fontId still names the previous font; the
    // font update follows them.
    SetCurrentFontStyle(newSel);
    FUI_GlobalFontPropObservable.m_fontId = std::uint32_t(newSel);
    Tell(OB_FontPropUpdateData::eFont);
}

// WireSpin and ShowSpin connect this only to a spin that exists, so there is no null check; a
// direct call needs the spin too. The cast expects the form to keep the size from going negative,
// as -1 would become 4294967295. The other spin handlers rest on the same connection rule.
void FUI_FontTabDlg::OnSizeChanged()
{
    FUI_GlobalFontPropObservable.m_size = std::uint32_t(m_sizeSpin->value());
    Tell(OB_FontPropUpdateData::eSize);
}

void FUI_FontTabDlg::OnKernChanged()
{
    FUI_GlobalFontPropObservable.m_kerning = m_kernSpin->value();
    Tell(OB_FontPropUpdateData::eKerning);
}

void FUI_FontTabDlg::OnAutoKern()
{
    FUI_GlobalFontPropObservable.m_autoKerning = m_autoKernCB->isChecked();
    Tell(OB_FontPropUpdateData::eAutoKerning);
}

void FUI_FontTabDlg::OnIndentChanged()
{
    FUI_GlobalFontPropObservable.m_indent = m_indentSpin->value();
    Tell(OB_FontPropUpdateData::eIndent);
}

void FUI_FontTabDlg::OnLineSpacingChanged()
{
    FUI_GlobalFontPropObservable.m_lineSpacing = m_lineSpacingSpin->value();
    Tell(OB_FontPropUpdateData::eLineSpacing);
}

void FUI_FontTabDlg::OnLeftMarginChanged()
{
    FUI_GlobalFontPropObservable.m_leftMargin = m_leftMarginSpin->value();
    Tell(OB_FontPropUpdateData::eLeftMargin);
}

void FUI_FontTabDlg::OnRightMarginChanged()
{
    FUI_GlobalFontPropObservable.m_rightMargin = m_rightMarginSpin->value();
    Tell(OB_FontPropUpdateData::eRightMargin);
}

// The alignment code is the position in the button array: 0 left, 1 center, 2 right, 3 justify.
// Setting all four also repairs a click on the active button, which Qt has just unchecked.
void FUI_FontTabDlg::Align(int alignment)
{
    QToolButton* buttons[] = {m_leftB, m_centerB, m_rightB, m_justifyB};
    for (int i = 0; i < 4; ++i)
        SetChecked(buttons[i], i == alignment);
    m_alignment = alignment;
    FUI_GlobalFontPropObservable.m_alignment = alignment;
    Tell(OB_FontPropUpdateData::eAlignment);
}

void FUI_FontTabDlg::OnLeftAlign()
{
    Align(0);
}

void FUI_FontTabDlg::OnCenterAlign()
{
    Align(1);
}

void FUI_FontTabDlg::OnRightAlign()
{
    Align(2);
}

void FUI_FontTabDlg::OnJustifyAlign()
{
    Align(3);
}

// The choice is recognized by its text, but OnUpdateFontProperties shows the position as a row
// number. The form's items must therefore stand in the order Normal, Subscript, Superscript. An
// unknown text keeps the previous position, which is still announced.
void FUI_FontTabDlg::OnSubscriptSelChanged(int)
{
    const QString text = m_subscriptCombo->currentText();
    if (text == QLatin1String("Normal"))
        m_scriptPos = 0;
    else if (text == QLatin1String("Superscript"))
        m_scriptPos = 2;
    else if (text == QLatin1String("Subscript"))
        m_scriptPos = 1;
    FUI_GlobalFontPropObservable.m_scriptPosition = m_scriptPos;
    Tell(OB_FontPropUpdateData::eScriptPosition);
}

void FUI_FontTabDlg::OnOutlineColor(QColor newColor)
{
    FUI_GlobalFontPropObservable.m_outlineColor = newColor;
    Tell(OB_FontPropUpdateData::eOutlineColor);
}

// Display only: it tells no observer, so an incoming update is not sent out again. A code outside
// 0 to 3, such as 7, shows as left while m_alignment keeps the 7.
void FUI_FontTabDlg::SetAlignment(int alignment)
{
    m_alignment = alignment;
    QToolButton* buttons[] = {m_leftB, m_centerB, m_rightB, m_justifyB};
    for (QToolButton* b : buttons)
        SetChecked(b, false);
    const int shown = alignment >= 1 && alignment <= 3 ? alignment : 0;
    SetChecked(buttons[shown], true);
}

// Shows one property, or all of them for eAll. The font goes first because SetCurrentFontStyle may
// correct the bold and italic flags, which are read afterwards.
void FUI_FontTabDlg::OnUpdateFontProperties(OB_FontPropUpdateData const& data)
{
    auto const& g = FUI_GlobalFontPropObservable;
    const std::int32_t p = data.property;
    auto is = [p](std::int32_t property) { return p == OB_FontPropUpdateData::eAll || p == property; };
    // A font id beyond the list leaves the shown font as it is.
    if (is(OB_FontPropUpdateData::eFont) && m_fonts && g.m_fontId < m_fonts->size())
        SetCurrentFontStyle(int(g.m_fontId));
    if (is(OB_FontPropUpdateData::eSize))
        ShowSpin(m_sizeSpin, int(g.m_size), &FUI_FontTabDlg::OnSizeChanged);
    if (is(OB_FontPropUpdateData::eBold))
        SetChecked(m_boldB, g.m_bold);
    if (is(OB_FontPropUpdateData::eItalic))
        SetChecked(m_italicB, g.m_italic);
    if (is(OB_FontPropUpdateData::eScriptPosition)) {
        m_scriptPos = g.m_scriptPosition;
        if (m_subscriptCombo)
            m_subscriptCombo->setCurrentIndex(m_scriptPos);
    }
    if (is(OB_FontPropUpdateData::eAlignment))
        SetAlignment(g.m_alignment);
    if (is(OB_FontPropUpdateData::eKerning))
        ShowSpin(m_kernSpin, g.m_kerning, &FUI_FontTabDlg::OnKernChanged);
    if (is(OB_FontPropUpdateData::eIndent))
        ShowSpin(m_indentSpin, g.m_indent, &FUI_FontTabDlg::OnIndentChanged);
    if (is(OB_FontPropUpdateData::eLineSpacing))
        ShowSpin(m_lineSpacingSpin, g.m_lineSpacing, &FUI_FontTabDlg::OnLineSpacingChanged);
    if (is(OB_FontPropUpdateData::eLeftMargin))
        ShowSpin(m_leftMarginSpin, g.m_leftMargin, &FUI_FontTabDlg::OnLeftMarginChanged);
    if (is(OB_FontPropUpdateData::eRightMargin))
        ShowSpin(m_rightMarginSpin, g.m_rightMargin, &FUI_FontTabDlg::OnRightMarginChanged);
    // toggle does not emit clicked, so OnAutoKern is not run by an update.
    if (is(OB_FontPropUpdateData::eAutoKerning) && m_autoKernCB && m_autoKernCB->isChecked() != g.m_autoKerning)
        m_autoKernCB->toggle();
}

// Holds a function that yields the panel rather than the panel itself, so commands can be
// registered while no panel exists. It takes the same object name as the panel, set before
// registering.
FUI_FontCommandsTarget::FUI_FontCommandsTarget(std::function<FUI_FontTabDlg*()> panel, QObject* parent)
    : QObject(parent)
    , m_panel(std::move(panel))
{
    setObjectName(QStringLiteral("FUI_FontDlgForm"));
    GUT_ActionTargetList::RegisterTarget(this);
}

FUI_FontCommandsTarget::~FUI_FontCommandsTarget()
{
    // Ends the registration made in the constructor, before the object is gone.
    GUT_ActionTargetList::UnregisterTarget(this);
}

void FUI_FontCommandsTarget::OnBold()
{
    // The panel is asked for at each command; with no function or no panel the command does
    // nothing.
    if (FUI_FontTabDlg* panel = m_panel ? m_panel() : nullptr)
        panel->OnBold();
}

void FUI_FontCommandsTarget::OnUpdateBold(GUT_CmdUI* pCmdUI)
{
    // Read from the observable, so the mark is right even without a panel.
    pCmdUI->SetCheck(FUI_GlobalFontPropObservable.m_bold, true);
}

void FUI_FontCommandsTarget::OnItalic()
{
    if (FUI_FontTabDlg* panel = m_panel ? m_panel() : nullptr)
        panel->OnItalic();
}

void FUI_FontCommandsTarget::OnUpdateItalic(GUT_CmdUI* pCmdUI)
{
    pCmdUI->SetCheck(FUI_GlobalFontPropObservable.m_italic, true);
}
