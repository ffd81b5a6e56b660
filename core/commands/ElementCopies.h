// Copies of chosen elements of a container, kept in a detached container of its kind
// (element k of the holder stands for the k-th smallest index), and their exchange with
// the elements in place: a point exchanges all its fields, a route its points, visible
// flag, name, comment and colour, a segment its points, visible flag and name, a track its
// segments, name, comment, colour, visible flag and line type.
//
// The element objects stay where they are and their children (a route's points, a track's
// segments) change hands without being copied, so exchanging twice gives back the very
// objects the container held: commands further back in the history that name one of them
// (a segment of a track that a later command replaced) still find it after the undo.
#pragma once

#include "core/commands/ViewCmd.h"
#include "model/items/IndexSet.h"
#include "model/items/MetaItem.h"
#include "model/items/MetaItemCopy.h"

// Makes `holder` an empty container of the container's kind holding copies of the elements
// at the indices. False (holder empty of kind none) unless the container is of kind 2 to 7
// with an object and every index names one of its elements.
bool CopyElements(MetaItemCopy& holder, const MetaItem& container, const IndexSet& indices);

// Exchanges the values of element k of the holder with those of the container's element
// at the k-th index. False, nothing changed, unless both are of the same kind 2 to 7, the
// holder counts as many elements as the set and every index names an element of the
// container.
bool ExchangeElements(const MetaItem& container, const IndexSet& indices, const MetaItem& holder);

// The base of the commands that set elements in place: Do and Undo exchange the chosen
// elements of the container with the held values and announce code 32 (nothing for an
// empty set). Run twice in a row, either keeps its state and changes nothing.
class SetElementsCmd : public ViewCmd {
public:
    bool Do() override;
    bool Undo() override;

protected:
    SetElementsCmd(const std::wstring& name, IDocView* view, const MetaItem& container,
                   const IndexSet& indices)
        : ViewCmd(name, view), m_container(container), m_indices(indices)
    {
    }

    MetaItem m_container;
    IndexSet m_indices;
    // The chosen elements in index order, as they are to become while the command is not
    // done, as they were while it is done; kind none (Do fails) when the constructor found
    // no values to set.
    MetaItemCopy m_values;

private:
    bool Exchange();
};
