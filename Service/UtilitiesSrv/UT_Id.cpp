#include "Service/UtilitiesSrv/UT_Id.h"

#include "Service/UtilitiesSrv/UT_FormatMessage.h"

#include <QDateTime>

#include <limits>

std::int64_t Sg_GiveUniqueID()
{
    static std::uint32_t counter = 0;
    // Converting to local time costs microseconds, and loading a project
    // makes ids by the thousand: the calendar fields only change with the
    // second, so they are looked up once per second.
    struct LocalSecond
    {
        qint64 epochSecond = std::numeric_limits<qint64>::min();
        int month = 0, day = 0, hour = 0, minute = 0, second = 0;
    };
    static LocalSecond cached;
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    const qint64 epochSecond = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    if (epochSecond != cached.epochSecond) {
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(epochSecond * 1000, Qt::LocalTime);
        const QDate date = local.date();
        const QTime time = local.time();
        cached = {epochSecond, date.month(), date.day(), time.hour(), time.minute(), time.second()};
    }
    const std::uint32_t count = counter++;
    return UT_Id::Compose(cached.month, cached.day, cached.hour, cached.minute, cached.second,
                          int(ms - epochSecond * 1000), count)
        .GetValue();
}

UT_Id::UT_Id()
    : UT_Id(Raw{}, std::uint64_t(Sg_GiveUniqueID()))
{}

UT_Id::UT_Id(int value)
    : UT_Id(Raw{}, std::uint64_t(std::int64_t(value)))
{}

UT_Id UT_Id::FromInt64(std::int64_t value)
{
    return UT_Id(Raw{}, std::uint64_t(value));
}

UT_Id UT_Id::Compose(int month, int day, int hour, int minute, int second, int millisecond, std::uint32_t counter)
{
    // Each field is masked to its width so a bad clock cannot spill into
    // its neighbours.
    std::uint64_t v = std::uint64_t(month) & 0xF;
    v = (v << 5) | (std::uint64_t(day) & 0x1F);
    v = (v << 5) | (std::uint64_t(hour) & 0x1F);
    v = (v << 6) | (std::uint64_t(minute) & 0x3F);
    v = (v << 6) | (std::uint64_t(second) & 0x3F);
    v = (v << 10) | (std::uint64_t(millisecond) & 0x3FF);
    v = (v << 20) | (counter & 0xFFFFF);
    return UT_Id(Raw{}, v);
}

UT_String UT_Id::AsString() const
{
    return UT_FormatMessage("%08lx%08lx", m_high, m_low);
}
