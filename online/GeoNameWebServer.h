// A place-search web service: one GET after the service's base address, an XML reply read
// with the model's reader. Places whose name is empty or whose coordinates do not read, are
// not finite or lie off the world are left out.
#pragma once

#include <string>
#include <vector>

#include "online/GeoNameServer.h"
#include "online/GeoServerBase.h"

class GeoNameWebServer : public GeoNameServer, public GeoServerBase {
public:
    const std::string& GetBaseUrl() const { return m_baseUrl; }

protected:
    // `baseUrl` without the request's path; a trailing '/' is dropped.
    explicit GeoNameWebServer(std::string baseUrl);

    struct Request {
        std::string pathAndQuery;         // after the base address
        int timeoutSecs = 0;              // 0: none
        std::vector<std::string> headers; // "Name: value", beside libcurl's own
        std::string userAgent;            // empty: the common one
    };
    // One GET; true with the reply's bytes in `reply` on success.
    bool Fetch(const Request& request, HttpReply& reply);

private:
    std::string m_baseUrl;
};
