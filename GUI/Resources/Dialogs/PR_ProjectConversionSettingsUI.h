#pragma once

// PR_ProjectConversionSettingsUI: the number of frames a converted document
// of another product gets. OK is usable only while the text is a positive
// number.

#include "GUI/Widgets/UI_DialogController.h"

class QLineEdit;
class UI_OKCancelButtons;

class PR_ProjectConversionSettingsUI : public UI_DialogController
{
    Q_OBJECT

public:
    explicit PR_ProjectConversionSettingsUI(QWidget* parent);

    // Never less than 1.
    int GetNumberOfFrames() const;
    bool CheckValidity() const;

public slots:
    void UpdateOKButton(const QString& text);
    void UpdateOKButton(int value);

private:
    QLineEdit* m_nbOfFrames = nullptr;
    UI_OKCancelButtons* m_OKCancelButtons = nullptr;
};
