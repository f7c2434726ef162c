#pragma once

// CReshapeDlg: the tool button of the function editor's reshape presets. The
// button shows the current preset's icon and applies it when clicked; its
// menu makes another preset current and applies it at once. Either way it
// emits ReshapeClicked with the preset and whether Shift was down, which
// asks for the whole curve instead of the selected segment. It only reports
// the choice; the editor acts on it.

#include <QToolButton>

#include <bitset>
#include <map>

class QMenu;

class CReshapeDlg : public QToolButton
{
    Q_OBJECT

public:
    enum enReshape_t {
        eReshapeConstant = 0,
        eReshapeEaseInOut = 1,
        eReshapeExtremeEaseInOut = 2,
        eReshapeLinear = 3,
        eReshapeFastInOut = 4,
        eReshapeExtremeFastInOut = 5,
        eReshapeSlowAcceleration = 6,
        eReshapeSlowDeceleration = 7,
    };
    static constexpr int kPresets = 8;

    explicit CReshapeDlg(QWidget* parent);
    ~CReshapeDlg() override;

    // Makes the preset current and puts its icon on the button; emits
    // nothing and ignores the enabled set.
    void SetReshapeForm(int form);
    // A preset that becomes disabled while current hands over to the lowest
    // enabled id, unless keepCurrent. Throws std::out_of_range for an id
    // outside the presets, before changing anything.
    void EnableReshape(enReshape_t shape, bool enable, bool keepCurrent);

    int GetCurrentForm() const { return m_current; }
    bool IsReshapeEnabled(int shape) const { return m_enabled.test(std::size_t(shape)); }
    QAction* GetAction(int shape) const;
    QMenu* GetMenu() const { return m_menu; }

signals:
    void ReshapeClicked(int pShape, bool pApplyToAllSegments);

protected slots:
    void paintEvent(QPaintEvent* e) override;
    void OnShapeActivated(QAction* menuAction);
    void OnShapeClicked();

private:
    std::bitset<kPresets> m_enabled;
    int m_current = eReshapeConstant;
    QAction* m_currentAction = nullptr;
    std::map<int, QAction*> m_actions;
    QMenu* m_menu = nullptr;
};
