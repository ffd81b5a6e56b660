// The map view's place in the main frame until the map view itself is built in: an empty
// pane that is a view of the document, so that the document sees a shown view (the frame
// title follows the modified flag only while one is shown).
#pragma once

#include <QWidget>

#include "core/services/IAppView.h"

class MapViewPlaceholder : public QWidget, public IAppView {
public:
    explicit MapViewPlaceholder(QWidget* parent = nullptr);

    void OnUpdate(const void* sender, int code, CUpdateHint* hint) override;
    bool IsWindowVisible() const override { return isVisible(); }
};
