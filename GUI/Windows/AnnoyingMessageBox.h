#pragma once

// AnnoyingMessageBox: a message box with a check box (by default "Don't show
// this again") for messages the user may turn off. The owner reads the check
// box after the box has closed. The box places the check box itself, in a
// band it adds above the buttons, and keeps that size.

#include <QMessageBox>

class QCheckBox;

class AnnoyingMessageBox : public QMessageBox
{
public:
    AnnoyingMessageBox(const QString& title, const QString& text, QMessageBox::Icon icon, const QString& checkBoxText,
                       int button0, int button1, int button2, QWidget* parent, bool checked);
    // The check box reads "Don't show this again" and starts unchecked.
    AnnoyingMessageBox(const QString& title, const QString& text, QMessageBox::Icon icon, int button0, int button1,
                       int button2, QWidget* parent);

    QCheckBox* checkBox() const { return m_checkBox; }

    bool event(QEvent* e) override;
    QSize sizeHint() const override;
    void adjustCheckBoxPos();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    QCheckBox* m_checkBox;
};
