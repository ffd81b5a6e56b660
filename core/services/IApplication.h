// What the document asks of the application object: opening a file as the project (the
// document's own open step, then its first-item selection) and the recent-file list. The
// application in app/ implements it; without one the document opens files itself and
// keeps no recent list.
#pragma once

#include <string>

class IApplication {
public:
    virtual ~IApplication() = default;

    // Opens `path` as the project; false when it was refused or failed (the box was shown).
    virtual bool OpenDocumentFile(const std::wstring& path) = 0;
    // Puts the full path at the top of the recent-file list.
    virtual void AddToRecentFileList(const std::wstring& path) = 0;
};
