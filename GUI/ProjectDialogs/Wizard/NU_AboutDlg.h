#pragma once

// NU_AboutDlg: the about box: the product picture, the user's name and
// copyright from the template settings, the product and its build, a link
// to the maker's home page, and Credits, a popup in which the makers' names
// scroll up and can be grabbed and pushed. Fixed size, modal.

#include <QDialog>
#include <QPixmap>
#include <QRect>

class NU_CreditsPopup;
class QTimer;

class NU_AboutDlg : public QDialog
{
    Q_OBJECT

public:
    NU_AboutDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags);
    ~NU_AboutDlg() override;

    NU_CreditsPopup* CreditsPopup() const { return m_credits; }
    // The maker's home page, the link's target.
    static QString HomePage();

public slots:
    void credits();
    void linkClicked(const QString& link);

private:
    NU_CreditsPopup* m_credits = nullptr;
};

class NU_CreditsPopup : public QWidget
{
    Q_OBJECT

public:
    explicit NU_CreditsPopup(QWidget* parent);
    ~NU_CreditsPopup() override;

    // Restarts the text from the bottom and shows the popup centred on its
    // parent.
    void Popup();

    static constexpr int kLines = 35;
    int ScrollPosition() const { return m_position; }
    int Step() const { return m_step; }
    QRect TextArea() const { return m_textArea; }
    const QPixmap& CreditsPixmap() const { return m_credits; }

public slots:
    void OnTimer();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void CreatePixmap();
    void CreateBackgroundPixmap();
    void Wrap();

    QPixmap m_credits;
    QPixmap m_background;
    int m_position = 0;
    int m_step = 1;
    QRect m_textArea;
    bool m_paused = false;
    int m_lastY = 0;
};
