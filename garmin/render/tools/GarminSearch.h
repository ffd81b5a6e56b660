// The logic of the Garmin map search: what the user typed (a text, a hexadecimal type
// code, a TYP filter, an address or a postal code), the categories of the "Find what"
// list, the corridor along a route or track, and the hits the map searches report through
// GarminFindHelper, with their distances, names, status text and sort orders. The search
// page drives it; tests drive it without a window.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "garmin/img/GarminFindHelper.h"
#include "garmin/img/GarminTypFilter.h"
#include "garmin/img/search/GarminIndex.h"
#include "model/geo/GeoLine.h"

class GarminMap;
class GarminTyp;

enum class GarminSearchKind : int { Text = 0, Hex = 1, Type = 2, Address = 3, Zip = 4 };

struct GarminTypeRange {
    uint32_t first, last;
};

struct GarminSearchCategory {
    const wchar_t* name;
    unsigned classes; // bit 0 points, 1 ways, 2 areas
    int image;        // in the category image strip
    std::vector<GarminTypeRange> ranges;

    bool HasClass(GarminHitKind kind) const;
    bool Contains(uint32_t code) const;
};

// The 31 categories in list order.
const std::vector<GarminSearchCategory>& GarminSearchCategories();
// A stored category index outside the table selects the first.
size_t ClampCategoryIndex(long index);

struct GarminSubcategory {
    std::wstring text;
    uint32_t code; // 0 for "All Subcategories"
};
// "All Subcategories", then, for a category of one class, every listed type of that class
// inside the category's ranges.
std::vector<GarminSubcategory> BuildSubcategories(const GarminSearchCategory& category, bool showTypeIds);

// A name pattern: quoted in ' or " it must match whole, otherwise be contained; both
// sides in lower case, and retried on the ASCII transliteration of the text.
class GarminSearchExpression : public GarminIndex::Expression {
public:
    virtual void Set(const std::wstring& text);
    bool IsEmpty() const override { return m_pattern.empty(); }
    bool Match(const std::wstring& text) const override;
    bool IsExact() const { return m_exact; }
    const std::wstring& GetPattern() const { return m_pattern; }

protected:
    bool MatchLower(const std::wstring& lower) const;

    bool m_exact = false;
    std::wstring m_pattern;
};

// A postal code: white space counts on neither side.
class GarminZipExpression : public GarminSearchExpression {
public:
    void Set(const std::wstring& text) override;
    bool Match(const std::wstring& text) const override;
};

struct GarminSearchQuery {
    GarminSearchKind kind = GarminSearchKind::Text;
    std::wstring text; // a text search's lower-cased text
    uint32_t hex = 0;  // a hexadecimal search's code
    std::unique_ptr<GarminTypFilter> filter;
    GarminSearchExpression country, city, street;
    GarminZipExpression zip;
    int houseNumber = GarminAddressRecord::kNoNumber;
};

// First rule that applies: TYP filter, hexadecimal code, "zip:" text, address of three or
// four comma-separated parts, text.
void ClassifySearchText(const std::wstring& typed, GarminSearchQuery& query);

// 2R asin(sqrt(sin^2(dlat/2) + cos lat1 cos lat2 sin^2(dlon/2))) on the sphere of
// 2.00016e7/pi metres per radian; degrees in, metres out.
double HaversineDistance(double lon1, double lat1, double lon2, double lat2);

// A corridor of a given width along the points of a route or track (the caller hands
// them simplified by a hundredth of the width).
class GarminSearchReference {
public:
    void SetCorridor(std::vector<GarminLatLon> points, double width);
    void Reset();
    bool GetFirstPoint(double& latitude, double& longitude) const;
    // Whether a box (centre, spans in degrees) may reach the corridor.
    bool IntersectsArea(double latitude, double longitude, double lonSpan, double latSpan);
    // The distance from the first segment (in point order) within the width.
    bool CorridorDistance(double latitude, double longitude, double& distance) const;
    double GetWidth() const { return m_width; }
    size_t GetPointCount() const { return m_points.size(); }

private:
    struct Circle {
        double latitude, longitude, radius;
    };

    std::vector<GarminLatLon> m_points;
    double m_width = std::numeric_limits<double>::max();
    std::vector<Circle> m_circles;
    bool m_circlesMade = false;
};

struct GarminSearchHit {
    int cls = 0; // 0 point, 1 area, 2 way
    uint32_t type = 0;
    std::wstring label;
    double latitude = 0, longitude = 0;
    double distance = 0; // metres
    std::wstring className;
    std::wstring typeName;
};

enum class GarminHitColumn : int { No, Name, Class, Type, Distance, Latitude, Longitude, Count };

// The search: a GarminFindHelper that keeps its hits.
class GarminSearch : public GarminFindHelper {
public:
    static constexpr size_t kPointModeHits = 50;

    void Setup(size_t category, uint32_t subcategoryCode, const std::wstring& typed, bool showTypeIds);
    void SetReferencePoint(double latitude, double longitude);
    // Corridor mode; the reference point becomes the corridor's first point. False for
    // fewer than 2 points.
    bool SetCorridor(std::vector<GarminLatLon> points, double width);
    void ClearHits() { m_hits.clear(); }
    // Polled by IsCancelled; `onHit` after every stored hit.
    void SetCancelCheck(std::function<bool()> check) { m_cancelCheck = std::move(check); }
    void SetHitListener(std::function<void()> onHit) { m_onHit = std::move(onHit); }

    // Runs the search of the query's kind; false when the map set cannot serve it. In point
    // mode the hits are the 50 accepted objects nearest the reference, nearest first.
    bool Run(const GarminMap& map);

    GarminSearchQuery& GetQuery() { return m_query; }
    const std::vector<GarminSearchHit>& GetHits() const { return m_hits; }
    bool IsCorridor() const { return m_corridor; }
    double GetReferenceLatitude() const { return m_refLat; }
    double GetReferenceLongitude() const { return m_refLon; }
    std::wstring StatusText() const;

    // GarminFindHelper.
    bool Precedes(const GarminLatLon& a, const GarminLatLon& b) override;
    bool IsCancelled() override;
    bool AcceptArea(double latitude, double longitude, double width, double height) override;
    bool AcceptObject(GarminHitKind kind, uint32_t type, const std::wstring* style,
                      const std::wstring& label) override;
    bool WantsKind(GarminHitKind kind) override;
    bool AddHit(size_t number, GarminHitKind kind, uint32_t type, const std::wstring* style,
                const std::wstring& label, const GarminLatLon& position) override;

private:
    size_t m_category = 0;
    uint32_t m_subcategory = 0;
    bool m_showTypeIds = false;
    GarminSearchQuery m_query;
    bool m_corridor = false;
    double m_refLat = 0, m_refLon = 0;
    GarminSearchReference m_reference;
    std::vector<GarminSearchHit> m_hits;
    GeoLine m_solver;
    std::function<bool()> m_cancelCheck;
    std::function<void()> m_onHit;
    bool m_cancelled = false;
    double m_nearBound = -1; // metres; while >= 0 the point search's second pass runs

    void SearchNearest(const GarminMap& map);
};

// Hit indices in the order of a column: `ascending` or not; equal items, except by
// distance, by ascending distance whatever the direction.
std::vector<size_t> SortHits(const std::vector<GarminSearchHit>& hits, GarminHitColumn column,
                             bool ascending);
// The class of a hit kind: 0 point, 1 area, 2 way.
int GarminHitClass(GarminHitKind kind);
