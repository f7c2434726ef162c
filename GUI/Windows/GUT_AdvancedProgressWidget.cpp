/*
 * Shows progress in a small modal dialog whose labels and button come into being in FinishCreate,
 * not in the constructor. The setters write straight through the label pointers, which are null
 * until then, so FinishCreate has to run before them. A click on the cancel button only goes out
 * as UserCancel: the dialog neither closes nor stops any work, which is left to the listener.
 */
#include "GUI/Windows/GUT_AdvancedProgressWidget.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

GUT_AdvancedProgressWidget::GUT_AdvancedProgressWidget()
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setModal(true);
}

void GUT_AdvancedProgressWidget::FinishCreate()
{
    setFixedSize(410, 130);
    m_picture = new QLabel(this);
    m_main = new QLabel(this);
    QFont bold = m_main->font();
    bold.setWeight(QFont::Bold);
    bold.setPointSizeF(bold.pointSizeF() + 2);
    m_main->setFont(bold);
    m_step = new QLabel(this);
    m_cancel = new QPushButton(QCoreApplication::translate("QObject", "C&ancel"), this);

    // Either widget may be null. The stretch between the two pushes a lone first widget to the
    // left and a lone second one to the right.
    const auto row = [](QWidget* first, QWidget* second) {
        auto* line = new QHBoxLayout;
        line->setContentsMargins(0, 0, 0, 0);
        if (first)
            line->addWidget(first);
        line->addStretch();
        if (second)
            line->addWidget(second);
        return line;
    };
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    column->addStretch();
    column->addLayout(row(m_main, nullptr));
    column->addLayout(row(m_step, nullptr));
    column->addStretch();
    column->addLayout(row(nullptr, m_cancel));
    column->addStretch();
    auto* outer = new QHBoxLayout(this);
    outer->setSpacing(20);
    outer->addWidget(m_picture);
    outer->addLayout(column);

    connect(m_cancel, &QPushButton::clicked, this, &GUT_AdvancedProgressWidget::OnCancelClick);
}

void GUT_AdvancedProgressWidget::setMainText(const QString& text)
{
    m_main->setText(text);
    // The old step belongs to the previous phase, so callers set the main text first and the step
    // text after it.
    m_step->clear();
}

void GUT_AdvancedProgressWidget::setStepText(const QString& text)
{
    m_step->setText(text);
}

void GUT_AdvancedProgressWidget::setPicture(const QPixmap& picture)
{
    m_picture->setPixmap(picture);
}

void GUT_AdvancedProgressWidget::OnCancelClick(bool)
{
    emit UserCancel();
}
