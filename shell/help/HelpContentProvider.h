// The Markdown of help topics: pages registered at run time (the menu functions, the key of
// the current Garmin map), else the program's built-in pages. Topic names match in any case.
// Called from the help window and from the program at once, hence the lock.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>

class HelpContentProvider {
public:
    explicit HelpContentProvider(std::wstring defaultTopic) : m_defaultTopic(std::move(defaultTopic)) {}
    virtual ~HelpContentProvider() = default;

    virtual bool GetDefaultTopic(std::wstring& topic) const;
    // UTF-8 bytes without a byte-order mark; false when the topic has no page.
    virtual bool GetContent(std::string& bytes, const std::wstring& topic) const;
    // Replaces an earlier page of the topic; false without a name.
    bool SetContent(const std::wstring& topic, const std::wstring& markdown);
    // A page made when it is asked for, so that it always shows the state of now (the menu
    // functions with the shortcuts in use). Called on the thread that asks.
    void SetGenerator(const std::wstring& topic, std::function<std::wstring()> generator);

private:
    mutable std::mutex m_mutex;
    std::wstring m_defaultTopic;
    std::map<std::wstring, std::string> m_pages; // by the lower-cased topic
    std::map<std::wstring, std::function<std::wstring()>> m_generators;
};
