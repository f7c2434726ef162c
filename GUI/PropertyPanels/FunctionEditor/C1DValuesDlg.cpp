/*
 * Shows a frame and a value in two edit fields and reports a changed number through ValuesChanged.
 * SetField fills a field from outside and remembers the number and its none state. Return, or
 * leaving a field whose number differs, runs Commit, which updates that memory and emits the
 * signal. Escape writes the remembered state back.
 */
#include "GUI/PropertyPanels/FunctionEditor/C1DValuesDlg.h"

#include "GUI/PropertyPanels/FunctionEditor/DoubleRoundUp.h"
#include "GUI/PropertyPanels/FunctionEditor/FE_FieldText_p.h"
#include "GUI/Resources/RM_RenderResource.h"
#include "GUI/Windows/Commands/GUT_LineEdit.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>

namespace {

QLabel* FadedIcon(QWidget* parent, const char* path)
{
    auto* label = new QLabel(parent);
    const QImage image = RM_RenderResource::RM_LoadFadeWhiteImage(UT_String(path), RM_RenderResource::RM_Fade{}, 1);
    label->setPixmap(QPixmap::fromImage(image));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

GUT_LineEdit* NewValueField(QWidget* parent, const char* name)
{
    auto* field = new GUT_LineEdit(parent, QString::fromLatin1(name));
    field->setFixedWidth(80);
    return field;
}

} // namespace

C1DValuesDlg::C1DValuesDlg(QWidget* parent)
    : UI_MultipleDirectionWidgetInterface(parent)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnMinimumWidth(0, 20);
    auto* title = new QLabel(tr("Function Values"), this);
    title->setAlignment(Qt::AlignCenter);
    grid->addWidget(title, 0, 0, 1, 2);

    m_frame = NewValueField(this, "frame");
    m_frame->setValidator(new QDoubleValidator(m_frame));
    grid->addWidget(FadedIcon(this, "icons/SceneUILib/x_axis.png"), 1, 0);
    grid->addWidget(m_frame, 1, 1);

    m_value = NewValueField(this, "value");
    // The same rounding is called directly in Commit, which relies on this field's validator being
    // a DoubleRoundUp.
    m_value->setValidator(new DoubleRoundUp(m_value, _iDecimals));
    grid->addWidget(FadedIcon(this, "icons/SceneUILib/y_axis.png"), 2, 0);
    grid->addWidget(m_value, 2, 1);

    connect(m_frame, &QLineEdit::returnPressed, this, &C1DValuesDlg::OnFrameReturnPressed);
    connect(m_value, &QLineEdit::returnPressed, this, &C1DValuesDlg::OnValueReturnPressed);
    connect(m_frame, &GUT_LineEdit::lostFocus, this, &C1DValuesDlg::OnFrameLostFocus);
    connect(m_value, &GUT_LineEdit::lostFocus, this, &C1DValuesDlg::OnValueLostFocus);
}

// Keeps the number itself beside the text, for the comparison on lost focus and for Escape. This
// emits no ValuesChanged.
void C1DValuesDlg::SetField(enFields_t field, double value, bool none)
{
    Field(field)->setText(FE_FieldText(value, none, _iDecimals));
    (field == eFieldFrame ? m_frameNumber : m_valueNumber) = value;
    (field == eFieldFrame ? m_frameNone : m_valueNone) = none;
}

double C1DValuesDlg::GetField(enFields_t field) const
{
    return Field(field)->text().toDouble();
}

void C1DValuesDlg::EnableField(enFields_t field, bool enable)
{
    Field(field)->setEnabled(enable);
}

QLineEdit* C1DValuesDlg::GetLineEdit(enFields_t field) const
{
    return Field(field);
}

void C1DValuesDlg::Commit(enFields_t field)
{
    if (field == eFieldValue) {
        QString text = m_value->text();
        static_cast<const DoubleRoundUp*>(m_value->validator())->roundDouble(text);
        // The rounded text goes back into the field before it is read, so the number emitted is
        // the one on show.
        m_value->setText(text);
    }
    const double number = GetField(field);
    (field == eFieldFrame ? m_frameNumber : m_valueNumber) = number;
    (field == eFieldFrame ? m_frameNone : m_valueNone) = false;
    // Emitted last, so that a receiver calling SetField in response is not overwritten by the
    // assignments above.
    emit ValuesChanged(field, number);
}

void C1DValuesDlg::OnFrameReturnPressed()
{
    Commit(eFieldFrame);
}

void C1DValuesDlg::OnValueReturnPressed()
{
    Commit(eFieldValue);
}

void C1DValuesDlg::OnFrameLostFocus()
{
    // After Return has committed 12, leaving the field with 12 still in it emits nothing more.
    if (m_frameNumber != GetField(eFieldFrame))
        Commit(eFieldFrame);
}

void C1DValuesDlg::OnValueLostFocus()
{
    if (m_valueNumber != GetField(eFieldValue))
        Commit(eFieldValue);
}

void C1DValuesDlg::keyPressEvent(QKeyEvent* e)
{
    if (e->key() != Qt::Key_Escape) {
        // Ignored keys travel on to the parent widget.
        e->ignore();
        return;
    }
    // Restores the last number set or committed, with its none state, and emits no change.
    SetField(eFieldFrame, m_frameNumber, m_frameNone);
    SetField(eFieldValue, m_valueNumber, m_valueNone);
}
