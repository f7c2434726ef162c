#pragma once

// NU_NewProjectWidgetInterface: what a host (the start page, the New
// command's dialog) asks of the form that names a new project and gives its
// frame rate and camera size. The form file the host loads decides which
// form it gets: the presets form or the page-format form.

#include "Service/UtilitiesSrv/UT_String.h"

#include <QWidget>

class QLineEdit;

class NU_NewProjectWidgetInterface : public QWidget
{
    Q_OBJECT

public:
    explicit NU_NewProjectWidgetInterface(QWidget* parent)
        : QWidget(parent)
    {}

    // The first flag asks for a create button of the form's own, the second
    // for a cancel button.
    virtual void FinishCreate(bool, bool) {}
    // Called each time the host shows the form.
    virtual void InitializeContents() {}
    virtual void GetNewProjectParams(UT_String& name, int& frameRate, int& width, int& height) const = 0;
    // Why the fields cannot make a project, in the user's words; empty when they can.
    virtual QString InputProblem() const { return {}; }
    // Remembers what was chosen for the next time.
    virtual void SavePresetSettings() const {}
    virtual QLineEdit* GetProjectNameWidget() { return nullptr; }

    // Loads "forms/NU_NewProjectWidget.ui" into the parent: whichever form
    // class the file names. Null when it cannot be read or names neither.
    static NU_NewProjectWidgetInterface* Load(QWidget* parent);
    // Makes both form classes known to the widget factory.
    static void RegisterWidgets();

signals:
    void ValidityOfParameters(bool valid);
    void KeyEnterPress();
    void CreateClicked();
    void CancelClicked();
};
