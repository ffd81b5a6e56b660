// "Updates..." for the document: the remote version and history, the question, the
// download under the progress dialog, the install, and the result. The updater refuses
// anything not fetched over HTTPS with a valid publisher signature; its reason is shown.
#pragma once

class CAppDoc;
struct DocumentServices;

class DocUpdateCheck {
public:
    // Both must outlive the check: the document owns it.
    DocUpdateCheck(const CAppDoc& doc, const DocumentServices& services);

    void Run();

private:
    const CAppDoc& m_doc;
    const DocumentServices& m_services;
};
