#pragma once

// CUI_FavoriteColor: a favourite-colour button of the colour panel: a
// colour pot that holds one colour and may be selected. Hovered it shrinks
// to 95 %, pressed 5 % more, toward its middle; selected it shows its
// selected background. Forms place it by class name; the "favoriteColor"
// builder finishes it from the form's settings.

#include "Service/Color/Commands/CM_FavoriteColorBase.h"
#include "GUI/ColorPanels/CUI_ColorPreviewBase.h"
#include "Service/Color/Values/CM_Rgba.h"
#include "Service/UtilitiesSrv/UT_Point.h"

#include <QAbstractButton>

class CUI_FavoriteColor : public QAbstractButton, public CUI_ColorPreviewBase, public CM_FavoriteColorBase
{
    Q_OBJECT

public:
    CUI_FavoriteColor(QWidget* parent, const char* name);

    // Lets designer forms place the class by name; once, at start-up.
    static void RegisterWithFormFactory();

    void InitColor(const CM_Rgba& colour) override;
    CM_Rgba GetColor() const override;
    // Where in the sampling picture the colour came from; (-1, -1) for none.
    void SetColorPos(const UT_Point& position) override { m_colorPos = position; }
    UT_Point GetColorPos() const override { return m_colorPos; }
    // Clicks the button, as the user would.
    void Activated() override;

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void SetSelectedBackgroundImage(const QPixmap& image) { m_selectedBackgroundImage = image; }
    const QPixmap& SelectedBackgroundImage() const { return m_selectedBackgroundImage; }

    void Update() override;
    QSize Size() const override;
    // The share of its size the pictures are drawn at.
    double Scale() const;

signals:
    void doubleclicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    UT_Point m_colorPos{-1, -1};
    bool m_selected = false;
    bool m_pressed = false;
    bool m_hovered = false;
    QPixmap m_selectedBackgroundImage;
};
