#pragma once

// NU_NewProjectWidget: the new-project form with presets, drawn as the form
// "forms/NU_NewProjectWidget.ui". The preset list reads: the preset used
// last ("Most Recent", when one was remembered), "Default" (the
// preferences' animation settings), the presets of "projects_presets.xml"
// and "Custom", which any typed number turns the choice into. The preset
// that made a project is remembered by SavePresetSettings.

#include "GUI/ProjectDialogs/Wizard/NU_NewProjectWidgetInterface.h"

#include <QComboBox>
#include <QLineEdit>
#include <QAbstractButton>
#include <QButtonGroup>
#include <QPointer>

#include <vector>

class QAbstractButton;
class QLabel;
class QComboBox;
class QKeyEvent;
class QValidator;

struct SAniPreset
{
    UT_String id;
    UT_String text;
    UT_String frameRate;
    UT_String width;
    UT_String height;
    UT_String description;
};

class NU_NewProjectWidget : public NU_NewProjectWidgetInterface
{
    Q_OBJECT

public:
    explicit NU_NewProjectWidget(QWidget* parent = nullptr);

    void FinishCreate(bool create, bool cancel) override;
    void InitializeContents() override;
    void GetNewProjectParams(UT_String& name, int& frameRate, int& width, int& height) const override;
    QString InputProblem() const override;
    void SavePresetSettings() const override;
    QLineEdit* GetProjectNameWidget() override { return m_name; }

    const std::vector<SAniPreset>& Presets() const { return m_presets; }
    const SAniPreset& CurrentPreset() const { return m_current; }
    // The name field's validator, made by FinishCreate.
    static QValidator* MakeNameValidator(QObject* parent);

    // Appends the presets of a preset file to `presets`, each as soon as it
    // is read whole; a field a preset lacks keeps the one read before it
    // (for the first, `previous`'s). Throws std::runtime_error with the
    // reason when the file cannot be read.
    static void ReadPresetFile(const QString& path, const SAniPreset& previous, std::vector<SAniPreset>& presets);

public slots:
    void OnSavePresetSettings();
    void OnPresetSelChanged(int index);
    void OnEditFrameRate(const QString& text);
    void OnEditWidth(const QString& text);
    void OnEditHeight(const QString& text);
    void OnEditProjectName(const QString& text);
    void OnCreateClicked(bool);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    // False when the preset file failed; the presets read so far stay.
    bool BuildPresets();
    bool ParametersValid() const;
    void ReportValidity();
    void OnEditNumber(UT_String SAniPreset::*field, const QString& text);

    std::vector<SAniPreset> m_presets;
    SAniPreset m_current;
    QPointer<QLineEdit> m_name;
    QPointer<QComboBox> m_presetList;
    QPointer<QLineEdit> m_frameRate;
    QPointer<QLineEdit> m_width;
    QPointer<QLineEdit> m_height;
    bool m_createMode = false;
    QPointer<QAbstractButton> m_createButton;
    // Says why Create is greyed.
    QPointer<QLabel> m_problemLabel;
    bool m_presetFileReported = false;
};
