// The document's item editors: the properties of the project, a route, a track or a point
// edited on a copy, and a new element of a container's kind made in its editor; each
// change reaches the project as one command of the document.
#pragma once

class CAppDoc;
class MetaItem;
struct DocumentServices;

class DocItemEditor {
public:
    // Both must outlive the editor: the document owns it.
    DocItemEditor(CAppDoc& doc, const DocumentServices& services);

    // False when cancelled, unchanged, or for a list or segment, which have no properties.
    bool EditProperties(const MetaItem& item);
    // A new element of the container's kind at `position` (-1: the end), edited first.
    bool InsertItem(const MetaItem& container, int position);

private:
    CAppDoc& m_doc;
    const DocumentServices& m_services;
};
