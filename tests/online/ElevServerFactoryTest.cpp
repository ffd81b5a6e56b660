/*
 * Checks that ElevServerFactory turns a kind and a set of options into the right elevation source,
 * and that the options reach it. Local sources are tested without data or with a small model, web
 * sources against loopback servers that log what they receive. Two rules matter to callers: an
 * unusable kind or model gives a null source, and a Top50 source asks for its model at each use
 * instead of keeping the first one.
 */
#include "online/ElevServerFactory.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "online/GeoServerBase.h"
#include "online/LoopbackServerTestUtil.h"
#include "online/SrtmLocal.h"
#include "online/Top50Elev.h"

namespace onlinetest {
namespace {

// Stands in for the Top50 data: it has elevations as soon as grids is above 0, and answers twice
// the latitude so that a test can recognise its result.
class Top50Model : public ITop50ElevationModel {
public:
    std::size_t LoadFolder(const std::wstring&, std::uint32_t) override { return 0; }
    void Clear() override { grids = 0; }
    bool GetElevation(double& elevation, double latitude, double) override
    {
        if (grids == 0)
            return false;
        elevation = latitude * 2;
        return true;
    }
    std::size_t Count() const override { return grids; }
    std::size_t grids = 0;
};

TEST(ElevServerFactoryTest, KindsMakeTheirSources)
{
    Top50Model model;
    ElevServerOptions options;
    // The option is a function returning a pointer, so the model stays owned by the test and must
    // outlive the source.
    options.top50 = [&] { return &model; };
    options.geonamesUser = L"demo";
    options.timeoutSecs = 7;
    struct Row {
        ElevationSourceKind kind;
        const wchar_t* name;
        bool local;
        // In degrees per sample: 1 / 1200 is 3 arc seconds, the spacing of SRTM3, and 1 / 3600 is
        // 1 arc second.
        double resolution;
    } rows[] = {
        {kElevTop50, L"Top50 offline data", true, 1.0 / 3000},
        {kElevGeonamesSrtm3, L"GeoNames (geonames.org, SRTM3, 90m) - account necessary", false, 1.0 / 1200},
        {kElevGeonamesAstergdem, L"GeoNames (geonames.org, ASTER GDEM, 30m) - account necessary", false,
         1.0 / 3600},
        {kElevGeonamesGtopo30, L"GeoNames (geonames.org, GTOPO30, 1km) - account necessary", false,
         1.0 / 120},
        {kElevUsgs, L"U.S. Geological Survey (nationalmap.gov, 3DEP 10m) - US area", false, 1.0 / 10800},
        {kElevSrtm3Local, L"SRTM3 offline data", true, 1.0 / 1200},
        {kElevOpenElevation, L"Open-Elevation (open-elevation.com)", false, 1.0 / 3600},
        {kElevSrtm1Local, L"SRTM1 offline data", true, 1.0 / 3600},
    };
    ElevServerFactory factory;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        std::unique_ptr<GeoElevServer> source = factory.CreateElevServer(row.kind, options);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->GetName(), row.name);
        EXPECT_EQ(source->IsLocal(), row.local);
        EXPECT_DOUBLE_EQ(source->GetResolution(), row.resolution);
        // Separates web from local sources. Only the local ones are asked for availability, as a
        // web source would send a request to find out.
        if (auto* web = dynamic_cast<GeoServerBase*>(source.get()))
            EXPECT_EQ(web->GetTimeout(), 7);
        else
            EXPECT_FALSE(source->IsAvailable()); // no grid, no folder
    }
    // Neither -1 nor the count itself is a kind, so both give null.
    EXPECT_FALSE(factory.CreateElevServer(static_cast<ElevationSourceKind>(-1), options));
    EXPECT_FALSE(factory.CreateElevServer(kElevSourceCount, options));
    // A function that returns no model and a missing function are treated alike: no source is
    // made.
    options.top50 = [] { return nullptr; };
    EXPECT_FALSE(factory.CreateElevServer(kElevTop50, options));
    options.top50 = nullptr;
    EXPECT_FALSE(factory.CreateElevServer(kElevTop50, options));
}

TEST(ElevServerFactoryTest, Top50SourceAsksTheModelEachTime)
{
    Top50Model first;
    Top50Model second;
    Top50Model* current = &first;
    ElevServerOptions options;
    options.top50 = [&] { return current; };
    std::unique_ptr<GeoElevServer> source = ElevServerFactory().CreateElevServer(kElevTop50, options);
    ASSERT_TRUE(source);
    double elevation = 0;
    // The source exists although its model is empty; it just has nothing to answer with.
    EXPECT_FALSE(source->IsAvailable());
    EXPECT_FALSE(source->GetElevation(elevation, 10, 20));
    second.grids = 1;
    // Switching the pointer after creation is enough for the source to use the second model, which
    // answers 10 * 2 = 20.
    current = &second;
    EXPECT_TRUE(source->IsAvailable());
    EXPECT_TRUE(source->GetElevation(elevation, 10, 20));
    EXPECT_EQ(elevation, 20);
    // Losing the model later makes the source unavailable, whereas a null model at creation
    // prevents the source.
    current = nullptr;
    EXPECT_FALSE(source->IsAvailable());
    EXPECT_FALSE(source->GetElevation(elevation, 10, 20));
}

TEST(ElevServerFactoryTest, WebSourcesGoThroughProxyAndBaseUrl)
{
    LoopbackServer proxy;
    LoopbackServer service;
    ASSERT_TRUE(proxy.IsRunning() && service.IsRunning());
    ElevServerFactory factory;
    // The loopback path /say/321/ makes the server answer 321 whatever follows, so the elevation
    // proves which server was reached.
    factory.SetBaseUrl(kElevGeonamesSrtm3, service.Url("/say/321/"));
    ElevServerOptions options;
    options.geonamesUser = L"demo";
    std::unique_ptr<GeoElevServer> direct = factory.CreateElevServer(kElevGeonamesSrtm3, options);
    double elevation = 0;
    ASSERT_TRUE(direct->GetElevation(elevation, 1, 2));
    EXPECT_EQ(elevation, 321);
    EXPECT_EQ(service.Requests().back().target, "/say/321/srtm3?lat=1.0000000&lng=2.0000000&username=demo");

    options.proxyHost = L"127.0.0.1:" + std::to_wstring(proxy.Port());
    options.proxyUser = L"user";
    options.proxyPass = L"pw";
    std::unique_ptr<GeoElevServer> proxied = factory.CreateElevServer(kElevGeonamesSrtm3, options);
    EXPECT_FALSE(proxied->GetElevation(elevation, 1, 2)); // "proxied" is no height
    // A single request already carries the credentials, so they are sent without waiting for the
    // proxy to ask.
    ASSERT_EQ(proxy.Requests().size(), 1u);
    EXPECT_EQ(proxy.Requests()[0].proxyAuth, "Basic dXNlcjpwdw==");
    // A password without a user name sends no credentials.
    options.proxyUser.clear();
    // The result is ignored, as only what the proxy logged matters. The temporary source lives
    // until the call is over.
    factory.CreateElevServer(kElevGeonamesSrtm3, options)->GetElevation(elevation, 1, 2);
    ASSERT_EQ(proxy.Requests().size(), 2u);
    // The log shows a dash where a request brought no proxy credentials.
    EXPECT_EQ(proxy.Requests()[1].proxyAuth, "-");
}

} // namespace
} // namespace onlinetest
