// The Preferences command's dialog until the full sheet with its tree of pages exists:
// the pages built so far, one tab each, over the document's copy of the settings.
#pragma once

#include <memory>

#include "core/services/IPreferencesSheet.h"

class QWidget;

namespace shell {

class PreferencesStandIn : public IPreferencesSheet {
public:
    explicit PreferencesStandIn(QWidget* parent) : m_parent(parent) {}
    // The active page index is left as it is.
    bool DoModal(Settings& copy, int& page) override;

private:
    QWidget* m_parent;
};

std::unique_ptr<IPreferencesSheet> MakePreferencesStandIn(QWidget* parent);

} // namespace shell
