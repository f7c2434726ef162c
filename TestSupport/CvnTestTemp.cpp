/*
 * Turns a temporary folder that could not be created into a test failure.
 */
#include "TestSupport/CvnTestTemp.h"

#include <gtest/gtest.h>

CvnTestTemp::CvnTestTemp()
{
    EXPECT_TRUE(m_dir.isValid()) << "cannot create a temporary folder";
}
