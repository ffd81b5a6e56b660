// A PROJ definition ("+proj=eqc +ellps=WGS84 ...") as the argument vector of PROJ's
// initialiser: the wide text converted to the ANSI code page and split at white space,
// one 8-bit string per token, empty tokens left out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class ProjArgv {
public:
    explicit ProjArgv(std::wstring_view definition);
    ProjArgv(const ProjArgv&) = delete;
    ProjArgv& operator=(const ProjArgv&) = delete;

    int GetCount() const { return static_cast<int>(m_tokens.size()); }
    // GetCount() strings and a null after them; valid while the object lives.
    char** GetArgv() { return m_argv.data(); }
    const std::vector<std::string>& GetTokens() const { return m_tokens; }

private:
    std::vector<std::string> m_tokens;
    std::vector<char*> m_argv;
};
