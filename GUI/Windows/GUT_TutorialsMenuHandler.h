#pragma once

// GUT_TutorialsMenuHandler: fills the "Goodies" submenu (drop-down type 4)
// from every add-on list file of the resources, each named list in a
// submenu of that name, and opens the chosen entry: a web page in the
// browser or a file in its default application. The last entry (id 12345)
// leads to the add-on download page.
//
// Targets come from files anyone may put in the resources, so only http
// and https addresses open, and only existing regular files that are not
// executable.

#include "GUI/ProjectDialogs/Tutorials/NU_Tutorials.h"
#include "GUI/Windows/Commands/GUT_DropDownButtonHandler.h"

#include <QObject>

#include <vector>

class GUT_TutorialsMenuHandler : public QObject, public GUT_DropDownButtonHandler
{
    Q_OBJECT

public:
    static constexpr int kGoodiesOnlineId = 12345;

    explicit GUT_TutorialsMenuHandler(QObject* parent);

    void PopulateDropDownMenu(eDropDownType type, QMenu* menu) override;
    void OnDropDownMenuActivated(eDropDownType type, int id) override;

    // What the last filling showed, in menu order.
    const std::vector<NU_Tutorial>& Tutorials() const { return m_tutorials; }

private:
    void Open(const NU_Tutorial& tutorial) const;

    std::vector<NU_Tutorial> m_tutorials;
};
