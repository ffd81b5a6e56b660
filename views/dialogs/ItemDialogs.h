// The milestone, renaming, time planner and item edit dialogs as the document's tools
// open them: installs their makers, over `owner`, into the program's dialogs.
#pragma once

#include "core/services/DocDialogs.h"

class QWidget;

void AddItemDialogs(DocDialogs& dialogs, QWidget* owner);
