/*
 * Runs a Python HTTP or HTTPS server as a child process for the tests and reads back what it
 * logged. The constructors gather arguments and hand them to Start, which spawns the child and
 * blocks until its first output line gives the port, so Url works as soon as construction ends.
 * Requests parses the log files in the object's own temporary folder anew at each call, which lets
 * a test compare counts before and after a step. The destructor ends the child before that folder
 * is destroyed.
 */
#include "online/LoopbackServerTestUtil.h"

#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

#include "support/TestSupport.h"

extern char** environ;

namespace onlinetest {

LoopbackServer::LoopbackServer()
{
    Start({});
}

LoopbackServer::LoopbackServer(const std::string& certFile, const std::string& keyFile) : m_scheme("https")
{
    Start({"--tls", certFile, keyFile});
}

LoopbackServer::~LoopbackServer()
{
    // Without a child m_pid is -1, and kill(-1) would signal every process the user may signal.
    // The wait reaps the child before the member m_dir is destroyed.
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
}

LoopbackServer::LoopbackServer(const std::filesystem::path& root, const std::string& certFile,
                               const std::string& keyFile)
{
    std::vector<std::string> extra = {"--root", root.string()};
    if (!certFile.empty()) {
        // The scheme has to change together with --tls, because Url builds its addresses from it.
        m_scheme = "https";
        extra.insert(extra.end(), {"--tls", certFile, keyFile});
    }
    Start(extra);
}

void LoopbackServer::Start(const std::vector<std::string>& extra)
{
    // Debian's interpreter (scripts/setup installs it) before any other on PATH: a version
    // manager's shim there can take seconds to start.
    const char* python = ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
    std::vector<std::string> args = {
        python, (lvtest::SourceDir() / "tests/online/loopback_server.py").string(), (m_dir / "log").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    // The pointers refer to the strings inside `args`, so nothing may be added to `args` from here
    // on.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    int fds[2];
    if (::pipe(fds) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const int spawned = posix_spawnp(&m_pid, python, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        // After a failed spawn the pid may hold anything; -1 keeps the destructor from signalling
        // it. The port stays 0, so IsRunning is false.
        m_pid = -1;
        ::close(fds[0]);
        return;
    }
    // The first line is the port; the pipe stays open until the server ends.
    std::string line;
    char c = 0;
    // Ends at the line break or at end of file. End of file can come because the parent has closed
    // its own write end; a child that dies without a word leaves an empty line, hence port 0.
    while (::read(fds[0], &c, 1) == 1 && c != '\n')
        line += c;
    ::close(fds[0]);
    m_port = std::atoi(line.c_str());
}

std::string LoopbackServer::Url(const std::string& path) const
{
    return m_scheme + "://127.0.0.1:" + std::to_string(m_port) + path;
}

std::vector<LoggedRequest> LoopbackServer::Requests() const
{
    std::vector<LoggedRequest> requests;
    std::istringstream log(lvtest::ReadFileBytes(m_dir / "log"));
    std::string line;
    while (std::getline(log, line)) {
        std::istringstream fields(line);
        LoggedRequest request;
        std::string method;
        // The number stops at the tab, which ignore(1) drops; otherwise the method would read as
        // empty. "12\tGET\t/a\t-" gives ms 12, target "/a", proxyAuth "-".
        fields >> request.ms;
        fields.ignore(1);
        std::getline(fields, method, '\t');
        std::getline(fields, request.target, '\t');
        std::getline(fields, request.proxyAuth);
        requests.push_back(request);
    }
    std::istringstream headers(lvtest::ReadFileBytes(m_dir / "log.headers"));
    // Line i of the header log belongs to request i. Requests beyond its last line keep an empty
    // header list.
    for (size_t i = 0; i < requests.size() && std::getline(headers, line); ++i) {
        std::istringstream fields(line);
        std::string header;
        while (std::getline(fields, header, '\x1e'))
            requests[i].headers.push_back(header);
    }
    return requests;
}

std::string Say(const std::string& body)
{
    // Escaping every byte lets '/', spaces and zero bytes pass through a path: "A/" becomes
    // "/say/%41%2F". The loop takes unsigned char so that the shift gives an index of 0 to 15 for
    // bytes from 0x80 up too.
    static const char kHex[] = "0123456789ABCDEF";
    std::string path = "/say/";
    for (unsigned char c : body) {
        path += '%';
        path += kHex[c >> 4];
        path += kHex[c & 15];
    }
    return path;
}

bool MakeLoopbackCertificate(const std::filesystem::path& dir, std::string& certFile, std::string& keyFile)
{
    certFile = (dir / "cert.pem").string();
    keyFile = (dir / "key.pem").string();
    const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1"
                                " -addext subjectAltName=IP:127.0.0.1 -keyout '" +
                                keyFile + "' -out '" + certFile + "' >/dev/null 2>&1";
    return lvtest::RunCommand(command) == 0;
}

} // namespace onlinetest
