/*
 * Exercises the page that chooses the online place search services: which ticks enable which
 * fields, what leaving the page refuses, what OK stores and what the Test button reports. Pages
 * joins it to the Proxy page over one Settings copy and can hand it a service factory whose base
 * URLs lead to loopback servers. Test takes the ticked services in turn, asks for Berlin and
 * gathers all results in one box. Servers and factory are declared before Pages in each test, so
 * they outlive the page that uses them.
 */
#include <chrono>
#include <string>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "model/settings/Settings.h"
#include "online/LoopbackServerTestUtil.h"
#include "platform/gui/MessageBox.h"
#include "platform/qt/ControlId.h"
#include "resources/StringTable.h"
#include "shell/prefs/CPrefGeoSearch.h"
#include "shell/prefs/CPrefProxy.h"
#include "support/DeviceFakes.h"
#include "support/TestSupport.h"

namespace {

using onlinetest::LoopbackServer;
using onlinetest::Say;

// The smallest useful reply, a single place, which is enough for a passed test.
const char kBerlin[] =
    "<geonames><geoname><name>Berlin</name><lat>52.5</lat><lng>13.4</lng></geoname></geonames>";
const char kNominatimBerlin[] = "<searchresults><place lat=\"52.5\" lon=\"13.4\" display_name=\"Berlin\" "
                                "class=\"place\" type=\"city\"/></searchresults>";

template <class T> T* Find(QWidget* page, int id)
{
    return qobject_cast<T*>(FindControl(page, id));
}

// A page over `copy` with its Proxy page, shown once, asking `services`.
struct Pages {
    // Without `services` the page keeps what it has of its own. The Proxy page is initialised as
    // well, because one test types into its fields.
    explicit Pages(Settings& copy, IGeoSearchServices* services = nullptr) : proxy(copy), page(copy, &proxy)
    {
        if (services)
            page.SetServices(services);
        proxy.EnsureInitialised();
        page.EnsureInitialised();
    }
    // Sets all three ticks outright, so nothing is left over from the default settings. In Qt,
    // setChecked does not emit clicked; the test of the enabling uses click() instead.
    void Check(bool nominatim, bool geonames, bool google)
    {
        Find<QCheckBox>(&page, 1153)->setChecked(nominatim);
        Find<QCheckBox>(&page, 1151)->setChecked(geonames);
        Find<QCheckBox>(&page, 1152)->setChecked(google);
    }
    // Declared ahead of the page, which is given its address.
    CPrefProxy proxy;
    CPrefGeoSearch page;
};

TEST(CPrefGeoSearch, ChecksEnableFieldsAndTestAndOneMustStay)
{
    Settings copy = DefaultSettings();
    // Starts with GeoNames alone, so that one click leaves no service ticked.
    copy.m_SearchNominatim = false;
    copy.m_SearchGeonames = true;
    copy.m_SearchGoogleMaps = false;
    Pages p(copy);
    auto* geonames = Find<QCheckBox>(&p.page, 1151);
    auto* test = Find<QPushButton>(&p.page, 1047);
    // The GeoNames user name is enabled by its tick, while the Google key is disabled because
    // Google is off.
    EXPECT_TRUE(Find<QLineEdit>(&p.page, 1157)->isEnabled());
    EXPECT_FALSE(Find<QLineEdit>(&p.page, 1154)->isEnabled());
    EXPECT_TRUE(test->isEnabled());
    // Unticking the last service is allowed at once and disables Test; the refusal comes on
    // leaving the page.
    geonames->click();
    EXPECT_FALSE(Find<QLineEdit>(&p.page, 1157)->isEnabled());
    EXPECT_FALSE(test->isEnabled());
    {
        // The scope ends this catcher before a second one is set up further down.
        ScriptedMessageBoxes boxes;
        EXPECT_FALSE(p.page.OnKillActive());
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, L"At least one search site should be enabled.");
    }
    Find<QCheckBox>(&p.page, 1152)->click();
    EXPECT_TRUE(Find<QLineEdit>(&p.page, 1154)->isEnabled());
    EXPECT_TRUE(test->isEnabled());
    Find<QLineEdit>(&p.page, 1154)->setText(QStringLiteral("key"));
    Find<QLineEdit>(&p.page, 1155)->setText(QStringLiteral("7"));
    // The page is checked first and stored second; OnOK follows a check that passed.
    ASSERT_TRUE(p.page.OnKillActive());
    p.page.OnOK();
    EXPECT_FALSE(copy.m_SearchGeonames);
    EXPECT_TRUE(copy.m_SearchGoogleMaps);
    EXPECT_EQ(copy.m_SearchGoogleMapsKey, L"key");
    EXPECT_EQ(copy.m_SearchTimeoutSecs, 7);
    // Typed after the store, so the page must still check its fields a second time.
    Find<QLineEdit>(&p.page, 1155)->setText(QStringLiteral("-1"));
    ScriptedMessageBoxes boxes;
    EXPECT_FALSE(p.page.OnKillActive());
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, L"Enter a positive integer.");
}

TEST(CPrefGeoSearch, EachNoteStaysUnderItsOwnResult)
{
    LoopbackServer server;
    ASSERT_TRUE(server.IsRunning());
    GeoSearchServiceFactory services;
    // Taken from the string table, so the expected text follows the resource. An empty string
    // would make a present note and an absent one look alike, hence the ASSERT.
    const std::wstring accountNote = LoadStringResource(kNoGeonamesAccountString);
    ASSERT_FALSE(accountNote.empty());
    // The rows separate the two notes. In the first both services fail with empty fields and each
    // has its note. In the second GeoNames passes on an empty user name, so no account note
    // appears, and Google fails with a key, so no key note appears. In the third GeoNames fails
    // with a user name given, again without the account note.
    struct Row {
        std::string geonamesReply; // a path of the loopback server
        const char* user;
        const char* key;
        std::wstring expected;
    } rows[] = {
        {"/status/500", "", "",
         L"\"geonames.org\"\nTest failed\n" + accountNote +
             L"\n\n\"Google Maps Geocoding (googleapis.com)\"\nTest failed\nNo Google API key defined in "
             L"this "
             L"settings.\n\n"},
        {Say(kBerlin), "", "secret",
         L"\"geonames.org\"\nTest passed\n\n\"Google Maps Geocoding (googleapis.com)\"\nTest failed\n\n"},
        {"/status/500", "someone", "",
         L"\"geonames.org\"\nTest failed\n\n\"Google Maps Geocoding (googleapis.com)\"\nTest failed\nNo "
         L"Google "
         L"API key defined in this settings.\n\n"},
    };
    // Google is refused in every row, so its part of the text can differ by the key note alone.
    services.SetBaseUrl(GeoSearchService::Google, server.Url("/status/403"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.user + std::string("|") + row.key);
        services.SetBaseUrl(GeoSearchService::GeoNames, server.Url(row.geonamesReply));
        Settings copy = DefaultSettings();
        // A name that differs from the typed one, so the request log can show which account was
        // used.
        copy.m_GeonamesDefaultUsername = L"builtin";
        Pages p(copy, &services);
        p.Check(false, true, true);
        Find<QLineEdit>(&p.page, 1157)->setText(QString::fromLatin1(row.user));
        Find<QLineEdit>(&p.page, 1154)->setText(QString::fromLatin1(row.key));
        ScriptedMessageBoxes boxes;
        p.page.OnTest();
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, row.expected);
        EXPECT_EQ(boxes.Boxes()[0].caption, L"Online Search Test");
        // Each row contains at least one failure, so the warning icon is expected throughout.
        EXPECT_EQ(boxes.Boxes()[0].Icon(), unsigned(MB_ICONEXCLAMATION));
    }
    // An empty user name asks with the built-in account.
    bool builtin = false;
    // One match is enough: the row with a typed user name does not ask this way, the rows with an
    // empty one do.
    for (const auto& request : server.Requests())
        builtin = builtin || request.target.find("username=builtin&q=Berlin") != std::string::npos;
    EXPECT_TRUE(builtin);
}

TEST(CPrefGeoSearch, TestUsesTheProxyAsTypedBeforeOk)
{
    LoopbackServer service;
    LoopbackServer proxyServer;
    ASSERT_TRUE(service.IsRunning() && proxyServer.IsRunning());
    GeoSearchServiceFactory services;
    services.SetBaseUrl(GeoSearchService::Nominatim, service.Url(Say(kNominatimBerlin)));
    Settings copy = DefaultSettings();
    // An empty host makes the first run go straight to the service.
    copy.m_ProxyHost.clear();
    Pages p(copy, &services);
    p.Check(true, false, false);
    // Without a proxy the service answers itself.
    {
        ScriptedMessageBoxes boxes;
        p.page.OnTest();
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, L"\"nominatim.openstreetmap.org\"\nTest passed\n\n");
    }
    // These fields are typed and not confirmed with OK, so the settings still name no proxy during
    // the second run.
    Find<QLineEdit>(&p.proxy, 1073)
        ->setText(QString::fromStdString("127.0.0.1:" + std::to_string(proxyServer.Port())));
    Find<QLineEdit>(&p.proxy, 1074)->setText(QStringLiteral("user"));
    Find<QLineEdit>(&p.proxy, 1075)->setText(QStringLiteral("pass"));
    ScriptedMessageBoxes boxes;
    p.page.OnTest();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              L"\"nominatim.openstreetmap.org\"\nTest failed\n\n"); // "proxied" is no reply
    const auto requests = proxyServer.Requests();
    // A single request that already carries the credentials shows that they are sent without
    // waiting for a challenge.
    ASSERT_EQ(requests.size(), 1u);
    // A client asks an HTTP proxy with the full URL in the request line, so the target must begin
    // with the service's address and not just its path.
    EXPECT_EQ(requests[0].target.rfind(service.Url(Say(kNominatimBerlin)), 0), 0u) << requests[0].target;
    EXPECT_NE(requests[0].target.find("/search?q=Berlin"), std::string::npos);
    EXPECT_EQ(requests[0].proxyAuth, "Basic dXNlcjpwYXNz"); // user:pass
    // The proxy was used although the settings never received it, so the values came from the
    // Proxy page's fields.
    EXPECT_TRUE(copy.m_ProxyHost.empty());
}

TEST(CPrefGeoSearch, CancelEndsAStalledTestAsFailed)
{
    LoopbackServer server;
    ASSERT_TRUE(server.IsRunning());
    GeoSearchServiceFactory services;
    // The first service stalls while the second would answer at once, so a failed GeoNames result
    // can come from the cancel and not from its reply.
    services.SetBaseUrl(GeoSearchService::Nominatim, server.Url("/sleep/30"));
    services.SetBaseUrl(GeoSearchService::GeoNames, server.Url(Say(kBerlin)));
    auto layer = std::make_shared<lvtest::ScriptedWindowLayer>();
    layer->cancelAfterMs = 300;
    auto previous = SetWindowLayer(layer);
    Settings copy = DefaultSettings();
    Pages p(copy, &services);
    p.Check(true, true, false);
    // A high timeout leaves the cancel after 300 ms as the way to finish within ten seconds. The
    // user name below keeps the account note out of the expected text.
    Find<QLineEdit>(&p.page, 1155)->setText(QStringLiteral("60"));
    Find<QLineEdit>(&p.page, 1157)->setText(QStringLiteral("u"));
    ScriptedMessageBoxes boxes;
    const auto start = std::chrono::steady_clock::now();
    p.page.OnTest();
    const auto took = std::chrono::steady_clock::now() - start;
    // Puts the shared window layer back before the ASSERTs, then waits for the workers while
    // server and factory still exist.
    SetWindowLayer(previous);
    layer->WaitForWorkers();
    EXPECT_LT(took, std::chrono::seconds(10));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              L"\"nominatim.openstreetmap.org\"\nTest failed\n\n\"geonames.org\"\nTest failed\n\n");
    // One dialog covers the whole run, not one per service.
    ASSERT_EQ(layer->dialogs->captions.size(), 1u);
    // The GeoNames service was never asked.
    for (const auto& request : server.Requests())
        EXPECT_EQ(request.target.find("geoname"), std::string::npos) << request.target;
}

} // namespace
