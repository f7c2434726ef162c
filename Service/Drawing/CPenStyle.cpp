/*
 * Builds, compares and serialises brush presets, and keeps them in an ordered list that owns them
 * as heap objects. Pens added by value go through AddPen and then AddStyle, which makes a fresh
 * copy; loading puts the pens it reads straight into the list. List storage writes a count and
 * hands each pen to the stream operators, whose field order has to match on both sides. The file
 * version decides where the smoothness is read from.
 */
#include "Service/Drawing/CPenStyle.h"

#include "Service/Drawing/GR_LineStyle.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>

CVN_REGISTER_STORED_CLASS(CPenStyle, "CPenStyle", 200)
CVN_REGISTER_STORED_CLASS(CPenStyleList, "CPenStyleList", 201)

namespace {
// Before this version the smoothness travelled inside the name string.
constexpr int kVersionSmoothnessField = 52;
} // namespace

CPenStyle::CPenStyle() = default;

CPenStyle::CPenStyle(unsigned minimum, unsigned maximum, unsigned smoothing, PenStyleEnum shape, const UT_String& name)
    : m_minimum(minimum)
    , m_maximum(maximum)
    , m_name(name)
    , m_shape(shape)
    , m_smoothness(smoothing)
{}

std::list<CPenStyle> CPenStyle::DefaultPenStyleList()
{
    struct Pen
    {
        unsigned minimum, maximum, smoothing;
        PenStyleEnum shape;
    };
    // Rows are minimum, maximum, smoothing and shape. The fourth pen has equal widths, so pressure
    // does not change its stroke.
    static const Pen pens[] = {{5, 20, 2, ePenCircle},
                               {1, 5, 2, ePenCircle},
                               {3, 12, 2, ePenCircle},
                               {10, 10, 2, ePenCircle},
                               {10, 25, 2, ePenOval45}};
    const UT_String format(QCoreApplication::translate("QObject", "Pen %1$d"));
    std::list<CPenStyle> list;
    int number = 1;
    for (const Pen& p : pens)
        list.emplace_back(p.minimum, p.maximum, p.smoothing, p.shape, UT_FormatMessage(format, number++));
    return list;
}

GR_LineStyle CPenStyle::GetLineStyle() const
{
    const CM_ColorId_t colour(m_colorId.GetValue());
    if (m_maximum != 0)
        return GR_LineStyle(GR_LineStyle::eThick, colour, float(m_maximum), true);
    return GR_LineStyle(GR_LineStyle::eColored, colour, 1.0f, true);
}

bool CPenStyle::operator==(const CPenStyle& o) const
{
    // Comparing the effective minimum makes a 3 to 12 pen with pressure off equal to a 12 to 12
    // pen with pressure on. Find can therefore match a pen against the copy that AddPen made of
    // it.
    return GetEffectiveMinimum() == o.GetEffectiveMinimum() && m_maximum == o.m_maximum && m_name == o.m_name
           && m_shape == o.m_shape && m_smoothness == o.m_smoothness;
}

void CPenStyle::Load(CPersistentStore& store)
{
    store >> *this;
}

void CPenStyle::Store(CPersistentStore& store) const
{
    store << *this;
}

CPersistentStore& operator<<(CPersistentStore& store, const CPenStyle& pen)
{
    // The plain minimum is written, not the effective one. As the pressure flag is not written, a
    // 3 to 12 pen with pressure off reads back into a new pen as 3 to 12 with pressure on.
    store << pen.m_minimum << pen.m_maximum << std::int32_t(pen.m_shape)
          << static_cast<long long>(pen.m_colorId.GetValue()) << pen.m_name << pen.m_smoothness;
    return store;
}

CPersistentStore& operator>>(CPersistentStore& store, CPenStyle& pen)
{
    std::int32_t minimum = 0, maximum = 0, shape = 0;
    long long colour = 0;
    UT_String name;
    store >> minimum >> maximum >> shape >> colour >> name;
    pen.m_minimum = std::uint32_t(minimum);
    pen.m_maximum = std::uint32_t(maximum);
    pen.m_shape = CPenStyle::PenStyleEnum(shape);
    pen.m_colorId = UT_Id::FromInt64(colour);

    // A name may carry the smoothness as the character after a zero character: "Pen", 0, 5 gives
    // the name "Pen" and smoothness 5. With nothing after the zero, the pen keeps the smoothness
    // it had.
    const std::size_t nul = name.find(char16_t(0));
    if (nul == UT_String::npos) {
        pen.m_name = name;
    } else {
        pen.m_name = name.substr(0, nul);
        if (nul + 1 < name.size())
            pen.m_smoothness = name[nul + 1];
    }
    // Read last, so the separate field wins over a value found in the name. Older files have no
    // such field, and reading one would consume the data that follows the pen.
    if (store.GetFileVersion() >= kVersionSmoothnessField) {
        std::uint32_t smoothness = 0;
        store >> smoothness;
        pen.m_smoothness = smoothness;
    }
    return store;
}

CPenStyleList::CPenStyleList() = default;

CPenStyleList::~CPenStyleList()
{
    for (CPenStyle* pen : m_pens)
        delete pen;
}

void CPenStyleList::AddStyle(unsigned minWidth, unsigned maxWidth, unsigned smoothness, CPenStyle::PenStyleEnum shape,
                             const UT_String& name, unsigned index)
{
    auto* pen = new CPenStyle(minWidth, maxWidth, smoothness, shape, name);
    // The index is capped at the size, as inserting beyond end() is undefined: with 3 pens, index
    // 7 appends and index 1 inserts before the second.
    m_pens.insert(m_pens.begin() + std::min<std::size_t>(index, m_pens.size()), pen);
}

void CPenStyleList::AddPen(const CPenStyle& pen, unsigned index)
{
    // A 3 to 12 pen with pressure off enters as 12 to 12 with pressure on, which keeps its single
    // width.
    AddStyle(pen.GetEffectiveMinimum(), pen.m_maximum, pen.m_smoothness, pen.m_shape, pen.m_name, index);
}

void CPenStyleList::RemovePen(unsigned index)
{
    if (index >= m_pens.size())
        return;
    // The vector holds plain pointers, so erasing alone would leak the pen. Later pens move down
    // by one index, and pointers to the removed pen become invalid.
    delete m_pens[index];
    m_pens.erase(m_pens.begin() + index);
}

CPenStyleList::const_iterator CPenStyleList::Find(const CPenStyle& pen) const
{
    return std::find_if(m_pens.begin(), m_pens.end(), [&](const CPenStyle* p) { return *p == pen; });
}

bool CPenStyleList::CheckNameExist(const UT_String& name) const
{
    // Case is ignored, so "pen 1" clashes with "Pen 1".
    return std::any_of(m_pens.begin(), m_pens.end(),
                       [&](const CPenStyle* p) { return p->m_name.compare_nocase(name) == 0; });
}

void CPenStyleList::CreateDefaultPenStyles()
{
    UT_ConfigCore* config = UT_Config<UT_ConfigCore>::GetInstance();
    // The built-in five pens serve when no configuration object exists. Size() is taken anew for
    // each pen, which keeps their order.
    const std::list<CPenStyle> pens = config ? config->GetDefaultPenStyleLst() : CPenStyle::DefaultPenStyleList();
    for (const CPenStyle& pen : pens)
        AddPen(pen, Size());
}

void CPenStyleList::Store(CPersistentStore& store) const
{
    store << std::uint32_t(m_pens.size());
    for (const CPenStyle* pen : m_pens)
        pen->Store(store);
}

void CPenStyleList::Load(CPersistentStore& store)
{
    // No room is reserved from the count: a damaged count runs into the end
    // of the stream, which the store reports.
    std::int32_t count = 0;
    // Read as signed, so a negative count loads no pens.
    store >> count;
    for (std::int32_t i = 0; i < count; ++i) {
        // Until the pen is in the list this pointer owns it, so an exception from Load frees it;
        // pens read earlier stay in the list.
        auto pen = std::make_unique<CPenStyle>();
        pen->Load(store);
        m_pens.push_back(pen.release());
    }
}
