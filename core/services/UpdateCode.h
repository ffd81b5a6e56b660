// The update codes the document broadcasts to its views and panes. Codes 1 to 24 (but 18)
// are the settings groups and carry the values of SettingsGroup.
#pragma once

enum UpdateCode : int {
    kUpdateProjectReplaced = 0,   // the whole project was replaced: rebuild everything
    kUpdateSettingsFirst = 1,     // 1..24 except 18: a settings group changed
    kUpdateElevationSources = 18, // the list of elevation sources was rebuilt
    kUpdateSettingsLast = 24,
    kUpdateMapReload = 25,
    kUpdateConcatTrackSegments = 26,
    kUpdateSelectItem = 27,        // hint: the item
    kUpdateProjectProperties = 28, // hint: the project item
    kUpdateRemoved = 29,           // hint: container and the removed indexes (after)
    kUpdateRemoving = 30,          // hint: container and the indexes about to go (before)
    kUpdateInserted = 31,          // hint: container and the new elements' indexes
    kUpdateChanged = 32,           // hint: container and the indexes changed in place
    kUpdateReordered = 33,         // hint: the item whose elements changed order
    kUpdateTracker = 34,           // hint: item and point index, or empty to hide
    kUpdateVisibleState = 35,      // hint: container and the indexes
    kUpdateUnused36 = 36,
    kUpdateFocusPoint = 37,     // hint: item and point index
    kUpdateShowPosition = 38,   // question: position in x, y; answer in flag
    kUpdateMapUpdateBegin = 39, // question: value in, flag out
    kUpdateMapUpdateEnd = 40,   // value and flag in, flag out
    kUpdateAskPosition = 41,    // question: x, y and flag out
    kUpdateAskRoutableMap = 42, // question: the map source in value, flag out
    kUpdateMapOperationBegin = 43,
    kUpdateMapOperationEnd = 44,
    kUpdateMayClose = 45, // question: flag preset true; a receiver refuses with false
    kUpdateCodeCount
};
