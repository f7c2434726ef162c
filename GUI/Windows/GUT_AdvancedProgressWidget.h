#pragma once

// GUT_AdvancedProgressWidget: the dialog of the step progress: a picture, a
// bold main line naming the current phase, a smaller line naming the
// current detail step and a Cancel button. Its title bar offers no close,
// minimise or zoom button.

#include <QDialog>

class QLabel;
class QPushButton;

class GUT_AdvancedProgressWidget : public QDialog
{
    Q_OBJECT

public:
    GUT_AdvancedProgressWidget();

    // Builds the content, 410 x 130 pixels.
    void FinishCreate();
    // Sets the main line and empties the step line.
    void setMainText(const QString& text);
    void setStepText(const QString& text);
    void setPicture(const QPixmap& picture);

    QLabel* GetPictureLabel() const { return m_picture; }
    QLabel* GetMainLabel() const { return m_main; }
    QLabel* GetStepLabel() const { return m_step; }
    QPushButton* GetCancelButton() const { return m_cancel; }

signals:
    void UserCancel();

public slots:
    void OnCancelClick(bool checked);

private:
    QLabel* m_picture = nullptr;
    QLabel* m_main = nullptr;
    QLabel* m_step = nullptr;
    QPushButton* m_cancel = nullptr;
};
