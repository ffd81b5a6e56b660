/*
 * Converts positions between degrees and UTM with power series in the offset from the zone's
 * central meridian, and writes and reads UTM text. Both directions rest on the meridian arc in
 * Ellipsoid: the forward one evaluates it, the inverse one solves it for a latitude. FormatUtm
 * brings the position into range before converting; ParseUtm splits the text into tokens, matches
 * them against three patterns, converts back and only then brings the result into range. The band
 * index links the parts: it selects the letter when writing and the hemisphere when reading.
 */
#include "model/geo/Utm.h"

#include <cmath>
#include <vector>

#include "model/text/Format.h"
#include "model/geo/GeoLine.h"

namespace {

struct Ellipsoid {
    // With f = 1 / invf, e2 is f (2 - f). Members initialise in declaration order, so a, e2, ep2
    // must stay in that order: ep2 reads e2.
    Ellipsoid(double semiMajor, double invf) : a(semiMajor), e2((2 - 1 / invf) / invf), ep2(e2 / (1 - e2)) {}

    // The meridian arc from the equator to latitude phi (radians), in metres:
    // a (1 - e²) ∫ (1 - e² sin² t)^(-3/2) dt with the binomial series of the integrand,
    // integrated term by term (∫ sin^2k by its reduction formula). The terms fall by
    // about e² each; the sum stops when a term no longer changes it.
    double MeridianArc(double phi) const
    {
        double s = std::sin(phi), c = std::cos(phi);
        double integral = phi;  // ∫ sin^2k t dt from 0 to phi, for k = 0
        double coefficient = 1; // of e^2k in (1 - x)^(-3/2)
        double power = 1;       // e^2k
        double sinPower = s;    // sin^(2k-1) phi
        double sum = phi;
        for (int k = 1; k <= 20; ++k) {
            // Uses sinPower while it still holds sin^(2k-1), so it must run before the next line
            // raises the power by two.
            integral = (2.0 * k - 1) / (2.0 * k) * integral - sinPower * c / (2.0 * k);
            sinPower *= s * s;
            coefficient *= (2.0 * k + 1) / (2.0 * k);
            power *= e2;
            double next = sum + coefficient * power * integral;
            if (next == sum)
                break;
            sum = next;
        }
        return a * (1 - e2) * sum;
    }

    // dM/dphi, the meridian radius of curvature.
    double MeridianRadius(double phi) const
    {
        double w = 1 - e2 * std::sin(phi) * std::sin(phi);
        return a * (1 - e2) / (w * std::sqrt(w));
    }

    double a;
    double e2;  // first eccentricity squared
    double ep2; // second eccentricity squared
};

// Six-degree zones counted from 180°W: longitude 13 gives 1 + int(193 / 6) = 33. The exceptions
// override this, so latitude 60, longitude 5 gives 32 instead of 31.
int ZoneOf(double lat, double lon)
{
    int zone = 1 + static_cast<int>((lon + 180) / 6);
    if (zone > 60)
        zone = 60; // longitude 180 itself
    if (lat >= 56 && lat < 64 && lon >= 3 && lon < 12)
        return 32;
    if (lat >= 72 && lat < 84) {
        // Zones 32, 34 and 36 are shared out to their odd neighbours here, split at 9, 21 and 33
        // degrees east.
        if (lon >= 0 && lon < 9)
            return 31;
        if (lon >= 9 && lon < 21)
            return 33;
        if (lon >= 21 && lon < 33)
            return 35;
        if (lon >= 33 && lon < 42)
            return 37;
    }
    return zone;
}

} // namespace

bool LatLonToUtm(double lat, double lon, double a, double invf, double& easting, double& northing, int& band,
                 int& zone)
{
    // Written as negated ranges so that a NaN, for which each comparison is false, is refused too.
    if (!(lat <= 84.5 && lat >= -80.5) || !(lon >= -180 && lon <= 180))
        return false;
    zone = ZoneOf(lat, lon);
    // The sum is cut to an integer before the division: latitude 52.5 gives 132 / 8 = 16, letter
    // U. From 80 up the division would give 20, past the last letter, so the index is fixed at 19.
    band = lat >= 80 ? 19 : static_cast<int>(lat + 80) / 8;
    const Ellipsoid ellipsoid(a, invf);
    const double e2 = ellipsoid.e2;
    double lon0 = (zone * 6 - 183) * geo::kDegToRad;
    double phi = lat * geo::kDegToRad;
    double s = std::sin(phi), c = std::cos(phi), t = std::tan(phi);
    double A = (lon * geo::kDegToRad - lon0) * c;
    double T = t * t;
    double C = ellipsoid.ep2 * c * c;
    double N = a / std::sqrt(1 - e2 * s * s);
    double M = ellipsoid.MeridianArc(phi);
    double A2 = A * A;
    // On the central meridian A is 0, leaving an easting of exactly 500000 and a northing of
    // kScale * M; the 500000 keeps eastings west of it positive.
    easting = 500000 + utm::kScale * N *
                           (A + (1 - T + C) * A2 * A / 6 +
                            (5 - 18 * T + T * T + 14 * C - 58 * T * C) * A2 * A2 * A / 120 +
                            (61 - 479 * T + 179 * T * T - T * T * T) * A2 * A2 * A2 * A / 5040);
    northing =
        utm::kScale * (M + N * t *
                               (A2 / 2 + (5 - T + 9 * C + 4 * C * C) * A2 * A2 / 24 +
                                (61 - 58 * T + T * T + 270 * C - 330 * T * C) * A2 * A2 * A2 / 720 +
                                (1385 - 3111 * T + 543 * T * T - T * T * T) * A2 * A2 * A2 * A2 / 40320));
    if (lat < 0)
        northing += 10000000;
    return true;
}

bool UtmToLatLon(double easting, double northing, int band, int zone, double a, double invf, double& lat,
                 double& lon)
{
    if (zone < 1 || zone > 60 || band < 0 || band > 19 || !std::isfinite(easting) || !std::isfinite(northing))
        return false;
    // Bands C to M carry the 10 000 km offset that LatLonToUtm adds; the hemisphere is the band's
    // only effect on the result.
    if (band <= 9)
        northing -= 10000000;
    const Ellipsoid ellipsoid(a, invf);
    const double e2 = ellipsoid.e2;
    // The footpoint latitude: the meridian arc of northing / k0, by Newton's method.
    double target = northing / utm::kScale;
    // A sphere of radius a gives the first guess; each step divides the arc error by the arc's
    // slope. A last step below 1e-14 radians is under a tenth of a micrometre on the ground.
    double phi1 = target / a;
    bool converged = false;
    for (int i = 0; i < 20; ++i) {
        double step = (ellipsoid.MeridianArc(phi1) - target) / ellipsoid.MeridianRadius(phi1);
        phi1 -= step;
        if (std::fabs(step) < 1e-14) {
            converged = true;
            break;
        }
    }
    if (!converged)
        return false;
    double s = std::sin(phi1), c = std::cos(phi1);
    // The tangent grows without bound at a pole; 0 leaves the latitude at the footpoint value
    // there.
    double t = std::fabs(c) <= 1e-10 ? 0 : std::tan(phi1);
    double T = t * t;
    double C = ellipsoid.ep2 * c * c;
    double w = 1 - e2 * s * s;
    double N = a / std::sqrt(w);
    double D = (easting - 500000) / (utm::kScale * N);
    double D2 = D * D;
    double phi = phi1 - t * w / (1 - e2) * D2 / 2 *
                            (1 - D2 / 12 * (5 + 3 * T + C - 4 * C * C - 9 * T * C) +
                             D2 * D2 / 360 * (61 + 90 * T + 46 * C + 45 * T * T - 252 * T * C) -
                             D2 * D2 * D2 / 20160 * (1385 + 3633 * T + 4095 * T * T + 1574 * T * T * T));
    double dLambda =
        D *
        (1 - D2 / 6 * (1 + 2 * T + C) + D2 * D2 / 120 * (5 + 6 * C + 28 * T + 8 * T * C + 24 * T * T) -
         D2 * D2 * D2 / 5040 * (61 + 662 * T + 1320 * T * T + 720 * T * T * T)) /
        c;
    lat = phi * geo::kRadToDeg;
    // Not wrapped here: an easting beyond the outer edge of zone 1 or 60 can pass 180 degrees,
    // which ParseUtm corrects.
    lon = zone * 6 - 183 + dLambda * geo::kRadToDeg;
    return true;
}

std::wstring FormatUtm(double lat, double lon, double a, double invf)
{
    if (!std::isfinite(lat) || !std::isfinite(lon))
        return L"---";
    NormalizeLatLon(lat, lon);
    double easting, northing;
    int band, zone;
    if (!LatLonToUtm(lat, lon, a, invf, easting, northing, band, zone))
        return L"---";
    return StrFormat(L"%02i%c %.0lfE %.0lfN", zone, utm::kBandLetters[band], easting, northing);
}

namespace {

struct UtmToken {
    enum Kind { kEnd, kInteger, kNumber, kLetter, kError } kind;
    double value; // the number, or the letter's index in kBandLetters
};

std::vector<UtmToken> TokenizeUtm(std::wstring_view text)
{
    std::vector<UtmToken> tokens;
    size_t i = 0;
    for (;;) {
        while (i < text.size() && (text[i] == L' ' || text[i] == L'\t'))
            ++i;
        if (i == text.size()) {
            tokens.push_back({UtmToken::kEnd, 0});
            return tokens;
        }
        wchar_t ch = text[i];
        if ((ch >= L'0' && ch <= L'9') || ch == L'.') {
            double value = 0, scale = 1;
            int digits = 0, points = 0;
            for (; i < text.size(); ++i) {
                wchar_t d = text[i];
                if (d == L'.') {
                    ++points;
                } else if (d >= L'0' && d <= L'9') {
                    ++digits;
                    // Each fraction digit divides scale first: "12.5" becomes 12 + 5 * 0.1.
                    if (points)
                        value += (d - L'0') * (scale /= 10);
                    else
                        value = value * 10 + (d - L'0');
                } else {
                    break;
                }
            }
            // Refuses "1.2.3" and a lone point; "5." passes as kNumber, which cannot be a zone.
            if (points > 1 || digits == 0)
                tokens.push_back({UtmToken::kError, 0});
            else
                tokens.push_back({points ? UtmToken::kNumber : UtmToken::kInteger, value});
            continue;
        }
        size_t letter = utm::kBandLetters.find(ch);
        tokens.push_back(letter == std::wstring_view::npos
                             ? UtmToken{UtmToken::kError, 0}
                             : UtmToken{UtmToken::kLetter, static_cast<double>(letter)});
        ++i;
    }
}

const double kLetterE = static_cast<double>(utm::kBandLetters.find(L'E'));
const double kLetterN = static_cast<double>(utm::kBandLetters.find(L'N'));

// Matches the tokens against a pattern of 'i' (integer), 'f' (number) and 'c' (letter),
// which must cover them all.
bool Matches(const std::vector<UtmToken>& tokens, std::string_view pattern)
{
    if (tokens.size() != pattern.size() + 1)
        return false;
    for (size_t k = 0; k < pattern.size(); ++k) {
        UtmToken::Kind kind = tokens[k].kind;
        bool ok = pattern[k] == 'i'   ? kind == UtmToken::kInteger
                  : pattern[k] == 'f' ? (kind == UtmToken::kInteger || kind == UtmToken::kNumber)
                                      : kind == UtmToken::kLetter;
        if (!ok)
            return false;
    }
    return true;
}

// The easting and northing from two numbers each labelled E or N.
bool Labelled(double first, double firstLabel, double second, double secondLabel, double& easting,
              double& northing)
{
    if (firstLabel == kLetterE && secondLabel == kLetterN) {
        easting = first;
        northing = second;
        return true;
    }
    if (firstLabel == kLetterN && secondLabel == kLetterE) {
        easting = second;
        northing = first;
        return true;
    }
    return false;
}

} // namespace

bool ParseUtm(std::wstring_view text, double& lat, double& lon)
{
    std::vector<UtmToken> tokens = TokenizeUtm(text);
    double easting = 0, northing = 0;
    bool found = false;
    if (Matches(tokens, "icff")) {
        easting = tokens[2].value;
        northing = tokens[3].value;
        found = true;
    } else if (Matches(tokens, "icfcfc")) {
        found =
            Labelled(tokens[2].value, tokens[3].value, tokens[4].value, tokens[5].value, easting, northing);
    }
    // Letter before number: the third token is a letter here and a number in the two patterns
    // above, so no text fits both orders.
    if (!found && Matches(tokens, "iccfcf"))
        found =
            Labelled(tokens[3].value, tokens[2].value, tokens[5].value, tokens[4].value, easting, northing);
    // Checked while still a double, because converting a value too large for int is undefined;
    // zone 0 is left to UtmToLatLon.
    if (!found || tokens[0].value > 60)
        return false;
    // Results go to locals first, so lat and lon keep their values on false.
    double newLat, newLon;
    if (!UtmToLatLon(easting, northing, static_cast<int>(tokens[1].value), static_cast<int>(tokens[0].value),
                     utm::kWgs84A, utm::kWgs84InvF, newLat, newLon))
        return false;
    // Numbers far outside any zone give positions the series cannot mean; refuse those that
    // are not finite or that cannot be brought back into range.
    if (!std::isfinite(newLat) || !std::isfinite(newLon))
        return false;
    NormalizeLatLon(newLat, newLon);
    if (!(newLat >= -90 && newLat <= 90 && newLon >= -180 && newLon < 180))
        return false;
    lat = newLat;
    lon = newLon;
    return true;
}
