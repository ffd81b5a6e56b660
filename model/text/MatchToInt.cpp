/*
 * Turns the digits of one regex group into an int, with a single template serving both match
 * types.
 */
#include "model/text/MatchToInt.h"

#include <climits>

namespace {

template <class Match> int GroupToInt(const Match& match, int group)
{
    if (group < 0 || static_cast<size_t>(group) >= match.size() || !match[group].matched)
        return 0;
    long long value = 0;
    for (auto it = match[group].first; it != match[group].second && *it >= L'0' && *it <= L'9'; ++it) {
        value = value * 10 + (*it - L'0');
        // Checked after each digit, so the value stays far below the long long limit however many
        // digits follow.
        if (value > INT_MAX)
            return INT_MAX;
    }
    return static_cast<int>(value);
}

} // namespace

int MatchToInt(const boost::wsmatch& match, int group)
{
    return GroupToInt(match, group);
}

int MatchToInt(const boost::wcmatch& match, int group)
{
    return GroupToInt(match, group);
}
