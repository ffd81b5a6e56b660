// The number a group of a regular-expression match holds.
#pragma once

#include <string>

#include <boost/regex.hpp>

// The decimal value of the group's digits (up to the first character that is not one),
// saturated at INT_MAX; 0 when the group did not take part.
int MatchToInt(const boost::wsmatch& match, int group);
int MatchToInt(const boost::wcmatch& match, int group);
