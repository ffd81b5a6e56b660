/*
 * Checks how a routing type and a set of flag bits become a path profile, and how the routing
 * callback turns a dialog's cancel into a stop. The profile is reached both from plain numbers and
 * from Settings, and its road limits are read by casting to PathRestrictedProfile.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/RoutingProfile.h"
#include "core/services/IPumpProgress.h"
#include "garmin/img/routing/PathRestrictedProfile.h"
#include "model/settings/Settings.h"

TEST(RoutingProfile, TypeChoosesTheProfileAndFlagsCloseRoads)
{
    struct Row {
        int type;
        const wchar_t* name; // null: the default profile, which has none
    };
    const Row rows[] = {{1, L"Car"},        {2, L"RacingBike"}, {3, L"MoutainBike"}, {4, L"CityBike"},
                        {5, L"Pedestrian"}, {6, nullptr},       {7, nullptr},        {-1, nullptr}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        // The bits 4 | 2 close tracks and toll roads and leave ferries open; bit 1, tried further
        // down, closes ferries.
        std::unique_ptr<IPathProfile> profile = CreatePathProfile(row.type, 4 | 2);
        ASSERT_TRUE(profile);
        // The null case needs its own branch, because building a std::wstring from a null pointer
        // is undefined.
        if (row.name)
            EXPECT_EQ(std::wstring(profile->GetName()), row.name);
        else
            EXPECT_EQ(profile->GetName(), nullptr);
        const auto* restricted = dynamic_cast<const PathRestrictedProfile*>(profile.get());
        ASSERT_TRUE(restricted);
        EXPECT_TRUE(restricted->noTracks);
        EXPECT_FALSE(restricted->noFerry);
        EXPECT_TRUE(restricted->noTollRoads);
    }
    EXPECT_EQ(CreatePathProfile(0, 7), nullptr) << "type 0: no routing";
    const auto ferry = CreatePathProfile(5, 1);
    EXPECT_TRUE(dynamic_cast<const PathRestrictedProfile&>(*ferry).noFerry);
    Settings settings = DefaultSettings();
    settings.m_RoutingProfileType = 2;
    settings.m_RoutingProfileFlags = 4;
    const auto fromSettings = CreatePathProfile(settings);
    EXPECT_EQ(std::wstring(fromSettings->GetName()), L"RacingBike");
    EXPECT_TRUE(dynamic_cast<const PathRestrictedProfile&>(*fromSettings).noTracks);
}

TEST(RoutingProfile, CancelCallbackPumpsTheDialogAndStopsOnCancel)
{
    struct Progress : IPumpProgress {
        int pumps = 0;
        bool Start(std::wstring_view, std::wstring_view, unsigned) override { return true; }
        void SetText(std::wstring_view, int) override {}
        void SetMessage(std::wstring_view) override {}
        // The meanings are opposite: true from Pump means cancel, while true from the callback
        // means go on. The third pump cancels, so the third call with the dialog returns false.
        bool Pump() override { return ++pumps >= 3; }
        void Stop() override {}
    } progress;
    EXPECT_TRUE(RoutingCancelCallback(0, 0, nullptr)) << "no dialog: go on";
    EXPECT_TRUE(RoutingCancelCallback(0, 0, &progress));
    EXPECT_TRUE(RoutingCancelCallback(0, 0, &progress));
    EXPECT_FALSE(RoutingCancelCallback(0, 0, &progress));
    EXPECT_EQ(progress.pumps, 3);
}
