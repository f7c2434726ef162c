/*
 * Connects the scene model's template library interface to the library code: recovery goes to the
 * single template manager, drops go to a static utility, and the adapter holds no state of its
 * own.
 */
#include "Service/Templates/QV_TemplateLibrary.h"

#include "Service/Scene/AS_TemplateLibraryIntrf.h"
#include "Service/Templates/DD_DropTemplateNodeUtil.h"
#include "Service/Templates/QV_TemplateMgr.h"

namespace {

class TemplateLibraryForScenes : public AS_TemplateLibraryIntrf
{
public:
    QV_Node* TryRecover(const UT_String& fullName, bool local) const override
    {
        return QV_TemplateMgr::GetInstance()->TryRecover(fullName, local);
    }
    bool DropTemplateToDopeSheet(const QV_TemplateNode& node, CDopeSheetObj& scene, AS_SPCompositionOrder& order,
                                 CAnimationSetObj* project, const DD_DragFileDescriptor& descriptor,
                                 const DD_DropMode& mode, AS_COVisIdx where, int frame, bool asChild) override
    {
        return DD_DropTemplateNodeUtil::DropTemplateToDopeSheet(node, scene, order, project, descriptor, mode, where,
                                                                frame, asChild);
    }
};

} // namespace

void QV_InstallTemplateLibrary()
{
    // Built on the first call and kept until the program exits, so the pointer stays usable and a
    // repeated call stores the same address.
    static TemplateLibraryForScenes library;
    AS_TemplateLibraryIntrf::_instance = &library;
}
