#pragma once

// GUT_DeferredPanel: stands in a window for a panel that nobody sees at
// start-up. The panel is made, and fills it, when it first shows or when a
// caller asks for it; until then the window holds nothing to build, measure
// or polish.

#include <QWidget>

#include <functional>

class QVBoxLayout;

class GUT_DeferredPanel : public QWidget
{
    Q_OBJECT

public:
    // `make` builds the panel (without a parent); it is called once.
    explicit GUT_DeferredPanel(std::function<QWidget*()> make, QWidget* parent = nullptr);

    // The panel, made now if it was not yet; null when it could not be made.
    QWidget* Panel();
    bool IsMade() const { return m_made; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::function<QWidget*()> m_make;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_panel = nullptr;
    bool m_made = false;
};
