// An edit for undo list tests that only counts how often it is done.
#pragma once

#include <string>

#include "core/Cmd.h"

namespace lvtest {

class CountCmd : public Cmd {
public:
    CountCmd(const std::wstring& name, int& done) : Cmd(name), m_done(done) {}
    bool Do() override
    {
        ++m_done;
        m_state = kDone;
        return true;
    }
    bool Undo() override
    {
        --m_done;
        m_state = kUndone;
        return true;
    }

private:
    int& m_done;
};

} // namespace lvtest
