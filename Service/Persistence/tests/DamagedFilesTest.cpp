/*
 * Checks on real files that KeepCopy picks the copy's name by content: bytes already kept return
 * the existing copy, new bytes get the next free name.
 */
#include "Service/Persistence/DB_DamagedFiles.h"

#include "TestSupport/CvnTestFiles.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Utilities/CvnTestSpec.h"

#include <gtest/gtest.h>

#include <map>

TEST(DamagedFiles, a_damaged_file_is_copied_beside_itself_once_per_damage_and_stays_in_place)
{
    CvnTestTemp temp;
    const QString drawing = temp.file("Scene-001/Drawing/Drawing-1.qvd");
    writeFile(drawing, "damaged bytes");

    const PL_FileSpec first = DB_DamagedFiles::KeepCopy(Spec(drawing));
    EXPECT_EQ(first.GetFilePath().ToQString(), drawing + ".damaged");
    // Found again (the next open): the copy that holds these bytes answers.
    EXPECT_EQ(DB_DamagedFiles::KeepCopy(Spec(drawing)), first);
    // These bytes differ from those in ".damaged", so the next copy becomes ".damaged-2" and the
    // first one survives.
    writeFile(drawing, "other damage");
    const PL_FileSpec second = DB_DamagedFiles::KeepCopy(Spec(drawing));
    EXPECT_EQ(second.GetFilePath().ToQString(), drawing + ".damaged-2");

    // Comparing the whole folder also catches a surplus copy from the repeated call above.
    EXPECT_EQ(Snapshot(temp.file("Scene-001/Drawing")),
              (std::map<QString, QByteArray>{{"Drawing-1.qvd", "other damage"},
                                             {"Drawing-1.qvd.damaged", "damaged bytes"},
                                             {"Drawing-1.qvd.damaged-2", "other damage"}}));
    // A missing source yields an invalid spec, not an exception.
    EXPECT_FALSE(DB_DamagedFiles::KeepCopy(Spec(temp.file("gone.qvd"))).IsValid()) << "nothing to keep";
}
