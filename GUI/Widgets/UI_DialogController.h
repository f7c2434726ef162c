#pragma once

// UI_DialogController: the base of every dialog drawn as a designer form.
// It loads the form through the widget factory, gives it the program's
// window flags and the close-window shortcut, wires its OK/Cancel bar to
// Accept and Reject, runs it modally or shows it modelessly, and keeps the
// outcome: 1 accepted, 0 rejected, -1 while Exec has no answer yet.
// Without a form (missing or broken) every call does nothing and Exec
// returns 0.

#include <QObject>
#include <QPointer>

class QDialog;
class QWidget;
class UI_OKCancelButtons;
class UT_String;

class UI_DialogController : public QObject
{
    Q_OBJECT

public:
    UI_DialogController(QObject* parent, const char* name);
    ~UI_DialogController() override;

    // `form` names a resource ("forms/DS_AddLevelDlg.ui"). The flag is unused.
    void LoadDialog(const char* form, QWidget* parent, bool = true);
    // The dialog held before goes later, from the event loop.
    void SetDialog(QDialog* dialog);
    QDialog* GetDialog() const;

    void Show();
    void Hide();
    bool IsVisible() const;
    virtual int Exec();

    void SetResult(int result) { m_result = result; }
    int Result() const { return m_result; }

    // The form's button bar of that object name, connected; null when there
    // is none.
    UI_OKCancelButtons* InstallOKCancelButtons(const UT_String& name);
    // Commits a pending edit of a line edit of this dialog that has the focus.
    void InsureFocusLoss();

    // Replaces the tool tips and what's-this texts of the widget's
    // descendants by their localised help strings.
    static void LoadToolTips(QWidget* widget);
    // Called by the panels once they are built; nothing to do here.
    static void CorrectCustomFont(QWidget* widget);

public slots:
    virtual void Accept();
    virtual void Reject();

private:
    QPointer<QDialog> m_dialog;
    int m_result = 0;
};
