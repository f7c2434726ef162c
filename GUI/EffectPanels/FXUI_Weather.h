#pragma once

// FXUI_Weather: the property panel of a particle effect level, Nature or
// Blockbuster by the effect's category. It shows the settings the effect has
// at the current frame (local to the effect), enables those the type and
// preset use (keyed values only at a key frame), the block holding the frame
// and the type's presets. Every change is one undoable particle effect
// command, labelled in the category's words.

#include "GUI/EffectPanels/FXUI_EffectPanel.h"

#include <QIcon>

#include <map>
#include <utility>

class FX_WeatherEffect;
struct FX_WeatherEffectData;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

class FXUI_Weather : public FXUI_EffectPanel
{
    Q_OBJECT

public:
    FXUI_Weather(QWidget* parent, const char* name);

    // Makes the class known to the widget factory, which builds it from its form.
    static void RegisterWidget();

    void FinishCreate() override;
    void Refresh() override;
    void RefreshForFrameChange() override;
    void OnEditLostFocus() override { UpdateData(false); }
    void UpdateData(bool toWidgets) override;

    // Reads every value widget; an edit whose text is not a number gets the
    // model's value back and gives it.
    void validateFields(FX_WeatherEffectData& out);

    QToolButton* TypeButton(int type) const;
    // Whether the type's button shows its active icon.
    bool ShowsActiveIcon(int type) const;
    QToolButton* PresetButton(int i) const { return i >= 0 && i < 10 ? m_presets[i] : nullptr; }
    // "Weather" or "Blockbuster" wording by the effect's category.
    QString Label(const char* weather, const char* blockbuster) const;

public slots:
    void onPreCookedClicked();
    void onTypeChanged(int type);
    void onDataChanged() { UpdateData(false); }
    void onBlockInfoChanged();
    void OnAddKeyFrame() override;
    void OnRemoveKeyFrame() override;
    void onAddBlock();
    void onDeleteBlock();
    void onResetToDefaults();

private:
    FX_WeatherEffect* Weather() const;
    bool HasWidgets() const;
    QLineEdit* Edit(const char* name);
    QToolButton* initializeToolButton(const char* name, const char* iconName, void (FXUI_Weather::*slot)());
    void ShowBlockTexts();

    QComboBox* m_weatherType = nullptr;
    QComboBox* m_background = nullptr;
    QLineEdit* m_startFrame = nullptr;
    QLineEdit* m_intensity = nullptr;
    QLineEdit* m_maxNumber = nullptr;
    QLineEdit* m_scale = nullptr;
    QLineEdit* m_bouncyness = nullptr;
    QLineEdit* m_minSpeed = nullptr;
    QLineEdit* m_maxSpeed = nullptr;
    QLineEdit* m_width = nullptr;
    QLineEdit* m_height = nullptr;
    QLineEdit* m_depth = nullptr;
    QLineEdit* m_windEW = nullptr;
    QLineEdit* m_windNS = nullptr;
    QLineEdit* m_windFB = nullptr;
    QLineEdit* m_floor = nullptr;
    QLineEdit* m_maxAge = nullptr;
    QLineEdit* m_firstFrame = nullptr;
    QLineEdit* m_duration = nullptr;
    QCheckBox* m_fade = nullptr;
    QToolButton* m_addBlock = nullptr;
    QToolButton* m_removeBlock = nullptr;
    QToolButton* m_reset = nullptr;
    std::map<const char*, QAbstractSlider*> m_slidersByName;
    std::map<int, QToolButton*> m_typeButtons;
    std::map<int, std::pair<QIcon, QIcon>> m_typeIcons;
    QToolButton* m_presets[10] = {};
    std::map<QObject*, int> m_presetIndex;
};
