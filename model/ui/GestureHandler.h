// The stroke recorder of the map view: collects the cursor positions of a right-button
// stroke and recognises the finished stroke with the user's gesture set.
#pragma once

#include <string>
#include <vector>

#include "model/ui/GestureSet.h"
#include "model/ui/MenuCommandNames.h"
#include "platform/gui/Gdi.h"

class GestureHandler {
public:
    static constexpr int kPointsPerStroke = 16;
    // Moves of at most this many pixels in both directions are jitter.
    static constexpr int kJitter = 3;

    GestureHandler();

    void BeginStroke(CPoint point);
    void AddPoint(CPoint point);
    // A command id or a negative answer of GestureSet::Recognize; -4 without a stroke or
    // for one without length. The stroke ends either way.
    int EndStroke(CPoint point);
    void Cancel();
    bool IsStrokeActive() const { return m_strokeActive; }
    const std::vector<CPoint>& GetPoints() const { return m_points; }
    // The menu path of a command; false when it is not a menu command.
    bool GetCommandName(unsigned cmd, std::wstring& name) const { return m_names.Find(cmd, name); }

    GestureSet& GetGestureSet() { return m_set; }
    const GestureSet& GetGestureSet() const { return m_set; }

private:
    GestureSet m_set;
    MenuCommandNames m_names;
    std::vector<CPoint> m_points;
    bool m_strokeActive = false;
};
