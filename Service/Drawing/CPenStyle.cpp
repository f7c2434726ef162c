#include "Service/Drawing/CPenStyle.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"

#include <QCoreApplication>

CVN_REGISTER_STORED_CLASS(CPenStyle, "CPenStyle", 200)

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

    const std::size_t nul = name.find(char16_t(0));
    if (nul == UT_String::npos) {
        pen.m_name = name;
    } else {
        pen.m_name = name.substr(0, nul);
        if (nul + 1 < name.size())
            pen.m_smoothness = name[nul + 1];
    }
    if (store.GetFileVersion() >= kVersionSmoothnessField) {
        std::uint32_t smoothness = 0;
        store >> smoothness;
        pen.m_smoothness = smoothness;
    }
    return store;
}
