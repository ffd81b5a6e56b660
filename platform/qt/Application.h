// Setting up the application: the QApplication, then numbers back to the C locale (Qt
// switches to the user's), then the window layer and the application's own event filters.
#pragma once

#include <memory>

#include <QApplication>

class DialogHelpKey;
class DialogModality;
class KeyStateFeeder;

// The event filters every window of the program relies on: the key-state feed, with the
// judgement of held keys, the modality of the dialogs, and F1 in every dialog. The
// program's setup installs them on its application; a test installs them the same way on
// its own.
class ApplicationFilters {
public:
    ApplicationFilters();
    ~ApplicationFilters();
    ApplicationFilters(const ApplicationFilters&) = delete;
    ApplicationFilters& operator=(const ApplicationFilters&) = delete;

private:
    std::unique_ptr<KeyStateFeeder> m_keys;
    std::unique_ptr<DialogModality> m_modality;
    std::unique_ptr<DialogHelpKey> m_help;
};

class ApplicationSetup {
public:
    // `argc` must outlive the application, as QApplication requires.
    ApplicationSetup(int& argc, char** argv);
    ~ApplicationSetup();
    ApplicationSetup(const ApplicationSetup&) = delete;
    ApplicationSetup& operator=(const ApplicationSetup&) = delete;

    QApplication& GetApplication() { return *m_app; }

private:
    std::unique_ptr<QApplication> m_app;
    std::unique_ptr<ApplicationFilters> m_filters;
};
