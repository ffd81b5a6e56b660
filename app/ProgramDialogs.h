// The dialogs of the document's tools as the program has them, over the main window.
#pragma once

#include "core/services/DocDialogs.h"

class QWidget;

DocDialogs ProgramDocDialogs(QWidget* mainWindow);
