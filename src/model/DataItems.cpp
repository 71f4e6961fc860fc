/*
 * Builds the head and carburetor data-item tables and maps between a table position and its data
 * id. buildDataItemTables takes each position's id from ItemIdOf and its name from the fixed name
 * arrays. RenameItemsForUnit then overwrites the flow names in place, so it must run on tables
 * that are already built. ItemIndexOf reverses ItemIdOf for head positions 0..40 and carburetor
 * positions 1..28.
 */
#include "model/DataItems.h"

#include "model/Colours.h"

namespace parvane {

namespace {

// This array is indexed by head position; entries 0 and 29 are empty.
const char* const kHeadNames[kHeadItemCount + 1] = { "", "LIFT", "ACFM", "CCFM", "DEPRESSION", "ACTUAL DEPR",
    "SWIRL", "VELOCITY 1", "VELOCITY 2", "VELOCITY 3", "VELOCITY 4", "VELOCITY 5", "VELOCITY 6", "VELOCITY 7",
    "VELOCITY 8", "VELOCITY 9", "VELOCITY 10", "VELOCITY 11", "VELOCITY 12", "POTENTIAL CFM", "VALVE COEFF",
    "A1 COEFF", "A2 COEFF", "A3 COEFF", "A4 COEFF", "A1 VELOCITY", "A2 VELOCITY", "A3 VELOCITY",
    "A4 VELOCITY", "", "TEMP 1", "TEMP 2", "CFM DIF", "PERCENT DIF", "PERCENT OF", "TUMBLE LEFT",
    "TUMBLE RIGHT", "TUMBLE AVERAGE", "TUMBLE TOTAL" };

const char* const kCarbNames[kCarbItemCount + 1]
    = { "", "TOTAL CFM", "TOTAL CFM DIF", "TOTAL PERCENT DIF", "EQUIVALENT JET", "LF/F CFM", "LR/R CFM",
          "RF CFM", "RR CFM", "LF/F DEPRESSION", "LR/R DEPRESSION", "RF DEPRESSION", "RR DEPRESSION",
          "LF/F ACTUAL DEPR", "LR/R ACTUAL DEPR", "RF ACTUAL DEPR", "RR ACTUAL DEPR", "LF/F BOOSTER",
          "LR/R BOOSTER", "RF BOOSTER", "RR BOOSTER", "LF/F CFM DIF", "LR/R CFM DIF", "RF CFM DIF",
          "RR CFM DIF", "LF/F PERCENT DIF", "LR/R PERCENT DIF", "RF PERCENT DIF", "RR PERCENT DIF" };

} // namespace

int32_t ItemIdOf(int position, bool carb)
{
    // Carburetor ids follow the head ids: position 1 is id 38 (TotalCFM) and position 28 is id 65.
    if (carb)
        return position + 37;
    // Head positions 0..6 equal their ids. Positions 7..34 skip id 7, the booster column, so
    // position 7 is id 8. Positions 35..38 map to the tumble ids 74..77.
    if (position < 7)
        return position;
    if (position >= 35 && position <= 38)
        return position + 39;
    if (position == 39 || position == 40)
        return position - 3;
    return position + 1;
}

ItemPosition ItemIndexOf(int32_t dataId)
{
    // Ids 7, 66..73, and any id below 0 or above 77 match no range and fall through to position
    // -1.
    if (dataId >= 74 && dataId <= 77)
        return { int(dataId) - 39, false };
    if (dataId == 36 || dataId == 37)
        return { int(dataId) + 3, false };
    if (dataId >= 0 && dataId <= 6)
        return { int(dataId), false };
    if (dataId >= 8 && dataId <= 35)
        return { int(dataId) - 1, false };
    // Id 37 is taken above as head position 40, so carburetor position 0, whose id is also 37,
    // does not map back.
    if (dataId >= 38 && dataId <= 65)
        return { int(dataId) - 37, true };
    return {};
}

uint32_t defaultItemColor(int position)
{
    // The double modulo keeps negative positions in 0..6, so only the first seven palette entries
    // are used. For example, position 8 gives entry 1.
    return QBColor(((position % 7) + 7) % 7);
}

QString headItemName(int position)
{
    // A position outside the table gives an empty string instead of reading past the array.
    return position >= 0 && position <= kHeadItemCount ? QString::fromLatin1(kHeadNames[position])
                                                       : QString();
}

QString carbItemName(int position)
{
    return position >= 0 && position <= kCarbItemCount ? QString::fromLatin1(kCarbNames[position])
                                                       : QString();
}

DataItemTables buildDataItemTables()
{
    DataItemTables tables;
    // Position 0 is filled too: it gets id 0 in the head table and id 37 in the carburetor table,
    // with an empty name.
    for (int p = 0; p <= kHeadItemCount; ++p) {
        tables.HeadItems[p].dataId = ItemIdOf(p, false);
        tables.HeadItems[p].name = headItemName(p);
    }
    for (int p = 0; p <= kCarbItemCount; ++p) {
        tables.CarbItems[p].dataId = ItemIdOf(p, true);
        tables.CarbItems[p].name = carbItemName(p);
    }
    return tables;
}

void RenameItemsForUnit(DataItemTables& tables, const QString& flowUnitWord)
{
    // The unit word is used twice: first bare, then with " DIF" added for the difference items.
    // For example, "l/s" gives "Al/s" and "TOTAL l/s DIF". Only these flow positions are renamed;
    // every other name stays as built.
    QString w = flowUnitWord;
    tables.HeadItems[2].name = QStringLiteral("A") + w;
    tables.HeadItems[3].name = QStringLiteral("C") + w;
    tables.HeadItems[19].name = QStringLiteral("POTENTIAL ") + w;
    tables.CarbItems[1].name = QStringLiteral("TOTAL ") + w;
    w += QStringLiteral(" DIF");
    tables.CarbItems[2].name = QStringLiteral("TOTAL ") + w;
    tables.CarbItems[21].name = QStringLiteral("LF/F ") + w;
    tables.CarbItems[22].name = QStringLiteral("LR/R ") + w;
    tables.CarbItems[23].name = QStringLiteral("RF ") + w;
    tables.CarbItems[24].name = QStringLiteral("RR ") + w;
}

} // namespace parvane
