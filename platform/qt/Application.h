// Setting up the application: the QApplication, then numbers back to the C locale (Qt
// switches to the user's), then the window layer, the key-state feed and the modality of
// the dialogs.
#pragma once

#include <memory>

#include <QApplication>

class DialogModality;
class KeyStateFeeder;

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
    std::unique_ptr<KeyStateFeeder> m_keys;
    std::unique_ptr<DialogModality> m_modality;
};
