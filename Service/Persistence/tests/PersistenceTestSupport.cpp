/*
 * Registers the small stored test classes under their ids during static initialisation.
 */
#include "PersistenceTestSupport.h"

#include "Service/Persistence/CTypeInfoRepository.h"

int TestFailing::alive = 0;

CVN_REGISTER_STORED_CLASS(TestPoint, "TestPoint", kPointId)
CVN_REGISTER_STORED_CLASS(TestBox, "TestBox", kBoxId)
CVN_REGISTER_STORED_CLASS(TestOther, "TestOther", kOtherId)
CVN_REGISTER_STORED_CLASS(TestFailing, "TestFailing", kFailingId)

namespace {
CPersistentType<TestTwice> s_twiceA(kTwiceA);
CPersistentType<TestTwice> s_twiceB(kTwiceB);
// The comma operator runs both registrations for the one class and then yields true; the two
// objects above are defined first, so they exist by then.
const bool s_twice = (CTypeInfoRepository::RegisterClassInfo("TwiceA", kTwiceA, typeid(TestTwice), &s_twiceA),
                      CTypeInfoRepository::RegisterClassInfo("TwiceB", kTwiceB, typeid(TestTwice), &s_twiceB), true);
} // namespace
