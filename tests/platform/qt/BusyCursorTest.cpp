/*
 * Checks that the wait cursor lasts exactly as long as the scope of its object, also when scopes
 * nest or are left by a return or an exception. Run does the same around a callable and passes its
 * result on.
 */
#include <stdexcept>

#include <QApplication>

#include <gtest/gtest.h>

#include "platform/qt/BusyCursor.h"

namespace {

// Without an override cursor Qt returns null, so that is tested before the shape is read.
bool Busy()
{
    return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

} // namespace

TEST(BusyCursor, ShownForTheScopeAndNested)
{
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        const BusyCursor outer;
        EXPECT_TRUE(Busy());
        {
            const BusyCursor inner;
            EXPECT_TRUE(Busy());
        }
        EXPECT_TRUE(Busy()) << "the outer one still holds it";
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(BusyCursor, GoneAfterAnEarlyReturnOrAnException)
{
    const auto earlyReturn = [](bool leave) {
        const BusyCursor busy;
        if (leave)
            return 1;
        return 2;
    };
    EXPECT_EQ(earlyReturn(true), 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The int return type is spelled out because a body that only throws would deduce void.
    EXPECT_THROW(BusyCursor::Run([]() -> int { throw std::runtime_error("failed"); }), std::runtime_error);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(BusyCursor, RunGivesTheResultMadeWhileBusy)
{
    bool busyInside = false;
    const int result = BusyCursor::Run([&] {
        // Noted inside the callable, since the cursor is gone once Run has returned.
        busyInside = Busy();
        return 42;
    });
    EXPECT_TRUE(busyInside);
    EXPECT_EQ(result, 42);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the cursor is back before the result is used";
}
