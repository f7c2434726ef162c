#pragma once

// NU_Tutorials: the tutorials and other add-ons of one add-on list file, an
// XML document of this form (every attribute optional):
//
//   <tutorials name="Tutorials">
//     <tutorial id="101" caption="First steps" target="https://..."/>
//     <tutorial id="102" caption="Sample scene" target="/path/to/file"/>
//   </tutorials>
//
// A file that cannot be read, or whose root is not "tutorials", gives an
// empty list without a name. NU_Tutorial is one entry, a plain value.

#include "Service/UtilitiesSrv/UT_String.h"

#include <QString>

#include <vector>

class NU_Tutorial
{
public:
    NU_Tutorial() = default;
    NU_Tutorial(int id, const UT_String& caption, const UT_String& target, bool onCloud = false);

    int tutorialID() const { return m_id; }
    const UT_String& caption() const { return m_caption; }
    // A web address or an absolute file path.
    const UT_String& target() const { return m_target; }
    // The target begins with "http://" or "https://", or ends with "html"
    // or "htm" (all case-sensitive).
    bool isTargetURL() const;
    // The target is a project this program opens: a project file or a
    // project package, by its extension.
    bool isTargetAppFile() const;
    // The target is a document of the cloud library.
    bool isOnCloud() const { return m_onCloud; }

private:
    int m_id = 0;
    UT_String m_caption;
    UT_String m_target;
    bool m_onCloud = false;
};

class NU_Tutorials
{
public:
    explicit NU_Tutorials(const UT_String& path);

    int count() const { return int(m_tutorials.size()); }
    // The tutorial at an index; an empty one outside 0 ... count - 1.
    NU_Tutorial tutorial(int index) const;
    // The list's name; may be empty.
    const QString& objectName() const { return m_name; }

private:
    QString m_name;
    std::vector<NU_Tutorial> m_tutorials;
};
