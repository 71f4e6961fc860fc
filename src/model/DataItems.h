#pragma once
// Data items: the named quantities that graphs, reports, lists and storage
// address by data id. Two fixed tables, head and port tests (positions 0..38)
// and carburetor tests (positions 0..28); position 0 of each is unused.
#include <QString>
#include <array>
#include <cstdint>

namespace parvane {

// Data ids (1..77): how a value of a test row is addressed.
namespace dataid {
inline constexpr int32_t Lift = 1;
inline constexpr int32_t ACFM = 2;
inline constexpr int32_t CCFM = 3;
inline constexpr int32_t Depression = 4;
inline constexpr int32_t ActualDepr = 5;
inline constexpr int32_t Swirl = 6;
inline constexpr int32_t Booster = 7; // carburetor booster column; no head position
inline constexpr int32_t Velocity1 = 8; // 8..19: pitot velocities 1..12
inline constexpr int32_t Velocity12 = 19;
inline constexpr int32_t PotentialCFM = 20;
inline constexpr int32_t ValveCoeff = 21;
inline constexpr int32_t A1Coeff = 22; // 22..25: A1..A4 coefficients
inline constexpr int32_t A4Coeff = 25;
inline constexpr int32_t A1Velocity = 26; // 26..29: A1..A4 velocities
inline constexpr int32_t A4Velocity = 29;
inline constexpr int32_t Aux = 30; // auxiliary item ("AuxName")
inline constexpr int32_t Temp1 = 31;
inline constexpr int32_t Temp2 = 32;
inline constexpr int32_t CFMDif = 33;
inline constexpr int32_t PercentDif = 34;
inline constexpr int32_t PercentOf = 35;
inline constexpr int32_t FlowRange = 36; // signed range of the row: + intake (I), - exhaust (E)
inline constexpr int32_t RawFlow = 37; // raw flow reading
inline constexpr int32_t TotalCFM = 38;
inline constexpr int32_t TotalCFMDif = 39;
inline constexpr int32_t TotalPercentDif = 40;
inline constexpr int32_t EquivalentJet = 41;
inline constexpr int32_t BarrelCFM1 = 42; // 42..45: LF/F, LR/R, RF, RR
inline constexpr int32_t BarrelDepression1 = 46; // 46..49
inline constexpr int32_t BarrelActualDepr1 = 50; // 50..53
inline constexpr int32_t BarrelBooster1 = 54; // 54..57
inline constexpr int32_t BarrelCFMDif1 = 58; // 58..61
inline constexpr int32_t BarrelPercentDif1 = 62; // 62..65
inline constexpr int32_t BarrelFlowRange1 = 66; // 66..69
inline constexpr int32_t BarrelRawFlow1 = 70; // 70..73
inline constexpr int32_t TumbleLeft = 74;
inline constexpr int32_t TumbleRight = 75;
inline constexpr int32_t TumbleAverage = 76;
inline constexpr int32_t TumbleTotal = 77;
inline constexpr int32_t Last = 77;
} // namespace dataid

inline constexpr int kHeadItemCount = 38; // positions 1..38
inline constexpr int kCarbItemCount = 28; // positions 1..28

struct DataItem {
    bool shown = false;
    int32_t dataId = 0;
    QString name;
    QString cursorValueText;
    QString areaText;
    QString averageText;
    uint32_t color = 0; // 0x00BBGGRR
};

struct DataItemTables {
    std::array<DataItem, kHeadItemCount + 1> HeadItems;
    std::array<DataItem, kCarbItemCount + 1> CarbItems;
};

// Position in a table to data id. Head positions 39 and 40 lie beyond the table
// and are used only as report column choices (ids 36 and 37).
int32_t ItemIdOf(int position, bool carb);

struct ItemPosition {
    int position = -1; // -1: the id belongs to no position
    bool carb = false;
};
ItemPosition ItemIndexOf(int32_t dataId);

// The tables as built at start-up: ids and names set, nothing shown, colour 0.
// Head position 29 is named when a project file is activated.
DataItemTables buildDataItemTables();

// Default curve colour of a position: the classic palette entry (position mod 7).
uint32_t defaultItemColor(int position);

// Head item names ("" for 0 and 29) and carburetor item names ("" for 0), as built.
QString headItemName(int position);
QString carbItemName(int position);

// Renames the flow items after the unit system changes ("ACFM" -> "Al/s", ...).
// `flowUnitWord` is "CFM", "CMM" or "l/s".
void RenameItemsForUnit(DataItemTables& tables, const QString& flowUnitWord);

} // namespace parvane
