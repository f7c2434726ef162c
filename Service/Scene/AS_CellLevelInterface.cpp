#include "Service/Scene/AS_CellLevelInterface.h"

#include "Service/DragDrop/DD_DropMode.h"
#include "Service/UtilitiesSrv/UT_ShareBase.h"

namespace {
// The delete kind that leaves the cells of a cell level alone.
constexpr int kDeleteKindKeepCells = 2;
} // namespace

void AS_CellLevelInterface::DeleteCells(int frame, int count, const DD_DropMode& mode, int)
{
    if (mode.GetDeleteKind() == kDeleteKindKeepCells)
        return;
    DeleteCells(frame, count, mode);
}

int AS_CellLevelInterface::ComputeDeleteCellsRange(int, int count, const DD_DropMode&, int)
{
    return count;
}

AS_MediaName::AS_MediaName(const AS_MediaName& other)
    : m_name(other.m_name)
    , m_names(other.m_names)
{
    SetMedia(other.m_media);
}

AS_MediaName& AS_MediaName::operator=(const AS_MediaName& other)
{
    if (this == &other)
        return *this;
    m_name = other.m_name;
    m_names = other.m_names;
    SetMedia(other.m_media);
    return *this;
}

AS_MediaName::~AS_MediaName()
{
    SetMedia(nullptr);
}

void AS_MediaName::Reset()
{
    m_name = UT_String();
    m_names.clear();
    SetMedia(nullptr);
}

void AS_MediaName::SetMedia(const UT_ShareBase* media)
{
    // The new reference first: the old one may be the last on the same object.
    if (media)
        media->IncRef();
    if (m_media)
        m_media->DecRef();
    m_media = media;
}
