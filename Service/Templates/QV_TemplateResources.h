#pragma once

// QV_TemplateResources: what the template manager needs of the program's
// own resources: its template folder and the catalogue files of the
// libraries that ship with it. The resources layer installs the real one at
// start-up; the default knows no folder and no shipped library.

#include "Service/Templates/QV_TemplateMgr.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <list>
#include <map>

class QV_TemplateResources
{
public:
    using StringList = std::list<UT_String>;
    // Absolute catalogue-file paths by kind of catalogue root.
    using CatalogLists = std::map<QV_TemplateMgr::CatalogRootType, StringList>;

    virtual ~QV_TemplateResources() = default;

    // The program's own template folder, with a trailing "/"; empty when
    // there is none.
    virtual UT_String TemplatePath() const { return UT_String(); }
    // Appends the shipped catalogue files per kind, each list sorted.
    virtual void CatalogFilesLists(CatalogLists&) const {}

    // The installed resources (not owned); the default when none is.
    static QV_TemplateResources& Get();
    // Installs resources for the program or a test; null puts back the
    // default. Answers the one installed before (null for the default).
    static QV_TemplateResources* Install(QV_TemplateResources* resources);
};
