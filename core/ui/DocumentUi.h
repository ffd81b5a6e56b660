// The document's services that core/ui implements: the project clipboard over the window
// layer's clipboard, the device transfers under the threaded progress dialog, and the undo
// and redo list of the main toolbar.
#pragma once

#include "core/DocumentServices.h"

// Installs them into `services`, leaving the other services as they are.
void AddDocumentUi(DocumentServices& services);
