// A fresh settings store for each test: an ini file in a temporary folder made the active
// store, and a temporary configuration folder for the key that seals secrets.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "model/settings/IniFile.h"
#include "model/settings/ProfileStore.h"
#include "support/TestSupport.h"

namespace lvtest {

class ProfileFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        m_oldConfig = old ? std::optional<std::string>(old) : std::nullopt;
        ::setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
        m_ini = std::make_shared<IniFile>(IniPath());
        m_previous = SetActiveProfileStore(m_ini);
    }
    void TearDown() override
    {
        SetActiveProfileStore(m_previous);
        m_ini.reset();
        if (m_oldConfig)
            ::setenv("XDG_CONFIG_HOME", m_oldConfig->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }
    std::filesystem::path IniPath() const { return m_dir / "test.ini"; }
    // Flushes, then opens the file again as a new store, as the next run would.
    void Reopen()
    {
        m_ini->Flush();
        m_ini = std::make_shared<IniFile>(IniPath());
        SetActiveProfileStore(m_ini);
    }
    // The file's text without its byte-order mark.
    std::wstring FileText() const;

    TempDir m_dir;
    std::shared_ptr<IniFile> m_ini;
    std::shared_ptr<ProfileStore> m_previous;
    std::optional<std::string> m_oldConfig;
};

} // namespace lvtest
