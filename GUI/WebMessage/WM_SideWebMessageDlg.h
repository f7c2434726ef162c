#pragma once

// WM_NestedDialog: a dialog that can live inside another window and says
// when it is done. WM_SideWebMessageDlg: a panel that takes a nested dialog
// in as its child and shows the web message of a context at its right; an
// optional toggle button at the right edge shows and hides the message.
// The panel closes with the nested dialog's result.

#include <QDialog>
#include <QPixmap>
#include <QPointer>

class QToolButton;
class WM_WebMessageWidget;

class WM_NestedDialog : public QDialog
{
    Q_OBJECT

public:
    explicit WM_NestedDialog(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                             Qt::WindowFlags flags = Qt::WindowFlags());

public slots:
    // QDialog's, then dlgDone.
    void accept() override;
    void reject() override;

signals:
    void dlgDone();
};

class WM_SideWebMessageDlg : public QDialog
{
    Q_OBJECT

public:
    WM_SideWebMessageDlg(WM_NestedDialog* nestedDialog, const int& contextId, const QPixmap& leftPxm,
                         const QPixmap& rightPxm, bool toggleHidden, bool messageShown, QWidget* parent,
                         const char* name);
    // Gives the nested dialog back as a window of its own; it outlives the panel.
    ~WM_SideWebMessageDlg() override;

    WM_NestedDialog* GetNestedDialog() const { return m_nested; }
    WM_WebMessageWidget* messageWidget() const { return m_message; }
    QToolButton* toggleButton() const { return m_toggle; }
    bool isMessageShown() const { return m_messageShown; }

protected:
    void resizeEvent(QResizeEvent* event) override;

protected slots:
    virtual void polish();
    void onShowHideWebMessage();
    void updateLayout();
    void adjustSize();
    void onNestedDlgDone();
    // Only a panel that is a window of its own can be rejected.
    void reject() override;

private:
    WM_WebMessageWidget* m_message = nullptr;
    QPointer<WM_NestedDialog> m_nested;
    // The nested dialog's own size, taken when it came in: the panel's
    // layout stretches it, so its current size would feed back.
    QSize m_nestedSize;
    QToolButton* m_toggle = nullptr;
    bool m_messageShown;
    bool m_toggleHidden;
    QPixmap _leftPxm;
    QPixmap _rightPxm;
};
