#pragma once

// UI_OKCancelButtons: the OK and Cancel buttons at the bottom of the
// program's form dialogs. The bar fixes its own size, twice the wider
// button's width, and places Cancel on the left and OK, the default button,
// on the right.

#include <QSize>
#include <QWidget>

class QPushButton;

class UI_OKCancelButtons : public QWidget
{
    Q_OBJECT

public:
    UI_OKCancelButtons(QWidget* parent, const char* name);

    // The measured size of the bar.
    QSize sizeHint() const override;
    // Colours the bar and both buttons alike.
    virtual void setPaletteBackgroundColor(const QColor& colour);

    QPushButton* getOKButton() const { return m_ok; }
    // Whether Return presses OK.
    void SetOKDefault(bool on);

signals:
    void clickedOK();
    void clickedCancel();

public slots:
    void EnableBtnOK(bool enable);
    void EnableBtnCancel(bool enable);

private:
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QSize m_fixedSize{-1, -1};
};
