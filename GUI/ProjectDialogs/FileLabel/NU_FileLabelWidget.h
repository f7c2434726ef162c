#pragma once

// NU_FileLabelWidget: one line of the start page's file lists, and a
// clickable line with an icon elsewhere: a flat button without focus made
// of an icon, a caption shortened with "..." to the line's maximum width
// and, where the product shows location icons, a cloud-or-computer icon.
// Hovering underlines the caption and shows the pointing hand; a click
// tells Clicked with the line's index.

#include <QAbstractButton>

class NU_Tutorial;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPixmap;
class UT_String;

class NU_FileLabelWidget : public QAbstractButton
{
    Q_OBJECT

public:
    explicit NU_FileLabelWidget(QWidget* parent);

    // May be called again; it rebuilds the line. The tooltip is shown as
    // wrapped rich text, the status tip as given.
    void Initialize(int index, const UT_String& caption, const UT_String& toolTip, const UT_String& statusTip,
                    const QPixmap* icon, const QPixmap* cloudIcon);
    // The record's id, caption, tooltip, target (as status tip), icon and
    // location icon.
    void Initialize(const NU_Tutorial& record);

    int GetId() const { return m_index; }
    // The caption as shown, shortened or whole.
    QString GetTitle() const;
    QLabel* CaptionLabel() const { return m_captionLabel; }
    QLabel* CloudLabel() const { return m_cloudLabel; }

signals:
    void Clicked(int index);

public slots:
    void OnLabelClicked(bool);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void paintEvent(QPaintEvent*) override {}

private:
    int m_index = 0;
    QString m_caption;
    QLabel* m_iconLabel;
    QLabel* m_captionLabel;
    QLabel* m_cloudLabel = nullptr;
    QFont m_normalFont;
    QFont m_hoverFont;
    QFont m_pressedFont;
    QHBoxLayout* m_row = nullptr;
    QGridLayout* m_grid = nullptr;
};
