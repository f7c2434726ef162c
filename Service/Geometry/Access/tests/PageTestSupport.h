#pragma once

// What the page and page-element tests share: a clean style repository and
// configuration, square styles, boxes, polygons and stored bytes.

#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/GR_Box2d.h"
#include "Service/Geometry/GR_PageElementStyle.h"
#include "Service/Geometry/GR_PageElementStyleRepository.h"
#include "Service/Persistence/CPersistentObjBase.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/Persistence/CvnTestBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

namespace page_test {

inline GR_Box2d Box(double x0, double y0, double x1, double y1)
{
    return GR_Box2d(GR_Point2d(x0, y0), GR_Point2d(x1, y1));
}

// The closed polygon through the points.
inline GR_BezierPath2d Polygon(std::initializer_list<GR_Point2d> corners)
{
    std::vector<GR_BezierPath2d::Point> points;
    for (const GR_Point2d& p : corners)
        points.emplace_back(p);
    points.push_back(points.front());
    GR_BezierPath2d path;
    path.SetChecked(points, {}, 1);
    return path;
}

inline void AppendDouble(Bytes& b, double v)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, 8);
    appendLE(b, bits, 8);
}

// The typed object's bytes.
inline Bytes StoredObject(const CPersistentObjBase& object)
{
    DB_MemFile mem;
    CPersistentStore out(&mem, true);
    out.StoreObject(&object);
    return BytesOf(mem);
}

// The typed object the bytes hold; the caller owns it.
inline CPersistentObjBase* LoadObject(const Bytes& bytes)
{
    DB_MemFile mem;
    Append(mem, bytes);
    CPersistentStore in(&mem, true);
    return in.LoadDynamic();
}

// Every test starts with an empty repository and no configuration but the
// entries it sets.
class PageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GR_PageElementStyleRepository::Instance().ResetForTesting();
        UT_Config<UT_ConfigCore>::Reset();
    }
    void TearDown() override
    {
        UT_Config<UT_ConfigCore>::Reset();
        GR_PageElementStyleRepository::Instance().ResetForTesting();
    }
    static void SetInt(UT_ConfigCore::IntConfig_t key, int value) { UT_Config<UT_ConfigCore>::_intConfigs[key] = value; }
    static void SetBool(UT_ConfigCore::BoolConfig_t key, bool value)
    {
        UT_Config<UT_ConfigCore>::_boolConfigs[key] = value;
    }
    // A panel style framing the rectangle, put into the repository.
    static UT_Id AddSquareStyle(double x0, double y0, double x1, double y1)
    {
        auto* style = new GR_PageElementStyle;
        style->SetFrameCountour({Polygon({{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}})});
        return GR_PageElementStyleRepository::Instance().AddStyle(style);
    }
};

} // namespace page_test
