// The texts a FIT import writes into names and comments: words for the values of FIT
// enumerations, the summaries of laps and sessions, the description of a course point
// and the sport suffix of track names.
#pragma once

#include <cstdint>
#include <string>

#include "formats/SummaryTexts.h"

namespace fit {
class Mesg;
class MesgFields;
} // namespace fit

// Value tables: a constant text for each listed value, the table's default otherwise.
const wchar_t* FitBatteryStatusText(uint8_t value);
const wchar_t* FitCoursePointTypeText(uint8_t value);
const wchar_t* FitAntplusDeviceTypeText(uint8_t value);
const wchar_t* FitIntensityText(uint8_t value);
const wchar_t* FitLapTriggerText(uint8_t value);
const wchar_t* FitSessionTriggerText(uint8_t value);
const wchar_t* FitSourceTypeText(uint8_t value);
const wchar_t* FitSwimStrokeText(uint8_t value);
const wchar_t* FitSportText(uint8_t value);
const wchar_t* FitSubSportText(uint8_t value);
const wchar_t* FitManufacturerText(uint16_t value);
const wchar_t* FitGarminProductText(uint16_t value);

// "2021-05-01T08:00:00Z" of a FIT time.
std::wstring FitTimeText(uint32_t fitTime);

// One line per valid field, in a fixed order; each line but the duration and distance
// lines starts with a line feed. Over a decoded message or its fields alike.
std::wstring FitLapText(const fit::MesgFields& lap);
std::wstring FitLapText(const fit::Mesg& lap);
std::wstring FitSessionText(const fit::MesgFields& session);
std::wstring FitSessionText(const fit::Mesg& session);
// The course point's type and distance.
std::wstring FitCoursePointText(const fit::MesgFields& coursePoint);
std::wstring FitCoursePointText(const fit::Mesg& coursePoint);

// A blank and the sub-sport's name, or else the sport's, when it is neither invalid nor
// generic; nothing when neither is.
void AppendSessionSport(std::wstring& text, const fit::MesgFields& session);
void AppendSessionSport(std::wstring& text, const fit::Mesg& session);
void AppendCourseSport(std::wstring& text, const fit::Mesg& course);
