/*
 * Checks the process-wide localizer: which object Instance() returns, and when Register() destroys
 * the one it replaces. A subclass that counts its destructions makes the change of ownership
 * visible. Each step builds on the one before, so their order matters.
 */
#include "GUI/Widgets/KLV_Localizer.h"

#include <gtest/gtest.h>

namespace {

// Counts its destruction, so the test sees who destroys the installed one.
class CountingLocalizer : public KLV_Localizer
{
public:
    explicit CountingLocalizer(int* destroyed)
        : m_destroyed(destroyed)
    {}
    ~CountingLocalizer() override { ++*m_destroyed; }
    QString GetString(const QString& key) const override { return QStringLiteral("<") + key + QStringLiteral(">"); }

private:
    // Points to a counter outside the object, so it can still be read after the localizer is gone.
    int* m_destroyed;
};

} // namespace

TEST(KLV_Localizer, instance_before_register_is_the_identity_and_a_later_register_replaces_and_destroys_it)
{
    // Clears whatever is installed, so that Instance() has to supply the identity localizer.
    KLV_Localizer::Register(nullptr);
    KLV_Localizer* identity = KLV_Localizer::Instance();
    ASSERT_NE(identity, nullptr);
    EXPECT_EQ(identity->GetString(QStringLiteral("&Open")), QStringLiteral("&Open"));
    EXPECT_EQ(identity->GetHelpString(QStringLiteral("tip")), QStringLiteral("tip"));
    EXPECT_TRUE(identity->GetResourcePath(QString()).isEmpty());
    EXPECT_EQ(KLV_Localizer::Instance(), identity);

    int destroyed = 0;
    auto* own = new CountingLocalizer(&destroyed);
    KLV_Localizer::Register(own);
    EXPECT_EQ(KLV_Localizer::Instance(), own);
    EXPECT_EQ(KLV_Localizer::Instance()->GetString(QStringLiteral("k")), QStringLiteral("<k>"));

    // Destroying the old object here would leave the installed pointer dangling, since both are
    // the same.
    KLV_Localizer::Register(own); // the installed one again: nothing changes
    EXPECT_EQ(destroyed, 0);

    KLV_Localizer::Register(nullptr); // uninstalls and destroys
    EXPECT_EQ(destroyed, 1);
    KLV_Localizer* fresh = KLV_Localizer::Instance();
    EXPECT_EQ(fresh->GetString(QStringLiteral("k")), QStringLiteral("k"));
    // Leaves nothing installed for the tests that follow.
    KLV_Localizer::Register(nullptr);
}
