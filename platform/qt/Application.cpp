/*
 * Brings up what the program's windows need and takes it down in reverse order.
 */
#include "platform/qt/Application.h"

#include <clocale>

#include "platform/gui/WindowLayer.h"
#include "platform/qt/DialogHelpKey.h"
#include "platform/qt/DialogModality.h"
#include "platform/qt/HeldKeys.h"
#include "platform/qt/MainWindowKeys.h"
#include "platform/qt/QtWindowLayer.h"

ApplicationFilters::ApplicationFilters()
    : m_keys(std::make_unique<KeyStateFeeder>()), m_modality(std::make_unique<DialogModality>()),
      m_help(std::make_unique<DialogHelpKey>())
{
    HeldKeys::Instance().Reset();
}

// Defaulted here because the unique_ptr members need the complete filter types, which the header
// only declares.
ApplicationFilters::~ApplicationFilters() = default;

ApplicationSetup::ApplicationSetup(int& argc, char** argv) : m_app(std::make_unique<QApplication>(argc, argv))
{
    std::setlocale(LC_NUMERIC, "C");
    InstallQtWindowLayer();
    m_filters = std::make_unique<ApplicationFilters>();
}

ApplicationSetup::~ApplicationSetup()
{
    // The filters go while the QApplication still exists; m_app, a member, is destroyed only after
    // this body.
    m_filters.reset();
    SetWindowLayer(nullptr);
}
