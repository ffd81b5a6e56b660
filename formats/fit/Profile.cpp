/*
 * Holds constant tables that describe messages and their fields, and the linear searches that read
 * them. The component and sub-field arrays come first because the field lists point to them
 * through spans, and kMesgs in turn points to the field lists. A lookup goes from a message number
 * to its kMesgs row, then through that row's fields to the wanted number. The tables are constexpr
 * with static storage, so returned pointers stay valid for the whole run. Component and sub-field
 * rules are only data here; the lookups do not apply them.
 */
#include "formats/fit/Profile.h"

#include "formats/fit/FitTypes.h"

namespace fit {
namespace {

// Components: a field that also gives the value of another, wider field.
constexpr ComponentInfo kRecordAltitude[] = {{78, 16, 5, 500, false}};
// Field 73 has the same scale in 32 bits, so raw 3500 carries over as 3500 and reads as 3.5 m/s in
// both. The scale here describes the source bits and must follow the field that lists the
// component.
constexpr ComponentInfo kRecordSpeed[] = {{73, 16, 1000, 0, false}};
// Splits 24 bits, the low 12 first: speed in 1/100 m/s, then distance in 1/16 m. The targets have
// other scales, so values need rescaling: speed bits 250 are 2.5 m/s, which field 6 holds as 2500.
// The distance bits start over after 4096 / 16 = 256 m, which is why only they accumulate. The
// order of the entries sets which bits each one gets.
constexpr ComponentInfo kRecordSpeedDistance[] = {{6, 12, 100, 0, false}, {5, 12, 16, 0, true}};
constexpr ComponentInfo kEventData16[] = {{3, 16, 1, 0, false}};
// The targets 110 to 114 are numbers of kLap; the session's counterparts are 124 to 128. In a
// session 111 is sport_index and 112 time_standing, so a mixed-up array would fill an unrelated
// field.
constexpr ComponentInfo kLapAvgSpeed[] = {{110, 16, 1000, 0, false}};
constexpr ComponentInfo kLapMaxSpeed[] = {{111, 16, 1000, 0, false}};
// Raw 3000 is 3000 / 5 - 500 = 100 m, and raw 0 is -500 m, so an unsigned field can hold heights
// below sea level. The wider target has the same scale and offset, so the raw number carries over.
constexpr ComponentInfo kLapAvgAltitude[] = {{112, 16, 5, 500, false}};
constexpr ComponentInfo kLapMinAltitude[] = {{113, 16, 5, 500, false}};
constexpr ComponentInfo kLapMaxAltitude[] = {{114, 16, 5, 500, false}};
constexpr ComponentInfo kSessionAvgSpeed[] = {{124, 16, 1000, 0, false}};
constexpr ComponentInfo kSessionMaxSpeed[] = {{125, 16, 1000, 0, false}};
constexpr ComponentInfo kSessionAvgAltitude[] = {{126, 16, 5, 500, false}};
// The targets run average, minimum, maximum, while their source fields are 49, 71 and 50: pair
// them by name, not by number order.
constexpr ComponentInfo kSessionMinAltitude[] = {{127, 16, 5, 500, false}};
constexpr ComponentInfo kSessionMaxAltitude[] = {{128, 16, 5, 500, false}};

// Sub-fields.
constexpr SubFieldRef kFileIdGarmin[] = {{1, 1}, {1, 15}, {1, 13}, {1, 89}};
// Applies when manufacturer, field 1 of file_id, holds one of the four values. One field cannot
// hold two of them at once, so the refs are alternatives. With another manufacturer no ref matches
// and the plain product entry stands.
constexpr SubFieldInfo kFileIdProduct[] = {{"garmin_product", "", kFileIdGarmin}};
// Same manufacturer values as for file_id, but manufacturer is field 2 here and field 1 is
// device_type, so the two arrays cannot be shared.
constexpr SubFieldRef kDeviceInfoGarmin[] = {{2, 1}, {2, 15}, {2, 13}, {2, 89}};
constexpr SubFieldInfo kDeviceInfoProduct[] = {{"garmin_product", "", kDeviceInfoGarmin}};
constexpr SubFieldRef kSourceAntPlus[] = {{25, 1}};
constexpr SubFieldRef kSourceAnt[] = {{25, 0}};
// source_type, field 25, decides how device_type is read: 1 picks the first entry, 0 the second,
// another value neither. The conditions exclude each other, so the order of the entries does not
// matter.
constexpr SubFieldInfo kDeviceInfoType[] = {{"antplus_device_type", "", kSourceAntPlus},
                                            {"ant_device_type", "", kSourceAnt}};
// Running and walking count strides; cycling, swimming, rowing and paddling strokes.
// The lap keeps its sport in field 25, the session in field 5.
constexpr SubFieldRef kLapStrides[] = {{25, 1}, {25, 11}};
constexpr SubFieldRef kLapStrokes[] = {{25, 2}, {25, 5}, {25, 15}, {25, 37}};
// Running alone: a walking lap, sport 11, gets total_strides through kLapStrides but keeps its
// cadence in rpm.
constexpr SubFieldRef kLapRunning[] = {{25, 1}};
// SubFieldInfo has no type or scale, so a sub-field changes the name and units while the number
// stays. Raw 4200 reads as 4200 strides with sport 1, 4200 strokes with sport 2 and 4200 cycles
// with sport 0. No sport stands in both ref lists, so at most one entry applies.
constexpr SubFieldInfo kLapCycles[] = {{"total_strides", "strides", kLapStrides},
                                       {"total_strokes", "strokes", kLapStrokes}};
constexpr SubFieldInfo kLapAvgCadence[] = {{"avg_running_cadence", "strides/min", kLapRunning}};
constexpr SubFieldInfo kLapMaxCadence[] = {{"max_running_cadence", "strides/min", kLapRunning}};
// The sports repeat the lap's, but field 25 of a session is first_lap_index and field 5 of a lap
// is end_position_lat. Refs used in the wrong message would compare a sport with an index or a
// coordinate.
constexpr SubFieldRef kSessionStrides[] = {{5, 1}, {5, 11}};
constexpr SubFieldRef kSessionStrokes[] = {{5, 2}, {5, 5}, {5, 15}, {5, 37}};
constexpr SubFieldRef kSessionRunning[] = {{5, 1}};
constexpr SubFieldInfo kSessionCycles[] = {{"total_strides", "strides", kSessionStrides},
                                           {"total_strokes", "strokes", kSessionStrokes}};
constexpr SubFieldInfo kSessionAvgCadence[] = {{"avg_running_cadence", "strides/min", kSessionRunning}};
constexpr SubFieldInfo kSessionMaxCadence[] = {{"max_running_cadence", "strides/min", kSessionRunning}};

// Rows are filled by position. Product has no components, so an empty {} holds their place before
// its sub-fields. The z types, as for serial_number, take zero as the invalid value, where plain
// unsigned types take all bits set.
constexpr FieldInfo kFileId[] = {
    {0, "type", kEnum, 1, 0, ""},
    {1, "manufacturer", kUint16, 1, 0, ""},
    {2, "product", kUint16, 1, 0, "", {}, kFileIdProduct},
    {3, "serial_number", kUint32z, 1, 0, ""},
    {4, "time_created", kUint32, 1, 0, "s"},
    {5, "number", kUint16, 1, 0, ""},
    {8, "product_name", kString, 1, 0, ""},
};

constexpr FieldInfo kActivity[] = {
    {253, "timestamp", kUint32, 1, 0, "s"},
    {0, "total_timer_time", kUint32, 1000, 0, "s"},
    {1, "num_sessions", kUint16, 1, 0, ""},
    {2, "type", kEnum, 1, 0, ""},
    {3, "event", kEnum, 1, 0, ""},
    {4, "event_type", kEnum, 1, 0, ""},
    {5, "local_timestamp", kUint32, 1, 0, "s"},
    {6, "event_group", kUint8, 1, 0, ""},
};

// The scale turns the raw integer into the listed unit: total_distance raw 1234567 is 12345.67 m,
// avg_grade raw -250 is -2.5 %. Positions stay in semicircles, of which 2^31 make 180 degrees, so
// a reader has to convert them itself. Fractional cadences add to the whole-number field:
// avg_cadence 85 with avg_fractional_cadence 64 means 85 + 64 / 128 = 85.5 rpm.
constexpr FieldInfo kSession[] = {
    {254, "message_index", kUint16, 1, 0, ""},
    {253, "timestamp", kUint32, 1, 0, "s"},
    {0, "event", kEnum, 1, 0, ""},
    {1, "event_type", kEnum, 1, 0, ""},
    {2, "start_time", kUint32, 1, 0, "s"},
    {3, "start_position_lat", kSint32, 1, 0, "semicircles"},
    {4, "start_position_long", kSint32, 1, 0, "semicircles"},
    {5, "sport", kEnum, 1, 0, ""},
    {6, "sub_sport", kEnum, 1, 0, ""},
    {7, "total_elapsed_time", kUint32, 1000, 0, "s"},
    {8, "total_timer_time", kUint32, 1000, 0, "s"},
    {9, "total_distance", kUint32, 100, 0, "m"},
    {10, "total_cycles", kUint32, 1, 0, "cycles", {}, kSessionCycles},
    {11, "total_calories", kUint16, 1, 0, "kcal"},
    {13, "total_fat_calories", kUint16, 1, 0, "kcal"},
    {14, "avg_speed", kUint16, 1000, 0, "m/s", kSessionAvgSpeed},
    {15, "max_speed", kUint16, 1000, 0, "m/s", kSessionMaxSpeed},
    {16, "avg_heart_rate", kUint8, 1, 0, "bpm"},
    {17, "max_heart_rate", kUint8, 1, 0, "bpm"},
    {18, "avg_cadence", kUint8, 1, 0, "rpm", {}, kSessionAvgCadence},
    {19, "max_cadence", kUint8, 1, 0, "rpm", {}, kSessionMaxCadence},
    {20, "avg_power", kUint16, 1, 0, "watts"},
    {21, "max_power", kUint16, 1, 0, "watts"},
    {22, "total_ascent", kUint16, 1, 0, "m"},
    {23, "total_descent", kUint16, 1, 0, "m"},
    {24, "total_training_effect", kUint8, 10, 0, ""},
    {25, "first_lap_index", kUint16, 1, 0, ""},
    {26, "num_laps", kUint16, 1, 0, ""},
    {27, "event_group", kUint8, 1, 0, ""},
    {28, "trigger", kEnum, 1, 0, ""},
    {29, "nec_lat", kSint32, 1, 0, "semicircles"},
    {30, "nec_long", kSint32, 1, 0, "semicircles"},
    {31, "swc_lat", kSint32, 1, 0, "semicircles"},
    {32, "swc_long", kSint32, 1, 0, "semicircles"},
    {33, "num_lengths", kUint16, 1, 0, "lengths"},
    {34, "normalized_power", kUint16, 1, 0, "watts"},
    {35, "training_stress_score", kUint16, 10, 0, "tss"},
    {36, "intensity_factor", kUint16, 1000, 0, "if"},
    {37, "left_right_balance", kUint16, 1, 0, ""},
    {41, "avg_stroke_count", kUint32, 10, 0, "strokes/lap"},
    {42, "avg_stroke_distance", kUint16, 100, 0, "m"},
    {43, "swim_stroke", kEnum, 1, 0, "swim_stroke"},
    {44, "pool_length", kUint16, 100, 0, "m"},
    {45, "threshold_power", kUint16, 1, 0, "watts"},
    {46, "pool_length_unit", kEnum, 1, 0, ""},
    {47, "num_active_lengths", kUint16, 1, 0, "lengths"},
    {48, "total_work", kUint32, 1, 0, "J"},
    {49, "avg_altitude", kUint16, 5, 500, "m", kSessionAvgAltitude},
    {50, "max_altitude", kUint16, 5, 500, "m", kSessionMaxAltitude},
    {51, "gps_accuracy", kUint8, 1, 0, "m"},
    {52, "avg_grade", kSint16, 100, 0, "%"},
    {53, "avg_pos_grade", kSint16, 100, 0, "%"},
    {54, "avg_neg_grade", kSint16, 100, 0, "%"},
    {55, "max_pos_grade", kSint16, 100, 0, "%"},
    {56, "max_neg_grade", kSint16, 100, 0, "%"},
    {57, "avg_temperature", kSint8, 1, 0, "C"},
    {58, "max_temperature", kSint8, 1, 0, "C"},
    {59, "total_moving_time", kUint32, 1000, 0, "s"},
    {60, "avg_pos_vertical_speed", kSint16, 1000, 0, "m/s"},
    {61, "avg_neg_vertical_speed", kSint16, 1000, 0, "m/s"},
    {62, "max_pos_vertical_speed", kSint16, 1000, 0, "m/s"},
    {63, "max_neg_vertical_speed", kSint16, 1000, 0, "m/s"},
    {64, "min_heart_rate", kUint8, 1, 0, "bpm"},
    {69, "avg_lap_time", kUint32, 1000, 0, "s"},
    {70, "best_lap_index", kUint16, 1, 0, ""},
    {71, "min_altitude", kUint16, 5, 500, "m", kSessionMinAltitude},
    {82, "player_score", kUint16, 1, 0, ""},
    {83, "opponent_score", kUint16, 1, 0, ""},
    {84, "opponent_name", kString, 1, 0, ""},
    {87, "max_ball_speed", kUint16, 100, 0, "m/s"},
    {88, "avg_ball_speed", kUint16, 100, 0, "m/s"},
    {89, "avg_vertical_oscillation", kUint16, 10, 0, "mm"},
    {90, "avg_stance_time_percent", kUint16, 100, 0, "percent"},
    {91, "avg_stance_time", kUint16, 10, 0, "ms"},
    {92, "avg_fractional_cadence", kUint8, 128, 0, "rpm"},
    {93, "max_fractional_cadence", kUint8, 128, 0, "rpm"},
    {94, "total_fractional_cycles", kUint8, 128, 0, "cycles"},
    {101, "avg_left_torque_effectiveness", kUint8, 2, 0, "percent"},
    {102, "avg_right_torque_effectiveness", kUint8, 2, 0, "percent"},
    {103, "avg_left_pedal_smoothness", kUint8, 2, 0, "percent"},
    {104, "avg_right_pedal_smoothness", kUint8, 2, 0, "percent"},
    {105, "avg_combined_pedal_smoothness", kUint8, 2, 0, "percent"},
    {111, "sport_index", kUint8, 1, 0, ""},
    {112, "time_standing", kUint32, 1000, 0, "s"},
    {113, "stand_count", kUint16, 1, 0, ""},
    {114, "avg_left_pco", kSint8, 1, 0, "mm"},
    {115, "avg_right_pco", kSint8, 1, 0, "mm"},
    {124, "enhanced_avg_speed", kUint32, 1000, 0, "m/s"},
    {125, "enhanced_max_speed", kUint32, 1000, 0, "m/s"},
    {126, "enhanced_avg_altitude", kUint32, 5, 500, "m"},
    {127, "enhanced_min_altitude", kUint32, 5, 500, "m"},
    {128, "enhanced_max_altitude", kUint32, 5, 500, "m"},
    {129, "avg_lev_motor_power", kUint16, 1, 0, "watts"},
    {130, "max_lev_motor_power", kUint16, 1, 0, "watts"},
    {131, "lev_battery_consumption", kUint8, 2, 0, "percent"},
    {132, "avg_vertical_ratio", kUint16, 100, 0, "percent"},
    {133, "avg_stance_time_balance", kUint16, 100, 0, "percent"},
    {134, "avg_step_length", kUint16, 10, 0, "mm"},
    {137, "total_anaerobic_training_effect", kUint8, 10, 0, ""},
    {139, "avg_vam", kUint16, 1000, 0, "m/s"},
    {181, "total_grit", kFloat32, 1, 0, "kGrit"},
    {182, "total_flow", kFloat32, 1, 0, "Flow"},
    {183, "jump_count", kUint16, 1, 0, ""},
    {186, "avg_grit", kFloat32, 1, 0, "kGrit"},
    {187, "avg_flow", kFloat32, 1, 0, "Flow"},
};

// Many fields repeat the session's under other numbers: avg_speed is 13 here and 14 there,
// min_altitude 62 and 71. A field number therefore means nothing without its message. The
// component targets 110 to 114 and the sport field that the sub-fields test have to stay in this
// list.
constexpr FieldInfo kLap[] = {
    {254, "message_index", kUint16, 1, 0, ""},
    {253, "timestamp", kUint32, 1, 0, "s"},
    {0, "event", kEnum, 1, 0, ""},
    {1, "event_type", kEnum, 1, 0, ""},
    {2, "start_time", kUint32, 1, 0, "s"},
    {3, "start_position_lat", kSint32, 1, 0, "semicircles"},
    {4, "start_position_long", kSint32, 1, 0, "semicircles"},
    {5, "end_position_lat", kSint32, 1, 0, "semicircles"},
    {6, "end_position_long", kSint32, 1, 0, "semicircles"},
    {7, "total_elapsed_time", kUint32, 1000, 0, "s"},
    {8, "total_timer_time", kUint32, 1000, 0, "s"},
    {9, "total_distance", kUint32, 100, 0, "m"},
    {10, "total_cycles", kUint32, 1, 0, "cycles", {}, kLapCycles},
    {11, "total_calories", kUint16, 1, 0, "kcal"},
    {12, "total_fat_calories", kUint16, 1, 0, "kcal"},
    {13, "avg_speed", kUint16, 1000, 0, "m/s", kLapAvgSpeed},
    {14, "max_speed", kUint16, 1000, 0, "m/s", kLapMaxSpeed},
    {15, "avg_heart_rate", kUint8, 1, 0, "bpm"},
    {16, "max_heart_rate", kUint8, 1, 0, "bpm"},
    {17, "avg_cadence", kUint8, 1, 0, "rpm", {}, kLapAvgCadence},
    {18, "max_cadence", kUint8, 1, 0, "rpm", {}, kLapMaxCadence},
    {19, "avg_power", kUint16, 1, 0, "watts"},
    {20, "max_power", kUint16, 1, 0, "watts"},
    {21, "total_ascent", kUint16, 1, 0, "m"},
    {22, "total_descent", kUint16, 1, 0, "m"},
    {23, "intensity", kEnum, 1, 0, ""},
    {24, "lap_trigger", kEnum, 1, 0, ""},
    {25, "sport", kEnum, 1, 0, ""},
    {26, "event_group", kUint8, 1, 0, ""},
    {32, "num_lengths", kUint16, 1, 0, "lengths"},
    {33, "normalized_power", kUint16, 1, 0, "watts"},
    {34, "left_right_balance", kUint16, 1, 0, ""},
    {35, "first_length_index", kUint16, 1, 0, ""},
    {37, "avg_stroke_distance", kUint16, 100, 0, "m"},
    {38, "swim_stroke", kEnum, 1, 0, ""},
    {39, "sub_sport", kEnum, 1, 0, ""},
    {40, "num_active_lengths", kUint16, 1, 0, "lengths"},
    {41, "total_work", kUint32, 1, 0, "J"},
    {42, "avg_altitude", kUint16, 5, 500, "m", kLapAvgAltitude},
    {43, "max_altitude", kUint16, 5, 500, "m", kLapMaxAltitude},
    {44, "gps_accuracy", kUint8, 1, 0, "m"},
    {45, "avg_grade", kSint16, 100, 0, "%"},
    {46, "avg_pos_grade", kSint16, 100, 0, "%"},
    {47, "avg_neg_grade", kSint16, 100, 0, "%"},
    {48, "max_pos_grade", kSint16, 100, 0, "%"},
    {49, "max_neg_grade", kSint16, 100, 0, "%"},
    {50, "avg_temperature", kSint8, 1, 0, "C"},
    {51, "max_temperature", kSint8, 1, 0, "C"},
    {52, "total_moving_time", kUint32, 1000, 0, "s"},
    {53, "avg_pos_vertical_speed", kSint16, 1000, 0, "m/s"},
    {54, "avg_neg_vertical_speed", kSint16, 1000, 0, "m/s"},
    {55, "max_pos_vertical_speed", kSint16, 1000, 0, "m/s"},
    {56, "max_neg_vertical_speed", kSint16, 1000, 0, "m/s"},
    {61, "repetition_num", kUint16, 1, 0, ""},
    {62, "min_altitude", kUint16, 5, 500, "m", kLapMinAltitude},
    {63, "min_heart_rate", kUint8, 1, 0, "bpm"},
    {71, "wkt_step_index", kUint16, 1, 0, ""},
    {74, "opponent_score", kUint16, 1, 0, ""},
    {77, "avg_vertical_oscillation", kUint16, 10, 0, "mm"},
    {78, "avg_stance_time_percent", kUint16, 100, 0, "percent"},
    {79, "avg_stance_time", kUint16, 10, 0, "ms"},
    {80, "avg_fractional_cadence", kUint8, 128, 0, "rpm"},
    {81, "max_fractional_cadence", kUint8, 128, 0, "rpm"},
    {82, "total_fractional_cycles", kUint8, 128, 0, "cycles"},
    {83, "player_score", kUint16, 1, 0, ""},
    {91, "avg_left_torque_effectiveness", kUint8, 2, 0, "percent"},
    {92, "avg_right_torque_effectiveness", kUint8, 2, 0, "percent"},
    {93, "avg_left_pedal_smoothness", kUint8, 2, 0, "percent"},
    {94, "avg_right_pedal_smoothness", kUint8, 2, 0, "percent"},
    {95, "avg_combined_pedal_smoothness", kUint8, 2, 0, "percent"},
    {98, "time_standing", kUint32, 1000, 0, "s"},
    {99, "stand_count", kUint16, 1, 0, ""},
    {100, "avg_left_pco", kSint8, 1, 0, "mm"},
    {101, "avg_right_pco", kSint8, 1, 0, "mm"},
    {110, "enhanced_avg_speed", kUint32, 1000, 0, "m/s"},
    {111, "enhanced_max_speed", kUint32, 1000, 0, "m/s"},
    {112, "enhanced_avg_altitude", kUint32, 5, 500, "m"},
    {113, "enhanced_min_altitude", kUint32, 5, 500, "m"},
    {114, "enhanced_max_altitude", kUint32, 5, 500, "m"},
    {115, "avg_lev_motor_power", kUint16, 1, 0, "watts"},
    {116, "max_lev_motor_power", kUint16, 1, 0, "watts"},
    {117, "lev_battery_consumption", kUint8, 2, 0, "percent"},
    {118, "avg_vertical_ratio", kUint16, 100, 0, "percent"},
    {119, "avg_stance_time_balance", kUint16, 100, 0, "percent"},
    {120, "avg_step_length", kUint16, 10, 0, "mm"},
    {121, "avg_vam", kUint16, 1000, 0, "m/s"},
    {149, "total_grit", kFloat32, 1, 0, "kGrit"},
    {150, "total_flow", kFloat32, 1, 0, "Flow"},
    {151, "jump_count", kUint16, 1, 0, ""},
    {153, "avg_grit", kFloat32, 1, 0, "kGrit"},
    {154, "avg_flow", kFloat32, 1, 0, "Flow"},
};

// Since speed has a component of its own, compressed_speed_distance leads through field 6 on to
// enhanced_speed. Cadence has three forms: whole rpm in 4, 1/256 rpm in 52 and a 1/128 rpm
// fraction in 53; raw 21888 in field 52 is 85.5 rpm. The list has no sport field to test, so
// cadence and total_cycles have no sub-fields here. The numbers must agree with the RecordField
// constants.
constexpr FieldInfo kRecord[] = {
    {253, "timestamp", kUint32, 1, 0, "s"},
    {0, "position_lat", kSint32, 1, 0, "semicircles"},
    {1, "position_long", kSint32, 1, 0, "semicircles"},
    {2, "altitude", kUint16, 5, 500, "m", kRecordAltitude},
    {3, "heart_rate", kUint8, 1, 0, "bpm"},
    {4, "cadence", kUint8, 1, 0, "rpm"},
    {5, "distance", kUint32, 100, 0, "m"},
    {6, "speed", kUint16, 1000, 0, "m/s", kRecordSpeed},
    {7, "power", kUint16, 1, 0, "watts"},
    {8, "compressed_speed_distance", kByte, 1, 0, "", kRecordSpeedDistance},
    {9, "grade", kSint16, 100, 0, "%"},
    {10, "resistance", kUint8, 1, 0, ""},
    {11, "time_from_course", kSint32, 1000, 0, "s"},
    {12, "cycle_length", kUint8, 100, 0, "m"},
    {13, "temperature", kSint8, 1, 0, "C"},
    {19, "total_cycles", kUint32, 1, 0, "cycles"},
    {29, "accumulated_power", kUint32, 1, 0, "watts"},
    {30, "left_right_balance", kUint8, 1, 0, ""},
    {31, "gps_accuracy", kUint8, 1, 0, "m"},
    {32, "vertical_speed", kSint16, 1000, 0, "m/s"},
    {33, "calories", kUint16, 1, 0, "kcal"},
    {39, "vertical_oscillation", kUint16, 10, 0, "mm"},
    {40, "stance_time_percent", kUint16, 100, 0, "percent"},
    {41, "stance_time", kUint16, 10, 0, "ms"},
    {42, "activity_type", kEnum, 1, 0, ""},
    {43, "left_torque_effectiveness", kUint8, 2, 0, "percent"},
    {44, "right_torque_effectiveness", kUint8, 2, 0, "percent"},
    {45, "left_pedal_smoothness", kUint8, 2, 0, "percent"},
    {46, "right_pedal_smoothness", kUint8, 2, 0, "percent"},
    {47, "combined_pedal_smoothness", kUint8, 2, 0, "percent"},
    {52, "cadence256", kUint16, 256, 0, "rpm"},
    {53, "fractional_cadence", kUint8, 128, 0, "rpm"},
    {73, "enhanced_speed", kUint32, 1000, 0, "m/s"},
    {78, "enhanced_altitude", kUint32, 5, 500, "m"},
};

// data16 is a narrow form of data: its component carries the 16 bits unchanged into field 3, so
// raw 7 gives data 7.
constexpr FieldInfo kEvent[] = {
    {253, "timestamp", kUint32, 1, 0, "s"}, {0, "event", kEnum, 1, 0, ""},
    {1, "event_type", kEnum, 1, 0, ""},     {2, "data16", kUint16, 1, 0, "", kEventData16},
    {3, "data", kUint32, 1, 0, ""},         {4, "event_group", kUint8, 1, 0, ""},
};

// The order is the one the device list of an import relies on: a field's position here
// is its profile index.
constexpr FieldInfo kDeviceInfo[] = {
    {253, "timestamp", kUint32, 1, 0, "s"},
    {0, "device_index", kUint8, 1, 0, ""},
    {1, "device_type", kUint8, 1, 0, "", {}, kDeviceInfoType},
    {2, "manufacturer", kUint16, 1, 0, ""},
    {3, "serial_number", kUint32z, 1, 0, ""},
    {4, "product", kUint16, 1, 0, "", {}, kDeviceInfoProduct},
    {5, "software_version", kUint16, 100, 0, ""},
    {6, "hardware_version", kUint8, 1, 0, ""},
    {7, "cum_operating_time", kUint32, 1, 0, "s"},
    {10, "battery_voltage", kUint16, 256, 0, "V"},
    {11, "battery_status", kUint8, 1, 0, ""},
    {18, "sensor_position", kEnum, 1, 0, ""},
    {19, "descriptor", kString, 1, 0, ""},
    {20, "ant_transmission_type", kUint8z, 1, 0, ""},
    {21, "ant_device_number", kUint16z, 1, 0, ""},
    {22, "ant_network", kEnum, 1, 0, ""},
    {25, "source_type", kEnum, 1, 0, ""},
    {27, "product_name", kString, 1, 0, ""},
};

// Numbers start at 4, so number and position differ: name has number 5 and profile index 1.
constexpr FieldInfo kCourse[] = {
    {4, "sport", kEnum, 1, 0, ""},
    {5, "name", kString, 1, 0, ""},
    {6, "capabilities", kUint32z, 1, 0, ""},
    {7, "sub_sport", kEnum, 1, 0, ""},
};

// The time of a point is field 1, not 253 as in the record and lap lists. Distance counts
// centimetres: raw 12345 is 123.45 m.
constexpr FieldInfo kCoursePoint[] = {
    {254, "message_index", kUint16, 1, 0, ""},
    {1, "timestamp", kUint32, 1, 0, "s"},
    {2, "position_lat", kSint32, 1, 0, "semicircles"},
    {3, "position_long", kSint32, 1, 0, "semicircles"},
    {4, "distance", kUint32, 100, 0, "m"},
    {5, "type", kEnum, 1, 0, ""},
    {6, "name", kString, 1, 0, ""},
    {8, "favorite", kEnum, 1, 0, ""},
};

// Scale, offset and units here are values from the file that describe a developer field; they do
// not apply to this message. developer_data_index ties a description to the developer_data_id
// message with the same index, which keeps it in field 3 instead of 0.
constexpr FieldInfo kFieldDescription[] = {
    {0, "developer_data_index", kUint8, 1, 0, ""},
    {1, "field_definition_number", kUint8, 1, 0, ""},
    {2, "fit_base_type_id", kUint8, 1, 0, ""},
    {3, "field_name", kString, 1, 0, ""},
    {6, "scale", kUint8, 1, 0, ""},
    {7, "offset", kSint8, 1, 0, ""},
    {8, "units", kString, 1, 0, ""},
    {14, "native_mesg_num", kUint16, 1, 0, ""},
    {15, "native_field_num", kUint8, 1, 0, ""},
};

// The two kByte ids are arrays, but FieldInfo has no length, so their size has to come from the
// file's own definition.
constexpr FieldInfo kDeveloperDataId[] = {
    {0, "developer_id", kByte, 1, 0, ""},          {1, "application_id", kByte, 1, 0, ""},
    {2, "manufacturer_id", kUint16, 1, 0, ""},     {3, "developer_data_index", kUint8, 1, 0, ""},
    {4, "application_version", kUint32, 1, 0, ""},
};

// The numbers must differ, since the search stops at the first match; it does not rely on their
// ascending order. A new message needs a field list above and a row here, or its number gives
// null, as kTimestampCorrelation, 162, does. Each span takes its size from the array, so a field
// added to a list is found without another change.
constexpr MesgInfo kMesgs[] = {
    {MesgNum::kFileId, "file_id", kFileId},
    {MesgNum::kSession, "session", kSession},
    {MesgNum::kLap, "lap", kLap},
    {MesgNum::kRecord, "record", kRecord},
    {MesgNum::kEvent, "event", kEvent},
    {MesgNum::kDeviceInfo, "device_info", kDeviceInfo},
    {MesgNum::kCourse, "course", kCourse},
    {MesgNum::kCoursePoint, "course_point", kCoursePoint},
    {MesgNum::kActivity, "activity", kActivity},
    {MesgNum::kFieldDescription, "field_description", kFieldDescription},
    {MesgNum::kDeveloperDataId, "developer_data_id", kDeveloperDataId},
};

} // namespace

const MesgInfo* Profile::GetMesg(uint16_t mesgNum)
{
    // By reference, because the row's address is returned; the address of a copy would be dead
    // after the loop step.
    for (const MesgInfo& mesg : kMesgs) {
        if (mesg.num == mesgNum)
            return &mesg;
    }
    return nullptr;
}

// Number and position differ: in kRecord heart_rate has number 3 and index 4, as timestamp takes
// index 0. On a null result index is left as it was, so test the pointer before using it.
// Inserting or moving a row shifts the indices of others.
const FieldInfo* Profile::GetField(const MesgInfo* mesg, uint8_t fieldNum, uint16_t* index)
{
    // Lets the result of GetMesg be passed in untested, null for an unknown number included.
    if (!mesg)
        return nullptr;
    // Numbers have gaps and 253 or 254 often stand first, so neither indexing by number nor a
    // binary search would work. No list repeats a number, so the first match is the only one.
    for (size_t i = 0; i < mesg->fields.size(); ++i) {
        if (mesg->fields[i].num == fieldNum) {
            // Null, the default, is for callers that want only the entry. The cast loses nothing:
            // 8-bit numbers that do not repeat limit a list to 256 rows.
            if (index)
                *index = static_cast<uint16_t>(i);
            return &mesg->fields[i];
        }
    }
    return nullptr;
}

const FieldInfo* Profile::GetField(uint16_t mesgNum, uint8_t fieldNum, uint16_t* index)
{
    // A null from GetMesg passes through: message 162 has no row, so each of its fields gives
    // null.
    return GetField(GetMesg(mesgNum), fieldNum, index);
}

} // namespace fit
