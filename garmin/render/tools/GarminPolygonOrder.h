// The TYP polygon-order editor apart from its window: the draw order of the standard
// polygon types of a compiled TYP file as a list of levels, moves that change it, and
// writing the levels as the DrawOrder keys of the polygon sections of a MapTk project file
// (the text a TYP file is built from).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class GarminTyp;
class GarminTypFile;

// One standard polygon type of the draw order. The first level of a file is 0; a polygon
// of a later level is drawn over those of earlier ones.
struct GarminPolygonOrderItem {
    int level = 0;
    uint8_t type = 0;
    std::wstring name; // of the type's style in the file's style set; empty without one
    friend bool operator==(const GarminPolygonOrderItem&, const GarminPolygonOrderItem&) = default;
};

// The field a failed step hands the focus to.
enum class PolygonOrderField { None, TypPath, ProjectPath };

// What an action has to tell: a warning box titled "Error" when the text is not empty.
struct PolygonOrderMessage {
    std::wstring text;
    PolygonOrderField focus = PolygonOrderField::None;
    bool failed = false; // the action did nothing (else the text only reports)
};

class GarminPolygonOrder {
public:
    static constexpr const wchar_t* kMessageTitle = L"Error";

    // Replaces the items by the draw order of the TYP file; on failure they stay.
    PolygonOrderMessage ReadTyp(const std::wstring& path);
    // Sets the DrawOrder key of each item's polygon section in the project file, which is
    // replaced only by a complete new copy. Types without a section are listed in the
    // message; the others are written all the same.
    PolygonOrderMessage UpdateProject(const std::wstring& path) const;

    // Moves the item at `selection` one step towards the start or the end of the draw
    // order, keeping the levels non-decreasing in steps of at most 1; returns the index
    // the item has now (the selection unchanged when nothing moved).
    int MoveUp(int selection);
    int MoveDown(int selection);

    const std::vector<GarminPolygonOrderItem>& GetItems() const { return m_items; }
    void SetItems(std::vector<GarminPolygonOrderItem> items) { m_items = std::move(items); }

    // The draw order of a file: a level per separator record (type 0, mask 0), an item per
    // standard type; records of extended types (a subtype mask) are skipped. Names come
    // from `styles`, loaded from the same file.
    static std::vector<GarminPolygonOrderItem> ReadDrawOrder(const GarminTypFile& file,
                                                             const GarminTyp& styles);

    // After the rows of a list were rebuilt, scrolled back and `selection` selected: the
    // row to bring into view so that a neighbour of the selection shows, or -1 for none.
    // `oldRowCount` is the number of rows before, `topRow` the first visible row and
    // `lastFullyVisibleRow` the last row wholly in view.
    static int RowToKeepVisible(int oldRowCount, int rowCount, int selection, int topRow,
                                int lastFullyVisibleRow);

private:
    std::vector<GarminPolygonOrderItem> m_items;
};

// In a narrow text of sections ("[Polygon]" … "[END]"), sets `valueKey` to `value` in the
// first section named `section` whose body holds the line `key`=`keyValue` (any section
// of that name when no key is given): the rest of an existing `valueKey` line after "="
// is replaced, else a line "valueKey=value" follows the section's header, with the text's
// own line break (CR LF when it holds a carriage return). Names and values match without
// regard to ASCII case, keys only at a line start, with blanks around "=". False, the text
// unchanged, when a name or the value is empty or no such section exists.
bool SetSectionKeyValue(std::string& text, std::string_view section, std::string_view endSection,
                        std::string_view key, std::string_view keyValue, std::string_view valueKey,
                        std::string_view value);
