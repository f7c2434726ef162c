#pragma once

// AA_MenuManager: random auto-animate. It reads the basic motion library
// once and applies motion templates to the current scene's "Foreground"
// element (its "Background" levels repeat their drawing), as one undo step.
// The tool button and menu are optional hooks for a template menu; nothing
// in the program creates them yet.

#include "Service/UtilitiesSrv/UT_String.h"

#include <QObject>

#include <map>
#include <vector>

class QAction;
class QMenu;
class QToolButton;
class QV_Node;

class AA_MenuManager : public QObject
{
    Q_OBJECT

public:
    explicit AA_MenuManager(QObject* parent = nullptr);
    ~AA_MenuManager() override;

    // The templates of the first basic motion catalogue (in name order).
    void Initialise();
    const std::map<UT_String, QV_Node*>& GetTemplates() const { return m_templates; }
    // The named templates in order; names not in the library are skipped.
    void AutoAnimate(const std::vector<UT_String>& names);
    // Three templates picked at random (repeats possible).
    void ApplyRandomAutoAnimate();

    // The generator is seeded once per run; tests fix the seed.
    static void SetRandomSeed(unsigned seed);

public slots:
    void OnActionTriggered(QAction* action);
    void OnToolButtonDestroyed();
    void OnMenuDestroyed();
    void OnMenuAboutToShow();
    void OnMenuAboutToHide();

private:
    QToolButton* m_toolButton = nullptr;
    QMenu* m_menu = nullptr;
    std::map<UT_String, QV_Node*> m_templates;
};
