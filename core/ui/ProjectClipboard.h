// Project items on the clipboard as GPX text: a copy builds a small project of copies of
// the chosen elements and places its GPX text under the registered format that names what
// it holds, and as plain text; a paste reads a format back and inserts what it holds into
// the document as one command. Also plain text and images for other callers.
//
// Works over the window layer's clipboard (the system's, or a stand-in in memory) or one
// given; without a clipboard every call returns false.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "core/services/IProjectClipboard.h"
#include "model/items/ItemSelection.h"
#include "model/items/ProjectData.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/WindowTypes.h"

class CAppDoc;
class IWindowLayer;

class ProjectClipboard final : public IProjectClipboard {
public:
    using FormatSet = std::set<unsigned>;

    // The numbers of the five registered formats: several kinds, points, whole routes,
    // whole tracks, and one track of the copied segments.
    static unsigned FormatProject() { return Registered(0); }
    static unsigned FormatWaypoints() { return Registered(1); }
    static unsigned FormatRoutes() { return Registered(2); }
    static unsigned FormatTracks() { return Registered(3); }
    static unsigned FormatTrackSegments() { return Registered(4); }
    // Registers all five; the program calls it once at start-up.
    static void RegisterFormats();

    // Over the clipboard of the window layer installed now.
    ProjectClipboard();
    // Over `clipboard`, which must outlive this object.
    explicit ProjectClipboard(IClipboard* clipboard, HWND owner = nullptr);
    ~ProjectClipboard() override;
    ProjectClipboard(const ProjectClipboard&) = delete;
    ProjectClipboard& operator=(const ProjectClipboard&) = delete;

    // Adds copies of the selection's elements to `target` and the format naming them to
    // `formats`. False, nothing added, for the kinds none and point and for an index
    // beyond the container's count.
    static bool Collect(ProjectData& target, FormatSet& formats, const ItemSelection& selection);
    // Places the project's GPX text under every format of the set, in ascending order, on
    // the clipboard opened by the caller. False for an empty set or when no format could
    // be placed.
    bool WriteGpx(const ProjectData& project, const FormatSet& formats);

    // Replaces the clipboard's content by the selection's items.
    bool Copy(const ItemSelection& selection) override;
    // The same for several selections at once: the format of their kind, or "GPX Project"
    // when they are of several kinds.
    bool CopySelections(const ItemSelectionList& selections) override;
    // Parses the format's GPX text into `target`; false when it is missing or does not
    // parse (the target is then unchanged).
    bool ReadFormat(ProjectData& target, unsigned format);
    // The first of "GPX Project", "GPX Waypoints", "GPX Routes", "GPX Tracks" that parses.
    bool ReadProject(ProjectData& target);
    // Inserts what the clipboard holds for the target's kind at `position` (negative: at
    // the end) as one command named "Paste". False, nothing run, when the needed format is
    // missing or does not parse, or for a point or none; else the command's result.
    bool Paste(CAppDoc& doc, const MetaItem& target, int position) override;

    // Empty the clipboard and place the text as Unicode text (the image); false for an
    // empty text (image), which leaves the clipboard alone.
    bool SetText(std::wstring_view text);
    bool SetBitmap(const ClipboardImage& image);

private:
    // "GPX Project", "GPX Waypoints", "GPX Routes", "GPX Tracks", "GPX Track Segments".
    static unsigned Registered(int index);
    bool Open();

    std::shared_ptr<IWindowLayer> m_layer; // keeps the layer's clipboard alive
    IClipboard* m_clipboard = nullptr;
    HWND m_owner = nullptr;
};
