#pragma once

// WM_NestedDialog: a widget that a web-message dialog takes in as its child
// (the start screen's project wizard). WM_SideWebMessageDlg: the dialog that
// hosts a nested dialog and shows the message of its context beside it;
// the user may fold the message panel away, and that choice ("shown") is
// what the application keeps as the show-web-messages preference.

#include <QDialog>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QLabel;
class QToolButton;

// The page the side dialog shows beside its message: it lives inside that
// dialog, so it is a plain widget that decides what accepting and
// rejecting the dialog mean (Escape rejects).
class WM_NestedDialog : public QWidget
{
    Q_OBJECT

public:
    explicit WM_NestedDialog(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                             Qt::WindowFlags flags = Qt::WindowFlags());

public slots:
    // Both tell dlgDone.
    virtual void accept();
    virtual void reject();

signals:
    void dlgDone();
};

class WM_SideWebMessageDlg : public QDialog
{
    Q_OBJECT

public:
    WM_SideWebMessageDlg(WM_NestedDialog* nested, const int& context, const QPixmap& showPixmap,
                         const QPixmap& hidePixmap, bool flag, bool shown, QWidget* parent, const char* name);

    WM_NestedDialog* GetNestedDialog() const { return m_nested; }
    int GetContext() const { return m_context; }
    // 1 while the message panel shows, 0 once the user folded it away.
    unsigned char shown = 0;

    // Escape and the window's close ask the page beside the message.
    void reject() override;

public slots:
    void OnToggleMessage();

private:
    void ApplyShown();

    QPointer<WM_NestedDialog> m_nested;
    int m_context;
    QLabel* m_message = nullptr;
    QToolButton* m_toggle = nullptr;
};
