// libcurl's global set-up for the life of the program: made once at start, before any
// other thread runs, and released at the end.
#pragma once

#include <curl/curl.h>

class CurlGlobal {
public:
    CurlGlobal() : m_ready(curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK) {}
    ~CurlGlobal()
    {
        if (m_ready)
            curl_global_cleanup();
    }
    CurlGlobal(const CurlGlobal&) = delete;
    CurlGlobal& operator=(const CurlGlobal&) = delete;

private:
    bool m_ready;
};
