#pragma once

// FXUI_EffectPanel: what the effect panels share. A panel edits the effect
// of the current effect level, found again by its id in the current scene
// at every use (the level may have gone since the last refresh), and
// changes it only through undoable commands. It reads the current frame
// from the global cell iterator; effect curves are read at the frame local
// to the effect. Widgets are filled with their signals blocked, so filling
// never commits.
//
// Bound sliders (blur and particle panels): a slider's position maps
// linearly onto [low, high] of its edit; dragging only prints the value,
// the release commits the whole panel, and keyboard or page moves change
// nothing.

#include "GUI/Windows/GUT_PropertyPanel.h"
#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"

#include <QString>

#include <map>

class AS_EffectLevel;
class CAnimationSetObj;
class FX_Base;
class QAbstractButton;
class QAbstractSlider;
class QLineEdit;
class SPO_SettingsMgr;
class UT_Command;

class FXUI_EffectPanel : public GUT_PropertyPanel
{
    Q_OBJECT

public:
    FXUI_EffectPanel(QWidget* parent, const char* name);

    // The panels take the working document from the application at each
    // refresh; nothing is kept here.
    void SetWorkingDoc(QUI_DocumentInterface*) override {}

    struct SliderDefinition
    {
        QAbstractSlider* slider = nullptr;
        QLineEdit* edit = nullptr;
        double low = 0.0;
        double high = 1.0;
        bool integer = false;
    };

    // The general format with six significant digits.
    static QString Number(double value) { return QString::number(value, 'g', 6); }
    // A finite number; "nan", "inf" and text that is not a number are refused.
    static bool ParseNumber(const QString& text, double& value);
    // The text, with the edit's signals blocked.
    static void ShowText(QLineEdit* edit, const QString& text);

public slots:
    // The key-frame buttons: at the local frame, only within the effect's
    // frames.
    virtual void OnAddKeyFrame() {}
    virtual void OnRemoveKeyFrame() {}
    void onSliderMoved(int position);
    void onSliderValueChanged(int) {}
    void onSliderPressed() {}
    void onSliderReleased();

protected:
    // The commit of the whole panel (false) or the fill of its widgets
    // (true); the blur and shake panels' meaning.
    virtual void UpdateData(bool toWidgets) = 0;

    // The current effect level of the application when there is a working
    // document: remembered with the document's settings. Null otherwise,
    // and what was remembered stays.
    AS_EffectLevel* TakeCurrentLevel(bool withSettings = true);
    // The remembered level in the project's current scene; null when gone.
    AS_EffectLevel* Level() const;
    template <class T>
    T* Effect() const
    {
        return dynamic_cast<T*>(LevelEffect());
    }
    CAnimationSetObj* Project() const;
    SPO_SettingsMgr* Settings() const { return m_settings; }
    DopeSheetLevelId LevelId() const { return m_levelId; }
    AS_DopeSheetId SceneId() const;
    int CurrentFrame() const;
    // The current frame less the level's start frame.
    int LocalFrame() const;
    // Whether the current frame lies within the effect's frames.
    bool WithinEffect() const;

    // One undo step under the label.
    void Run(UT_Command& command, const QString& label);
    // An effect notice naming the level, so the visible panel refreshes.
    void NotifyShown();

    // Finds "addPoint" and "removePoint", gives them their pictures and
    // connects them.
    void SetUpKeyFrameButtons();
    // Runs a key-frame command of the current level at the local frame.
    template <class Command>
    void RunKeyFrameCommand(const QString& label)
    {
        if (!Level() || !WithinEffect())
            return;
        Command command(Project(), m_settings, m_levelId, LocalFrame(), SceneId());
        Run(command, label);
    }
    QAbstractButton* AddButton() const { return m_addPoint; }
    // The panel's note ("keyHint"): why its values cannot be changed at the
    // frame, or what a value means; hidden when empty.
    void ShowNote(const QString& text);
    // Empty at a key frame; otherwise how to change the values here.
    QString KeyFrameNote(bool atKey) const;
    QAbstractButton* RemoveButton() const { return m_removePoint; }

    // The pixmap of the effect's picture in "effectLabel".
    void ShowEffectPicture(const char* path);
    // An icon set in the panel's button colour.
    QIcon ButtonIcon(const char* path) const;

    // Binds the named slider to the edit; null (nothing bound) without it.
    QAbstractSlider* initSlider(QLineEdit* edit, const char* sliderName, double low, double high, bool integer);
    void updateAllSliders();
    const std::map<QAbstractSlider*, SliderDefinition>& Sliders() const { return m_sliders; }

private:
    FX_Base* LevelEffect() const;

    DopeSheetLevelId m_levelId = AS_NoLevelId;
    SPO_SettingsMgr* m_settings = nullptr; // the working document's
    QAbstractButton* m_addPoint = nullptr;
    QAbstractButton* m_removePoint = nullptr;
    std::map<QAbstractSlider*, SliderDefinition> m_sliders;
};
