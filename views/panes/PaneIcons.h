// The small images of the panes' toggle buttons, drawn here: 281 gradient, 282 smooth,
// 283 ground model, 284 ascent.
#pragma once

#include <QIcon>

QIcon PaneIcon(int id);
