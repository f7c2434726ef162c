/*
 * Builds a one-field dialog, runs it modally and writes the typed value to the caller's variable
 * only when the dialog was accepted. The text and the number question share the builder and the
 * reader, tied together by the object names "value" and "default", under which the field and the
 * OK button are looked up later. The number question replaces what OK does, so that text which is
 * no integer keeps the dialog open, and then limits the result to the bounds of an integer
 * validator.
 */
#include "GUI/Windows/GUT_ModalDialogs.h"

#include "GUI/Windows/Commands/GUT_LineEdit.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

#include <algorithm>
#include <memory>

namespace {

// The caller owns the dialog; its widgets and layouts are children and go with it. setValidator()
// takes no ownership, so the validator has to outlive the dialog's run.
std::unique_ptr<QDialog> CreateDialog(QWidget* parent, const UT_String& title, const UT_String& label,
                                      const QString& initial, QValidator* validator)
{
    auto dialog = std::make_unique<QDialog>(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    dialog->setModal(true);
    dialog->setWindowTitle(title.ToQString());

    auto* column = new QVBoxLayout(dialog.get());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Ties the dialog to its layout's size hint, so it fits the label and cannot be dragged to
    // another size.
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->addSpacing(12);

    auto* fieldRow = new QHBoxLayout;
    fieldRow->setContentsMargins(0, 0, 0, 0);
    fieldRow->setSpacing(0);
    fieldRow->addSpacing(12);
    fieldRow->addWidget(new QLabel(label.ToQString(), dialog.get()));
    fieldRow->addSpacing(10);
    auto* field = new GUT_LineEdit(dialog.get(), QStringLiteral("value"));
    field->setText(initial);
    field->setMinimumWidth(128);
    if (validator)
        field->setValidator(validator);
    fieldRow->addWidget(field);
    fieldRow->addSpacing(12);
    column->addLayout(fieldRow);
    column->addSpacing(15);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(0);
    buttonRow->addStretch();
    auto* cancel = new QPushButton(QCoreApplication::translate("QObject", "C&ancel"), dialog.get());
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setDefault(false);
    // Push buttons in a QDialog are auto-default unless told otherwise; Cancel would then take
    // Return over from OK whenever it has the focus.
    cancel->setAutoDefault(false);
    QObject::connect(cancel, &QPushButton::clicked, dialog.get(), &QDialog::reject);
    buttonRow->addWidget(cancel);
    buttonRow->addSpacing(10);
    auto* ok = new QPushButton(QCoreApplication::translate("QObject", "OK"), dialog.get());
    ok->setObjectName(QStringLiteral("default"));
    ok->setDefault(true);
    ok->setAutoDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog.get(), &QDialog::accept);
    buttonRow->addWidget(ok);
    column->addLayout(buttonRow);
    return dialog;
}

QString FieldText(const QDialog& dialog)
{
    const auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("value"));
    return field ? field->text() : QString();
}

} // namespace

bool GUT_ModalDialogs::AskForOneString(QWidget* parent, const UT_String& title, const UT_String& label,
                                       UT_String& value, QValidator* validator)
{
    const std::unique_ptr<QDialog> dialog = CreateDialog(parent, title, label, value.ToQString(), validator);
    if (dialog->exec() != QDialog::Accepted)
        return false;
    // Reached only after OK, so a cancelled dialog leaves the value as it was. An empty text is
    // accepted too.
    value = UT_String(FieldText(*dialog));
    return true;
}

bool GUT_ModalDialogs::AskForOneNumber(QWidget* parent, const UT_String& title, const UT_String& label, int& value,
                                       QValidator* validator)
{
    const std::unique_ptr<QDialog> dialog = CreateDialog(parent, title, label, QString::number(value), validator);
    // Null without a validator or with another kind; the message then names no bounds and the
    // number is not clamped.
    const auto* range = qobject_cast<const QIntValidator*>(validator);
    // An empty field, or one the validator let hold a lone sign, names no
    // number: the dialog says so and stays open.
    if (auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("default"))) {
        // The connection made by CreateDialog has to go first, or the click would accept the
        // dialog whatever the check finds.
        QObject::disconnect(ok, &QPushButton::clicked, dialog.get(), &QDialog::accept);
        QDialog* shown = dialog.get();
        QObject::connect(ok, &QPushButton::clicked, shown, [shown, title, range] {
            bool number = false;
            // toInt() also fails on a number too large for an int, such as 3000000000, so that
            // gets the message as well.
            FieldText(*shown).toInt(&number, 10);
            if (number) {
                shown->accept();
                return;
            }
            // With bounds of 5 and 3 the top is raised to 5, which is the same range the clamp
            // uses.
            const QString text = range ? QCoreApplication::translate("QObject", "Type a whole number from %1 to %2.")
                                             .arg(range->bottom())
                                             .arg(std::max(range->bottom(), range->top()))
                                       : QCoreApplication::translate("QObject", "Type a whole number.");
            UT_MessageBox(UT_MessageHandler::eWarning, title, UT_String(text));
            if (auto* field = shown->findChild<QLineEdit*>(QStringLiteral("value")))
                field->setFocus();
        });
    }
    if (dialog->exec() != QDialog::Accepted)
        return false;
    // With bounds 1 to 50 and 75 typed, value becomes 50, and 50 < 75 picks the "more than" text.
    // std::clamp requires a low bound not above the high one, hence the std::max on the top.
    const int number = FieldText(*dialog).toInt(nullptr, 10);
    // An integer validator leaves a number with no more digits than its top
    // "intermediate", so the field can hold one past either bound.
    value = range ? std::clamp(number, range->bottom(), std::max(range->bottom(), range->top())) : number;
    if (value != number) {
        // The number used is not the one typed: say so rather than act on another in silence.
        const char* bound = value < number ? "%1 is more than the largest number allowed here: %2 is used."
                                           : "%1 is less than the smallest number allowed here: %2 is used.";
        UT_MessageBox(UT_MessageHandler::eInformation, title,
                      UT_String(QCoreApplication::translate("QObject", bound).arg(number).arg(value)));
    }
    return true;
}
