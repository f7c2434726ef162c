#pragma once

// FUI_FontTabDlg: the text panel, drawn as the form "forms/FUI_FontDlgForm.ui".
// It shows the program's current font properties and writes them there,
// telling the other observers which one changed; it never touches a text
// object itself. A child the form lacks disables only its part.

#include "GUI/ToolFramework/FUI_FontPropObservable.h"
#include "GUI/Windows/GUT_PropertyPanel.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QColor>

#include <functional>
#include <utility>
#include <vector>

class GUT_CmdUI;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QSpinBox;
class QToolButton;

class FUI_FontTabDlg : public GUT_PropertyPanel, public FUI_FontPropObserverInterface
{
    Q_OBJECT

public:
    FUI_FontTabDlg(QWidget* parent, const char* name);
    ~FUI_FontTabDlg() override;

    static void RegisterWidget();
    // Sets the program's font properties a project starts with (the first
    // font, size 36, automatic kerning) and tells the observers, whether or
    // not a panel is made.
    static void StartProgramFont();

    void FinishCreate() override;
    void Refresh() override {}
    void SetWorkingDoc(QUI_DocumentInterface*) override {}

    void SetCurrentFontStyle(int font);
    void SetAlignment(int alignment);
    void OnUpdateFontProperties(OB_FontPropUpdateData const& data) override;

public slots:
    void OnFontSelChanged(int newSel);
    virtual void OnSizeChanged();
    void OnBold();
    void OnUpdateBold(GUT_CmdUI* pCmdUI);
    void OnItalic();
    void OnUpdateItalic(GUT_CmdUI* pCmdUI);
    void OnSubscriptSelChanged(int);
    void OnLeftAlign();
    void OnRightAlign();
    void OnCenterAlign();
    void OnJustifyAlign();
    void OnKernChanged();
    void OnAutoKern();
    void OnIndentChanged();
    void OnLineSpacingChanged();
    void OnLeftMarginChanged();
    void OnRightMarginChanged();
    void OnOutlineColor(QColor newColor);

private:
    void Tell(std::int32_t property);
    // Bold and italic share one rule with the faces exchanged.
    void ToggleStyle(QAbstractButton* button, QAbstractButton* other, unsigned face, unsigned otherFace,
                     std::int32_t property, std::int32_t otherProperty, bool& value, bool& otherValue);
    void Align(int alignment);
    // Shows a value without the box telling it back.
    void ShowSpin(QSpinBox* spin, int value, void (FUI_FontTabDlg::*slot)());
    void WireSpin(QSpinBox* spin, void (FUI_FontTabDlg::*slot)());
    bool Has(unsigned face) const { return (m_fontStyles & face) != 0; }

    bool m_boldItalicExclusive = false;
    unsigned m_fontStyles = 0;
    QComboBox* m_fontCombo = nullptr;
    QSpinBox* m_sizeSpin = nullptr;
    QAbstractButton* m_boldB = nullptr;
    QAbstractButton* m_italicB = nullptr;
    QComboBox* m_subscriptCombo = nullptr;
    std::int32_t m_scriptPos = 0;
    QToolButton* m_leftB = nullptr;
    QToolButton* m_centerB = nullptr;
    QToolButton* m_rightB = nullptr;
    QToolButton* m_justifyB = nullptr;
    std::int32_t m_alignment = 0;
    QSpinBox* m_kernSpin = nullptr;
    QCheckBox* m_autoKernCB = nullptr;
    QSpinBox* m_indentSpin = nullptr;
    QSpinBox* m_lineSpacingSpin = nullptr;
    QSpinBox* m_leftMarginSpin = nullptr;
    QSpinBox* m_rightMarginSpin = nullptr;
    std::vector<std::pair<UT_String, unsigned int>> const* m_fonts = nullptr;
    bool m_observing = false;
};

// FUI_FontCommandsTarget: receives Bold and Italic under the text panel's
// name while the panel is not made. Their state is the program's font;
// running one makes the panel (`panel`), which then takes the name.
class FUI_FontCommandsTarget : public QObject
{
    Q_OBJECT

public:
    explicit FUI_FontCommandsTarget(std::function<FUI_FontTabDlg*()> panel, QObject* parent = nullptr);
    ~FUI_FontCommandsTarget() override;

public slots:
    void OnBold();
    void OnUpdateBold(GUT_CmdUI* pCmdUI);
    void OnItalic();
    void OnUpdateItalic(GUT_CmdUI* pCmdUI);

private:
    std::function<FUI_FontTabDlg*()> m_panel;
};
