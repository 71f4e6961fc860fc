#pragma once
// What the readers and writers of the earlier product's DOS files share:
// the sizes of their fixed parts and the helpers that turn a test's values
// into their stored forms and back. For DosFiles*.cpp only.
#include "model/DosFiles.h"
#include "model/DosLayouts.h"

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace parvane::dos::detail {

// Size limits that keep a damaged or foreign file from costing much memory:
// the largest real multi-test files are a few megabytes.
inline constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;

inline constexpr int kNotesSize = layout::sizeOf(layout::kSingle, "notes");
inline constexpr int kSingleStart = layout::kSingleBlockStart; // magic, letter, notes
inline constexpr int kTk3HeaderSize = layout::kTestHeaderSize; // per-test header
inline constexpr int kDirEntrySize = layout::spanOf(layout::kDirEntry);
inline constexpr int kNewFileStart = layout::kDirectoryAt2 + kDirEntrySize * layout::kNewFileRoom;
static_assert(kNotesSize == 513 && kNewFileStart == 327);
inline constexpr int kMinBlock = 312;
inline constexpr int kMaxPitot = 12;

Result fail(int16_t flag, const QString& message);

bool readWholeFile(const QString& path, QByteArray& out, QString& why);

bool writeWholeFile(const QString& path, const QByteArray& data, QString& why);

// Tenths: a 16-bit integer holding ten times the value. A value beyond
// +-1000 cannot be held and is stored as 70.0.
int16_t toTenths(float v);

int16_t toInt16(float v);

// Pitot columns a row carries.
int pitotColumns(int pitotPerLift);

// The columns of one row of a multi-test block, in stored order.
std::vector<int> rowLayout(int kind, int pitotPerLift);

bool knownKind(int kind);

QString trimmed8(const QString& s);

// Port-map plane byte: bits 0-1 kind, bits 2-4 row figure, bits 5-7 columns.
// Kind-3 planes store (rows - 4) / 2.
bool planeByte(const TestCondition& c, int p, uint8_t& out, QString& why);

void applyPlaneByte(TestCondition& c, int p, uint8_t b);

// The range calibrations of a multi-test header ("range calibrations" of its layout): 22 slots, as
// (side, index) with side +1 intake, -1 exhaust.
std::vector<std::pair<int, int>> rangeSlots(int benchKind);

// Both sides of a condition from values the old files keep once.
void setBothSides(TestCondition& c, float vdia, float stem, float inner, float angle);

} // namespace parvane::dos::detail
