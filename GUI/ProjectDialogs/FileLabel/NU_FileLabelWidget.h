#pragma once

// NU_FileLabelWidget: a label showing a picture and a title, which reports
// a click with its id.

#include <QWidget>

class QLabel;
class QPixmap;
class UT_String;

class NU_FileLabelWidget : public QWidget
{
    Q_OBJECT

public:
    explicit NU_FileLabelWidget(QWidget* parent);

    // Shows the pixmap at its own size (hidden without one), the second
    // pixmap when given, and the title cut with "..." to the widget's
    // maximum width. The second and third texts become the tool tip and the
    // status tip.
    void Initialize(int id, const UT_String& title, const UT_String& second, const UT_String& third,
                    const QPixmap* pixmap, const QPixmap* secondPixmap);

    int GetId() const { return m_id; }
    QString GetTitle() const;

signals:
    void Clicked(int id);

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    int m_id = 0;
    QLabel* m_picture;
    QLabel* m_secondPicture;
    QLabel* m_title;
};
