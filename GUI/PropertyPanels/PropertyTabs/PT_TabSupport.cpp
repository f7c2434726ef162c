#include "GUI/PropertyPanels/PropertyTabs/PT_TabSupport_p.h"

#include "GUI/Resources/RM_RenderResource.h"
#include "GUI/Widgets/UI_Accelerators.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_AppServices.h"
#include "GUI/Windows/Commands/GUT_NumericalData.h"
#include "GUI/Windows/GUT_BasePanelDlg.h"
#include "Service/Scene/AS_CellIterator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QStyle>
#include <QToolButton>

namespace PT {

AS_GlobalCellIteratorObservable& Cursor()
{
    return AS_GlobalCellIteratorObservable::GetInstance();
}

QLineEdit* NumericField(GUT_BasePanelDlg* tab, const char* name)
{
    auto* field = Child<QLineEdit>(tab, name);
    if (!field)
        return nullptr;
    // The form loader makes every line edit a GUT_LineEdit, which has lostFocus().
    QObject::connect(field, SIGNAL(lostFocus()), tab, SLOT(OnLineEditLostFocus()));
    QObject::connect(field, SIGNAL(returnPressed()), tab, SLOT(OnLineEditLostFocus()));
    return field;
}

void ShowChecked(QAbstractButton* box, bool checked)
{
    if (!box)
        return;
    const bool was = box->blockSignals(true);
    box->setChecked(checked);
    box->blockSignals(was);
}

void ShowValue(QLineEdit* field, const GUT_NumericalData& value)
{
    if (!field)
        return;
    const bool was = field->blockSignals(true);
    field->setText(value.OutputValue(true).ToQString());
    field->blockSignals(was);
}

void ShowPicture(QLabel* label, const char* path)
{
    if (label)
        label->setPixmap(QPixmap::fromImage(RM_RenderResource::RM_LoadImage(UT_String(path), true)));
}

void BindAction(QToolButton* button, const char* actionId)
{
    if (!button)
        return;
    const GUT_AppServices* services = GUT_AppServices::Get();
    UI_Accelerators* accelerators = services ? services->GetAccelerators() : nullptr;
    if (GUT_Action* action = accelerators ? accelerators->GetAction(QString::fromLatin1(actionId)) : nullptr)
        action->addTo(button, true);
    button->setAutoRaise(true);
    const int side = QApplication::style()->pixelMetric(QStyle::PM_LargeIconSize);
    button->setIconSize(QSize(side, side));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

double Shown(const GUT_NumericalData* value)
{
    if (const auto* length = dynamic_cast<const GUT_Coordinate*>(value))
        return length->GetValue(length->GetUnit());
    if (const auto* angle = dynamic_cast<const GUT_Angle*>(value))
        return angle->GetValue(angle->GetUnit());
    return static_cast<const GUT_Number*>(value)->GetValue();
}

void ShowLabel(QLabel* label, const QString& text)
{
    if (!label)
        return;
    const bool was = label->blockSignals(true);
    label->setText(text);
    label->blockSignals(was);
}

} // namespace PT
