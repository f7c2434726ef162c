/*
 * Builds six line edits with icons and captions, arranges them in three small grids, and turns
 * Return and focus loss into reports of a number. Per-field slots pass a field index to
 * ReturnPressed or LostFocus; a commit then goes through setField, which rounds the text, records
 * the number in m_shown and emits ValuesChanged. SetField is the opposite direction: it fills a
 * field and m_shown without a signal. The enum values index m_fields, m_shown, the name table and
 * both slot tables, so their orders must stay in step.
 */
#include "GUI/PropertyPanels/FunctionEditor/CValuesDlg.h"

#include "GUI/PropertyPanels/FunctionEditor/C1DValuesDlg.h"
#include "GUI/PropertyPanels/FunctionEditor/DoubleRoundUp.h"
#include "GUI/PropertyPanels/FunctionEditor/FE_FieldText_p.h"
#include "GUI/Resources/RM_RenderResource.h"
#include "GUI/Windows/Commands/GUT_LineEdit.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>

namespace {

QLabel* PlainIcon(QWidget* parent, const char* path)
{
    auto* label = new QLabel(parent);
    label->setPixmap(RM_RenderResource::RM_LoadPixmap(UT_String(path)));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QLabel* Caption(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Indexed by enFields_t, so entries follow the enum: eFieldAngle1 is 3 and picks "angle1".
const char* const kFieldNames[] = {"frame", "value", "dist1", "angle1", "dist2", "angle2"};

} // namespace

CValuesDlg::CValuesDlg(QWidget* parent)
    : UI_MultipleDirectionWidgetInterface(parent)
{
    const auto field = [this](enFields_t id, QValidator* validator) {
        auto* edit = new GUT_LineEdit(this, QString::fromLatin1(kFieldNames[id]));
        edit->setFixedWidth(80);
        // QLineEdit::setValidator takes no ownership; parenting the validator to its edit lets Qt
        // delete the two together.
        validator->setParent(edit);
        edit->setValidator(validator);
        m_fields[id] = edit;
    };
    // Makes a fresh validator at each call, since each one gets its own edit as parent.
    const auto rounding = [] { return new DoubleRoundUp(nullptr, C1DValuesDlg::_iDecimals); };
    m_title = Caption(this, tr("Function Values"));
    m_xAxis = PlainIcon(this, "icons/SceneUILib/x_axis.png");
    // The frame gets a plain validator, so the cast to DoubleRoundUp in setField fails and its
    // text is committed unrounded.
    field(eFieldFrame, new QDoubleValidator(nullptr));
    m_yAxis = PlainIcon(this, "icons/SceneUILib/y_axis.png");
    field(eFieldValue, rounding());
    m_left = Caption(this, tr("Left"));
    m_dist1 = PlainIcon(this, "icons/SceneUILib/dist.png");
    field(eFieldDist1, rounding());
    m_angle1 = PlainIcon(this, "icons/SceneUILib/angle.png");
    field(eFieldAngle1, rounding());
    m_right = Caption(this, tr("Right"));
    m_dist2 = PlainIcon(this, "icons/SceneUILib/dist.png");
    field(eFieldDist2, rounding());
    m_angle2 = PlainIcon(this, "icons/SceneUILib/angle.png");
    field(eFieldAngle2, rounding());
    // Must follow the creation of the labels and edits, because the grids add them without a null
    // check.
    UpdateLayout();

    using Slot = void (CValuesDlg::*)();
    const Slot returns[] = {&CValuesDlg::OnFrameReturnPressed, &CValuesDlg::OnValueReturnPressed,
                            &CValuesDlg::OnDist1ReturnPressed, &CValuesDlg::OnAngle1ReturnPressed,
                            &CValuesDlg::OnDist2ReturnPressed, &CValuesDlg::OnAngle2ReturnPressed};
    const Slot losses[] = {&CValuesDlg::OnFrameLostFocus, &CValuesDlg::OnValueLostFocus,
                           &CValuesDlg::OnDist1LostFocus, &CValuesDlg::OnAngle1LostFocus,
                           &CValuesDlg::OnDist2LostFocus, &CValuesDlg::OnAngle2LostFocus};
    for (int i = 0; i < kFields; ++i) {
        connect(m_fields[i], &QLineEdit::returnPressed, this, returns[i]);
        connect(m_fields[i], &GUT_LineEdit::lostFocus, this, losses[i]);
    }
}

void CValuesDlg::UpdateLayout()
{
    // A widget takes only one layout at a time, so the old one goes first. Its nested grids go
    // with it, while the labels and edits stay as children of this widget. On the first call the
    // pointer is null and nothing is deleted.
    delete m_layout;
    if (layoutDirection() == eHorizontal)
        m_layout = new QHBoxLayout(this);
    else
        m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(1, 1, 1, 1);
    m_layout->setSpacing(3);
    const auto grid = [this](QLabel* caption, QLabel* icon1, enFields_t field1, QLabel* icon2, enFields_t field2) {
        auto* g = new QGridLayout;
        g->setContentsMargins(1, 1, 1, 1);
        g->setSpacing(1);
        g->addWidget(caption, 0, 0, 1, 2);
        g->addWidget(icon1, 1, 0, Qt::AlignCenter);
        g->addWidget(m_fields[field1], 1, 1);
        g->addWidget(icon2, 2, 0, Qt::AlignCenter);
        g->addWidget(m_fields[field2], 2, 1);
        m_layout->addLayout(g, 0);
        return g;
    };
    grid(m_title, m_xAxis, eFieldFrame, m_yAxis, eFieldValue)->setColumnMinimumWidth(0, 20);
    grid(m_left, m_dist1, eFieldDist1, m_angle1, eFieldAngle1);
    grid(m_right, m_dist2, eFieldDist2, m_angle2, eFieldAngle2);
    // The trailing stretch takes the spare room, which keeps the groups packed at the start.
    m_layout->addStretch(0);
}

void CValuesDlg::SetField(enFields_t field, double value, bool none)
{
    m_fields[field]->setText(FE_FieldText(value, none, C1DValuesDlg::_iDecimals));
    // The none flag is kept beside the number so that Escape can bring back "---" as well.
    m_shown[field] = {value, none};
}

double CValuesDlg::GetField(enFields_t field) const
{
    return m_fields[field]->text().toDouble();
}

void CValuesDlg::EnableField(enFields_t field, bool enable)
{
    m_fields[field]->setEnabled(enable);
}

void CValuesDlg::EnableBezierFields(bool enable)
{
    for (enFields_t field : {eFieldDist1, eFieldAngle1, eFieldDist2, eFieldAngle2})
        m_fields[field]->setEnabled(enable);
}

QLineEdit* CValuesDlg::GetLineEdit(enFields_t field) const
{
    return m_fields[field];
}

void CValuesDlg::setField(enFields_t field)
{
    GUT_LineEdit* edit = m_fields[field];
    if (const auto* rounding = dynamic_cast<const DoubleRoundUp*>(edit->validator())) {
        QString text = edit->text();
        rounding->roundDouble(text);
        edit->setText(text);
    }
    // Read again after the rounding, so the number reported is the one the field now shows.
    const double number = GetField(field);
    // Recorded before the signal: if a receiver answers with SetField, its value is the one that
    // stays.
    m_shown[field] = {number, false};
    emit ValuesChanged(field, number);
}

void CValuesDlg::ReturnPressed(enFields_t field)
{
    setField(field);
    // Selecting comes last because setText in setField clears a selection.
    m_fields[field]->selectAll();
}

void CValuesDlg::LostFocus(enFields_t field)
{
    // Numbers are compared, not texts: retyping 2.5 as 2.50 commits nothing.
    if (m_shown[field].number != GetField(field))
        setField(field);
    m_fields[field]->deselect();
    m_fields[field]->setCursorPosition(0);
}

void CValuesDlg::OnFrameReturnPressed() { ReturnPressed(eFieldFrame); }
void CValuesDlg::OnValueReturnPressed() { ReturnPressed(eFieldValue); }
void CValuesDlg::OnDist1ReturnPressed() { ReturnPressed(eFieldDist1); }
void CValuesDlg::OnAngle1ReturnPressed() { ReturnPressed(eFieldAngle1); }
void CValuesDlg::OnDist2ReturnPressed() { ReturnPressed(eFieldDist2); }
void CValuesDlg::OnAngle2ReturnPressed() { ReturnPressed(eFieldAngle2); }
void CValuesDlg::OnFrameLostFocus() { LostFocus(eFieldFrame); }
void CValuesDlg::OnValueLostFocus() { LostFocus(eFieldValue); }
void CValuesDlg::OnDist1LostFocus() { LostFocus(eFieldDist1); }
void CValuesDlg::OnAngle1LostFocus() { LostFocus(eFieldAngle1); }
void CValuesDlg::OnDist2LostFocus() { LostFocus(eFieldDist2); }
void CValuesDlg::OnAngle2LostFocus() { LostFocus(eFieldAngle2); }

void CValuesDlg::keyPressEvent(QKeyEvent* e)
{
    if (e->key() != Qt::Key_Escape) {
        // Ignored keys travel on to the parent widget.
        e->ignore();
        return;
    }
    // Restores all six fields, not just the focused one, and emits nothing because it goes through
    // SetField.
    for (int i = 0; i < kFields; ++i)
        SetField(enFields_t(i), m_shown[i].number, m_shown[i].none);
}
