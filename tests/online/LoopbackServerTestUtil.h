// The loopback server of the online tests (loopback_server.py): started on a free port of
// 127.0.0.1, stopped when the object goes; its log shows every request with its time.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

#include "support/TestSupport.h"

namespace onlinetest {

struct LoggedRequest {
    long ms = 0;                      // since the server started
    std::string target;               // as received: a path, or an absolute URL through a proxy
    std::string proxyAuth;            // the Proxy-Authorization header, "-" when none
    std::vector<std::string> headers; // every header, "Name: value"
};

class LoopbackServer {
public:
    // Plain HTTP, or HTTPS with the certificate and key given.
    LoopbackServer();
    LoopbackServer(const std::string& certFile, const std::string& keyFile);
    // Either of them serving the files of `root` under /files/MODE/ (loopback_server.py).
    // Empty `certFile` and `keyFile`: plain HTTP.
    LoopbackServer(const std::filesystem::path& root, const std::string& certFile,
                   const std::string& keyFile);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool IsRunning() const { return m_port != 0; }
    int Port() const { return m_port; }
    // "http://127.0.0.1:PORT" (or https) followed by `path`.
    std::string Url(const std::string& path = {}) const;
    std::vector<LoggedRequest> Requests() const;

private:
    void Start(const std::vector<std::string>& extra);

    lvtest::TempDir m_dir;
    std::string m_scheme = "http";
    pid_t m_pid = -1;
    int m_port = 0;
};

// A reply body as the loopback server's /say/ path carries it.
std::string Say(const std::string& body);

// A self-signed certificate for 127.0.0.1 (openssl req -x509), made in `dir`; false when
// openssl failed.
bool MakeLoopbackCertificate(const std::filesystem::path& dir, std::string& certFile, std::string& keyFile);

} // namespace onlinetest
