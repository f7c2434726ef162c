#pragma once

// NU_WebButtonWidget: a picture button of the start page with a second
// picture while the mouse is over it. A click hands its address to the
// desktop as a web address; a button without an address does nothing of
// its own (the page connects its clicked signal where it needs more).

#include "Service/UtilitiesSrv/UT_String.h"

#include <QAbstractButton>
#include <QPixmap>

#include <functional>
#include <optional>

class QLabel;

class NU_WebButtonWidget : public QAbstractButton
{
    Q_OBJECT

public:
    explicit NU_WebButtonWidget(QWidget* parent);

    void Initialize(const QPixmap& normal, const QPixmap& hover, const UT_String& toolTip, const UT_String& address);
    // The hover picture is read when the mouse first comes over the button:
    // the page's first paint shows only the normal ones.
    void Initialize(const QPixmap& normal, std::function<QPixmap()> hover, const UT_String& toolTip,
                    const UT_String& address);

    QLabel* PictureLabel() const { return m_picture; }
    // Words written on the right half of the picture, which leaves room for
    // them beside its pictogram; the button's text says the same.
    void SetCaption(const QString& caption);
    QLabel* CaptionLabel() const { return m_caption; }

    // Where addresses go: the application installs its desktop opener.
    // Without one a click opens nothing.
    using Opener = std::function<bool(const QString& url)>;
    static void SetOpener(Opener opener);
    static bool HasOpener();

public slots:
    void OnButtonClicked(bool);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void paintEvent(QPaintEvent*) override {}
    void resizeEvent(QResizeEvent* e) override;

private:
    std::optional<UT_String> m_address;
    QLabel* m_picture;
    QLabel* m_caption = nullptr;
    std::optional<QPixmap> m_hover;
    std::function<QPixmap()> m_hoverSource;
    std::optional<QPixmap> m_normal;
};
