#pragma once

// CPropertyBar: the Properties panel. It shows one form at a time, chosen
// by the kind of the current level (for an effect level, by its effect) or
// the scene-and-transition form for a storyline selection. The forms are
// made from their designer files by the widget factory, by class name, so
// the panel needs none of their headers; a form that cannot be made shows
// as the empty placeholder page. A form is made when it is first shown or
// asked for, and then joins the panel's document.

#include "GUI/Windows/GUT_PropertyPanel.h"

#include <array>
#include <cstdint>

class QLabel;
class QStackedWidget;

class CPropertyBar : public GUT_PropertyPanel
{
    Q_OBJECT

public:
    enum PanelType : std::int32_t {
        ePanelNone = 0,
        ePanelElement = 1,
        ePanelPeg = 2,
        ePanelCamera = 3,
        ePanelMotionPoint = 4,
        ePanelColorTransform = 5,
        ePanelDropShadow = 6,
        ePanelBone = 7,
        ePanelSkeleton = 8,
        ePanelBlur = 9,
        ePanelShake = 10,
        ePanelWeather = 11,
        ePanelSceneAndTransition = 12,
        ePanelSound = 13,
    };
    static constexpr int kPanelTypes = 14;

    CPropertyBar(QWidget* parent, const char* name);

    // Each hosted form refreshes itself.
    void Refresh() override {}
    void SetWorkingDoc(QUI_DocumentInterface* doc) override;
    void OnUpdateCellIterator(const AS_CellIteratorObserverData& data) override;
    void onStorylineSelectionChanged(const AS_StorylineSelectionData& data) override;

    void DisplayPanel(PanelType type);

    PanelType GetDisplayedPanel() const { return m_displayed; }
    PanelType GetWantedPanel() const { return m_wanted; }
    // The page the stack shows.
    QWidget* GetCurrentPage() const;
    QWidget* GetPlaceholder() const { return m_placeholder; }
    // What the empty page says about the current element (an effect without
    // values to set); empty otherwise.
    QString GetPlaceholderNote() const;
    // The form of a type, made now if it was not yet; null for none and for
    // a form that could not be made.
    GUT_PropertyPanel* GetForm(PanelType type) const;

private:
    GUT_PropertyPanel* LoadForm(PanelType type) const;
    void UpdatePlaceholderNote();

    QStackedWidget* m_stack = nullptr;
    QWidget* m_placeholder = nullptr;
    QLabel* m_note = nullptr;
    // Made on demand; a form tried and not made stays null.
    mutable std::array<GUT_PropertyPanel*, kPanelTypes> m_forms{};
    mutable std::array<bool, kPanelTypes> m_tried{};
    QUI_DocumentInterface* m_document = nullptr;
    PanelType m_wanted = ePanelNone;
    PanelType m_displayed = ePanelNone;
};
