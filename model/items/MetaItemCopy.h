// An item path that owns its object: a detached deep copy of a project, list, route,
// track, segment or point (the undo data of commands, the clipboard, device transfers).
// A copied segment keeps pointing at the track it came from, which it does not own.
#pragma once

#include "model/items/MetaItem.h"

class MetaItemCopy {
public:
    MetaItemCopy() = default;
    explicit MetaItemCopy(const MetaItem& item) { CopyFrom(item); }
    MetaItemCopy(const MetaItemCopy& other) { CopyFrom(other.m_item); }
    MetaItemCopy(MetaItemCopy&& other) noexcept;
    MetaItemCopy& operator=(const MetaItem& item);
    MetaItemCopy& operator=(const MetaItemCopy& other);
    MetaItemCopy& operator=(MetaItemCopy&& other) noexcept;
    virtual ~MetaItemCopy();

    const MetaItem& GetItem() const { return m_item; }

    // Replaces the owned object by a deep copy of the item's object (a null object gives a
    // null copy). The copy is made before the old object goes, so copying from the item
    // this holds is safe.
    void CopyFrom(const MetaItem& item);
    // Frees the owned object and takes over the item's object itself.
    void Adopt(const MetaItem& item);
    // Hands kind, object and parent to the caller, who owns the object from then on.
    void Release(MetaItem& item);
    // Frees the owned object and owns a new empty object of the item's kind (a segment
    // without parent, a default point); nothing for kind none.
    void CreateEmpty(const MetaItem& item);
    // Deletes the owned object and becomes kind none.
    void FreeOwned();

private:
    MetaItem m_item;
};
