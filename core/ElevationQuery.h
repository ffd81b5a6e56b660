// The lookup of elevations through an ordered list of elevation sources, as the document's
// IElevationProvider runs it. A source is anything shaped like GeoElevServer, reached
// through a pointer or smart pointer held in a container: IsLocal(), GetName() and
// GetElevation(double& out, latitude, longitude) -> bool.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "core/services/IPumpProgress.h"
#include "model/items/IndexSet.h"
#include "model/items/NoValue.h"
#include "model/items/Wpts.h"

class ElevationQuery {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using ProgressFactory = std::function<std::unique_ptr<IPumpProgress>()>;

    // The shortest time between two refreshes of the progress text.
    static constexpr std::chrono::milliseconds kTextInterval{50};

    // `makeProgress` gives the dialog (hidden for a second) when the lookup needs one;
    // `caption` is its title.
    ElevationQuery(ProgressFactory makeProgress, std::wstring caption)
        : m_makeProgress(std::move(makeProgress)), m_caption(std::move(caption)),
          m_clock([] { return std::chrono::steady_clock::now(); })
    {
    }

    void SetClock(Clock clock) { m_clock = std::move(clock); }

    template <class Sources> static bool HasSource(const Sources& sources, bool localOnly)
    {
        for (const auto& source : sources) {
            if (!localOnly || source->IsLocal())
                return true;
        }
        return false;
    }

    template <class Sources>
    static bool QueryElevation(const Sources& sources, double* out, double latitude, double longitude,
                               bool localOnly)
    {
        for (const auto& source : sources) {
            if ((!localOnly || source->IsLocal()) && source->GetElevation(*out, latitude, longitude))
                return true;
        }
        return false;
    }

    // Clears the chosen points' elevations, then asks each source in turn for the points
    // still open. Without `localOnly` a progress dialog shows the source, the counts and
    // Cancel; afterwards GetMessage holds the text to tell the user when points stayed open
    // (empty otherwise). False only when the user cancelled.
    template <class Sources>
    bool Run(const Sources& sources, Wpts& points, const IndexSet& indices, bool localOnly)
    {
        m_message.clear();
        SmartArray<Waypoint>& list = points.m_points;
        if (!list.CheckIndices(indices))
            return true;
        for (int32_t i : indices)
            list.GetAt(static_cast<size_t>(i))->m_ele = kNoValue;
        if (localOnly) {
            for (const auto& source : sources) {
                if (!source->IsLocal())
                    continue;
                for (int32_t i : indices) {
                    Waypoint& p = *list.GetAt(static_cast<size_t>(i));
                    if (!HasValue(p.m_ele))
                        source->GetElevation(p.m_ele, p.m_lat, p.m_lon);
                }
            }
            return true;
        }
        size_t sourceCount = 0;
        for (auto it = sources.begin(); it != sources.end(); ++it)
            ++sourceCount;
        if (sourceCount == 0)
            return true;
        Begin(indices.GetCount());
        bool cancelled = false;
        unsigned pass = 0;
        for (auto source = sources.begin(); source != sources.end() && !cancelled; ++source, ++pass) {
            const std::wstring name((*source)->GetName());
            // A web source waits for its answer in the request: the dialog's Cancel must
            // reach it there, not only between points.
            if constexpr (requires { (*source)->SetCancelHook(std::function<bool()>()); })
                (*source)->SetCancelHook([this] { return Pumped(); });
            for (int32_t i : indices) {
                Waypoint& p = *list.GetAt(static_cast<size_t>(i));
                if (HasValue(p.m_ele))
                    continue;
                if (Step(name)) {
                    cancelled = true;
                    break;
                }
                (*source)->GetElevation(p.m_ele, p.m_lat, p.m_lon);
                if (m_cancelled) {
                    cancelled = true;
                    break;
                }
                Count(HasValue(p.m_ele), pass);
            }
            if constexpr (requires { (*source)->SetCancelHook(std::function<bool()>()); })
                (*source)->SetCancelHook({});
        }
        return End(cancelled, sourceCount);
    }

    const std::wstring& GetMessage() const { return m_message; }
    size_t GetDone() const { return m_done; }
    unsigned GetInvalid() const { return m_invalid; }

private:
    void Begin(size_t total);
    // Refreshes the text when due and pumps; true when the user cancelled.
    bool Step(const std::wstring& sourceName);
    // Pumps the dialog; true, and from then on, once the user cancelled.
    bool Pumped();
    void Count(bool answered, unsigned pass);
    bool End(bool cancelled, size_t sourceCount);

    ProgressFactory m_makeProgress;
    std::wstring m_caption;
    Clock m_clock;
    std::unique_ptr<IPumpProgress> m_progress;
    std::chrono::steady_clock::time_point m_lastText;
    bool m_textShown = false;
    bool m_cancelled = false;
    size_t m_total = 0;
    size_t m_done = 0;
    unsigned m_invalid = 0;
    std::wstring m_message;
};
