/*
 * Moves values between an item and the plain ItemEditValues the editors work on. ReadItemEdit
 * fills the values, and ApplyItemEdit writes them back field by field, reporting whether any
 * stored field was changed. Routes and tracks share one template pair, to which tracks add the
 * line style; projects use only the name and the comment.
 */
#include "views/dialogs/ItemEditForm.h"

#include "model/items/GarminColorTable.h"
#include "model/items/ProjectData.h"
#include "model/items/Route.h"
#include "model/items/Track.h"
#include "model/items/TrackLineStyle.h"

namespace {

// The table row of exactly that colour; -1 for one the table lacks.
int ColorRow(uint32_t color)
{
    for (int i = 0; i < GarminColorTable::Count(); ++i) {
        if (GarminColorTable::Get(i).color == color)
            return i;
    }
    return -1;
}

// The comparison comes first so that an equal value is neither written nor reported as a change.
template <class T> bool Store(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

// A comment counts as changed only when its edited text differs from what the field was
// given: a stored "\r" that the field never showed changes nothing by itself.
bool ApplyComment(const std::wstring& edited, std::wstring& comment)
{
    if (edited == CommentToEdit(comment))
        return false;
    comment = CommentFromEdit(edited);
    return true;
}

// A colour missing from the table reads as row -1 and is refused here, so the item keeps its own
// colour until a row is picked.
bool ApplyColor(const ItemEditValues& values, uint32_t& color)
{
    if (values.colorIndex < 0 || values.colorIndex >= GarminColorTable::Count())
        return false;
    return Store(color, GarminColorTable::Get(values.colorIndex).color);
}

// Routes and tracks share name, comment, visible flag and colour.
template <class Item> ItemEditValues ReadListedItem(const Item& item)
{
    ItemEditValues values;
    values.name = item.m_name;
    values.comment = CommentToEdit(item.m_comment);
    values.visible = item.m_visible;
    values.colorIndex = ColorRow(item.m_color);
    return values;
}

template <class Item> bool ApplyListedItem(const ItemEditValues& values, Item& item)
{
    bool changed = Store(item.m_name, values.name);
    // The non-short-circuit |= matters: with || an earlier change would skip the remaining stores
    // and lose those edits.
    changed |= ApplyComment(values.comment, item.m_comment);
    changed |= Store(item.m_visible, values.visible);
    changed |= ApplyColor(values, item.m_color);
    return changed;
}

} // namespace

std::wstring CommentToEdit(const std::wstring& comment)
{
    std::wstring out;
    out.reserve(comment.size());
    for (const wchar_t c : comment) {
        // Dropping each "\r" first keeps existing "\r\n" ends from doubling: both "a\nb" and
        // "a\r\nb" give "a\r\nb". A lone "\r" disappears.
        if (c == L'\r')
            continue;
        if (c == L'\n')
            out += L'\r';
        out += c;
    }
    return out;
}

std::wstring CommentFromEdit(const std::wstring& text)
{
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Only a "\r" directly before "\n" is dropped; one elsewhere or at the end of the text
        // stays. Thus "a\r\nb" becomes "a\nb", but "a\rb" is unchanged.
        if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n')
            continue;
        out += text[i];
    }
    return out;
}

ItemEditValues ReadItemEdit(const ProjectData& project)
{
    ItemEditValues values;
    values.name = project.m_name;
    values.comment = CommentToEdit(project.m_description);
    return values;
}

ItemEditValues ReadItemEdit(const Route& route)
{
    return ReadListedItem(route);
}

ItemEditValues ReadItemEdit(const Track& track)
{
    ItemEditValues values = ReadListedItem(track);
    // A line type without a name cannot be shown, so it reads as none selected.
    values.lineStyle = GetTrackLineStyleName(track.m_lineType) ? track.m_lineType : -1;
    return values;
}

bool ApplyItemEdit(const ItemEditValues& values, ProjectData& project)
{
    bool changed = Store(project.m_name, values.name);
    changed |= ApplyComment(values.comment, project.m_description);
    return changed;
}

bool ApplyItemEdit(const ItemEditValues& values, Route& route)
{
    return ApplyListedItem(values, route);
}

bool ApplyItemEdit(const ItemEditValues& values, Track& track)
{
    bool changed = ApplyListedItem(values, track);
    // A style without a name is not stored, so the track keeps its line type. This mirrors the
    // check in ReadItemEdit.
    if (GetTrackLineStyleName(values.lineStyle))
        changed |= Store(track.m_lineType, static_cast<int32_t>(values.lineStyle));
    return changed;
}
