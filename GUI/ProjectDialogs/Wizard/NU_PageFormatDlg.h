#pragma once

// NU_PageFormatDlg: the new-project form of a product made for pages: a
// page format (a named paper size or a custom size) and an orientation in
// place of a frame rate and a camera size, which follow from the page. Each
// choice goes to the preferences, so the form opens as it was left.

#include "GUI/ProjectDialogs/Wizard/NU_NewProjectWidgetInterface.h"

#include <QComboBox>
#include <QLineEdit>
#include <QAbstractButton>
#include <QButtonGroup>
#include <QPointer>

class QButtonGroup;
class QComboBox;

class NU_PageFormatDlg : public NU_NewProjectWidgetInterface
{
    Q_OBJECT

public:
    explicit NU_PageFormatDlg(QWidget* parent = nullptr);

    void FinishCreate(bool create, bool cancel) override;
    void InitializeContents() override {}
    // "Untitled", frame rate 1, and the camera size of the page stored by
    // the last create.
    void GetNewProjectParams(UT_String& name, int& frameRate, int& width, int& height) const override;

public slots:
    void OnCreateClicked(bool);
    void OnCancelClicked(bool);
    void OnFormatChanged(const QString& text);
    void OnHeightChanged();
    void OnWidthChanged();

private:
    // A size of 1 to 690 is stored at once; anything else shows the stored
    // one again.
    void OnSizeChanged(QLineEdit* field, int& stored);

    QPointer<QButtonGroup> m_orientation;
    QPointer<QComboBox> m_formats;
    QPointer<QLineEdit> m_width;
    QPointer<QLineEdit> m_height;
    bool m_createMode = false;
};
