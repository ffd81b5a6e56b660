/*
 * A blank pane filled with the palette's Base colour, which ignores document updates because it
 * has no content to refresh.
 */
#include "shell/MapViewPlaceholder.h"

#include <QPalette>

MapViewPlaceholder::MapViewPlaceholder(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Base));
    setPalette(palette);
    setMinimumSize(320, 240);
}

void MapViewPlaceholder::OnUpdate(const void*, int, CUpdateHint*) {}
