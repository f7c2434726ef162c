#include "GUI/ExposureSheet/DS_GridItemHelpers.h"

#include "GUI/ExposureSheet/DS_PreviewManager.h"
#include "GUI/Windows/GUT_HelperFactory.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"

DS_DopeSheetGridItem::DS_DopeSheetGridItem(AS_DopeSheetLevelObj* level, int frame)
    : m_level(level)
    , m_frame(frame)
{}

DS_GridItemTypeHelperAbstract* DS_DopeSheetGridItem::Helper() const
{
    return m_level ? GUT_HelperFactory::_instance.GetGridItemHelper(m_level->GetLevelType(), this) : nullptr;
}

void DS_DopeSheetGridItem::Paint(QPainter* painter, const QRect& rect) const
{
    if (DS_GridItemTypeHelperAbstract* helper = Helper())
        helper->PaintLevel(painter, rect, m_level, m_frame);
}

QWidget* DS_DopeSheetGridItem::CreateEditor(QWidget* parent) const
{
    DS_GridItemTypeHelperAbstract* helper = Helper();
    return helper ? helper->CreateEditor(parent, m_level, m_frame) : nullptr;
}

void DS_DopeSheetGridItem::ShowContextMenu(std::vector<QAction*>& actions) const
{
    if (DS_GridItemTypeHelperAbstract* helper = Helper())
        helper->ShowContextMenu(m_level, m_frame, actions);
}

namespace {
template <class Helper>
GUT_HelperFactory::Maker MakerOf()
{
    return [](const DS_DopeSheetGridItem* item) { return new Helper(item); };
}
} // namespace

void DS_InstallExposureSheetServices()
{
    GUT_HelperFactory& factory = GUT_HelperFactory::_instance;
    factory.RegisterHelperKind(eVectorDrawingLevel, MakerOf<DS_GridItemVectorHelperImpl>());
    factory.RegisterHelperKind(eBitmapLevel, MakerOf<DS_GridItemBitmapHelperImpl>());
    factory.RegisterHelperKind(eSoundLevel, MakerOf<DS_GridItemSoundHelperImpl>());
    factory.RegisterHelperKind(eMediaLinkLevel, MakerOf<DS_GridItemMediaHelperImpl>());
    factory.RegisterHelperKind(ePageLevel, MakerOf<DS_GridItemVectorHelperImpl>());
    GUT_PreviewCacheInterface::Install(DS_PreviewManager::instance());
}
