/*
 * Drives the splash window without the application: its version line, place on the monitor,
 * picture, fades and end. The windows that are shown live on the heap and delete themselves, so
 * the tests hold a QPointer and wait for it to turn null instead of deleting. Create comes before
 * Show, and HideAfter takes the total time the splash should have been up, not a further delay.
 */
#include <algorithm>
#include <cstdlib>
#include <vector>

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "app/CSplashScreen.h"
#include "app/CSplashScreenFade.h"
#include "resources/SplashImage.h"

TEST(Splash, VersionText)
{
    // The version packs 8, 8 and 16 bits, the date 16 bits of year above 8 each for month and day.
    // Day 5 is written as 05.
    const uint32_t version = 1u << 24 | 2u << 16 | 345u;
    const uint32_t date = 2026u << 16 | 12u << 8 | 5u;
    EXPECT_EQ(CSplashScreen::VersionText(version, date), L"1.2.345 \u00B7 2026-12-05");
    EXPECT_EQ(CSplashScreen::VersionText(version, 0), L"1.2.345");
    // A zero drops its part, but a date alone keeps the separator in front.
    EXPECT_EQ(CSplashScreen::VersionText(0, date), L" \u00B7 2026-12-05");
    EXPECT_EQ(CSplashScreen::VersionText(0, 0), L"");
}

TEST(Splash, CentredOnTheMonitorOfTheStoredPlacement)
{
    EXPECT_FALSE(CSplashScreen::CentreFromPlacement(L""));
    EXPECT_FALSE(CSplashScreen::CentreFromPlacement(L"0,1,2"));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    auto centre = CSplashScreen::CentreFromPlacement(L"0,1,-1,-1,-1,-1,10,20,300,200");
    ASSERT_TRUE(centre);
    // The centre is the monitor's, not the stored window's. QRect::center() would differ, as its
    // right edge is left + width - 1: a width of 800 from 0 gives 399, not 400.
    EXPECT_EQ(centre->x, (screen.left() + screen.left() + screen.width()) / 2);
    EXPECT_EQ(centre->y, (screen.top() + screen.top() + screen.height()) / 2);
}

TEST(Splash, PictureWithTheVersionDrawnIn)
{
    CSplashScreen bad;
    EXPECT_FALSE(bad.Create(nullptr, 999, 0, 0));

    auto* splash = new CSplashScreen;
    QPointer<CSplashScreen> alive(splash);
    ASSERT_TRUE(splash->Create(nullptr, kSplashImage, 0, 0x23));
    // An empty text adds no item.
    splash->AddTextItem({35, 321, 600, 421}, L"", 0xFFFFFF, -14, -1);
    EXPECT_TRUE(splash->GetTextItems().empty());
    splash->AddTextItem({35, 321, 600, 421}, L"0.1.0 \u00B7 2026-12-15", 0xFFFFFF, -14, -1);
    ASSERT_EQ(splash->GetTextItems().size(), 1u);
    // The negative height asks for 14 pixels of character height.
    EXPECT_EQ(splash->GetTextItems()[0].font.pixelSize(), 14);

    const QImage shown = splash->Composed();
    EXPECT_EQ(shown.size(), QSize(640, 440));
    int white = 0;
    for (int y = 321; y < 345; ++y)
        for (int x = 35; x < 200; ++x)
            white += shown.pixelColor(x, y).lightness() > 200;
    EXPECT_GT(white, 50) << "the version is written in white on the dark band";
    if (const char* shots = std::getenv("LV_SHOTS"))
        shown.save(QString::fromUtf8(shots) + "/splash.png");

    splash->Show(POINT{400, 300});
    EXPECT_TRUE(splash->isVisible());
    // The picture covers 80 to 719 across, so QRect's centre is 799 / 2, or 399; down, 599 / 2
    // gives 299.
    EXPECT_EQ(splash->geometry().center(), QPoint(400 - 1, 300 - 1));
    // Not yet up long enough: it stays for the rest of the time.
    splash->HideAfter(60000);
    EXPECT_TRUE(splash->isVisible());
    // A click hides it; the later HideAfter then closes it at once.
    QTest::mouseClick(splash, Qt::LeftButton);
    EXPECT_FALSE(splash->isVisible());
    splash->HideAfter(60000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 2000)) << "the window deleted itself";
}

TEST(Splash, HidesOnceItsTimeHasPassed)
{
    auto* splash = new CSplashScreen;
    QPointer<CSplashScreen> alive(splash);
    ASSERT_TRUE(splash->Create(nullptr, kSplashImage, 0, CSplashScreen::kFadeIn | CSplashScreen::kFadeOut));
    splash->Show(std::nullopt);
    EXPECT_TRUE(QTest::qWaitFor([&] { return splash->windowOpacity() == 1.0; }, 3000)) << "faded in";
    // The time has passed: it fades out, then goes.
    splash->HideAfter(0);
    // The fade-out has only begun, so the window is still there.
    EXPECT_TRUE(splash->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 3000));
}

TEST(Splash, DestroyedAtOnce)
{
    auto* splash = new CSplashScreen;
    QPointer<CSplashScreen> alive(splash);
    ASSERT_TRUE(splash->Create(nullptr, kSplashImage, 0, CSplashScreen::kFadeOut));
    splash->Show(std::nullopt);
    splash->Destroy();
    // Hidden without a fade despite kFadeOut; the deletion follows in the event loop.
    EXPECT_FALSE(splash->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 2000));
}

TEST(Splash, FadeSteps)
{
    const std::vector<uint8_t> in = app::SplashFadeSteps(500);
    // One step per 30 ms, rounded up: 500 / 30 gives 17. The last would be 255 x 510 / 500 = 260,
    // which does not fit a byte, and is held at 255.
    ASSERT_EQ(in.size(), 17u);
    EXPECT_EQ(in.front(), 15); // 255 x 30 / 500
    EXPECT_EQ(in.back(), 255);
    EXPECT_TRUE(std::is_sorted(in.begin(), in.end())) << "no step overshoots and wraps";
    const std::vector<uint8_t> out = app::SplashFadeSteps(-200);
    ASSERT_EQ(out.size(), 7u);
    EXPECT_EQ(out.back(), 0);
    EXPECT_TRUE(std::is_sorted(out.rbegin(), out.rend()));
    // A time shorter than one step goes straight to the end value.
    EXPECT_EQ(app::SplashFadeSteps(1), std::vector<uint8_t>{255});
    EXPECT_EQ(app::SplashFadeSteps(-1), std::vector<uint8_t>{0});
}

TEST(Splash, HideAfterWaitsForTheRestOfItsTime)
{
    uint64_t now = 10000;
    auto* splash = new CSplashScreen;
    QPointer<CSplashScreen> alive(splash);
    // The test moves this clock by hand, while the fade still runs in real time.
    splash->SetClock([&now] { return now; });
    ASSERT_TRUE(splash->Create(nullptr, kSplashImage, 0, CSplashScreen::kFadeIn | CSplashScreen::kFadeOut));
    splash->Show(std::nullopt);
    EXPECT_TRUE(QTest::qWaitFor([&] { return splash->GetFadeLog().size() == 17; }, 3000));
    EXPECT_EQ(splash->GetFadeLog().back(), 255);
    now += 500;
    splash->HideAfter(2000);
    // Up for 500 of 2000 ms, so 1500 remain. After the next 2500 it has been up for 3000.
    EXPECT_EQ(splash->PendingHideMs(), 1500);
    EXPECT_TRUE(splash->isVisible());
    now += 2500;
    splash->HideAfter(2000);
    EXPECT_EQ(splash->PendingHideMs(), -1) << "past its time: hiding now";
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 3000));
}

TEST(Splash, PressInAnotherWindowHidesIt)
{
    auto* splash = new CSplashScreen;
    QPointer<CSplashScreen> alive(splash);
    ASSERT_TRUE(splash->Create(nullptr, kSplashImage, 0, CSplashScreen::kHideOnClick));
    splash->Show(std::nullopt);
    QWidget other;
    other.resize(100, 100);
    other.show();
    // The press goes to the other window, so the splash has to notice clicks outside itself.
    QTest::mouseClick(&other, Qt::LeftButton);
    EXPECT_FALSE(splash->isVisible());
    splash->HideAfter(2000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 2000));
}
