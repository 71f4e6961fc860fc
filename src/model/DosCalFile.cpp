/*
 * Decodes the DOS sensor calibration file into a DosSensorCal. The file's length alone decides the
 * form. The count-only form reads 16-bit counts and sets fixed high readings. The longer forms
 * read bridge values, counts in a different order, stored high readings and temperature
 * adjustments, and the longest form adds RTD counts and gains. All reads go through one ByteReader
 * and are checked once at the end.
 */
#include "model/DosCommon.h"

#include "model/ByteBuffer.h"
#include "model/Colours.h"
#include "model/Cp1252.h"
#include "model/FlowCalc.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <cmath>
#include <cstring>

// The DOS sensor calibration file.
namespace parvane::dos {

using namespace detail;

// --- DOS sensor calibration file -----------------------------------------

bool parseDosCal(const QByteArray& file, DosSensorCal& out)
{
    const int size = int(file.size());
    // Any other length is refused before reading, so the skip sizes taken from the layout tables
    // match the file's fields.
    if (size != layout::kCalSizeCounts && size != layout::kCalSizeBridge && size != layout::kCalSizeRtd)
        return false;
    DosSensorCal c;
    c.size = size;
    ByteReader r(file);
    if (size == layout::kCalSizeCounts) {
        r.skip(layout::sizeOf(layout::kCal64, "unused 1"));
        c.DeprLowCount = r.i16();
        c.DeprHiCount = r.i16();
        c.FlowLowCount = r.i16();
        c.FlowHiCount = r.i16();
        c.AuxLowCount = r.i16();
        c.AuxHiCount = r.i16();
        r.skip(layout::sizeOf(layout::kCal64, "unused 2"));
        c.PitotLowCount = r.i16();
        c.PitotHiCount = r.i16();
        r.skip(layout::sizeOf(layout::kCal64, "unused 3"));
        c.T1CalCount = r.i16();
        c.T2CalCount = r.i16();
        // The count-only form holds no high readings, so fixed values are set here.
        c.DeprHiReal = 34;
        c.FlowHiReal = 100;
        c.PitotHiReal = 34;
        c.AuxHiReal = 34;
    } else {
        r.skip(layout::sizeOf(layout::kCal114, "unused 1"));
        c.hasBridge = true;
        c.BrRes1 = r.f32();
        c.BrRatio1 = r.f32();
        c.BrRes2 = r.f32();
        c.BrRatio2 = r.f32();
        r.skip(layout::sizeOf(layout::kCal114, "unused 2"));
        c.T1CalCount = r.i16();
        c.T2CalCount = r.i16();
        c.DeprLowCount = r.i16();
        c.DeprHiCount = r.i16();
        c.FlowLowCount = r.i16();
        c.FlowHiCount = r.i16();
        c.PitotLowCount = r.i16();
        c.PitotHiCount = r.i16();
        c.AuxLowCount = r.i16();
        c.AuxHiCount = r.i16();
        r.skip(layout::sizeOf(layout::kCal114, "unused 3"));
        c.DeprHiReal = r.f32();
        c.FlowHiReal = r.f32();
        c.PitotHiReal = r.f32();
        c.AuxHiReal = r.f32();
        r.skip(layout::sizeOf(layout::kCal114, "unused 4"));
        c.Temp1Adjust = r.f32();
        c.Temp2Adjust = r.f32();
        // Only the longest form carries the RTD counts and gains, which is what sets hasRtd.
        if (size == layout::kCalSizeRtd) {
            c.hasRtd = true;
            r.skip(layout::sizeOf(layout::kCal114, "unused 5"));
            c.R1CalCount = r.i16();
            c.R2CalCount = r.i16();
            c.RtdGain1 = r.f32();
            c.RtdGain2 = r.f32();
        }
        // An adjustment above 100 marks a platinum probe and carries 150 extra.
        for (auto [adjust, kind] :
            { std::pair { &c.Temp1Adjust, &c.Temp1Kind }, std::pair { &c.Temp2Adjust, &c.Temp2Kind } }) {
            if (*adjust > 100.0f) {
                *adjust -= 150.0f;
                *kind = 1;
            } else {
                *kind = 0;
            }
        }
    }
    // The output is assigned only after every read has succeeded, so a short or failed parse
    // leaves the caller's value as it was.
    if (!r.ok())
        return false;
    out = c;
    return true;
}

bool ReadDosCalFile(const QString& path, DosSensorCal& out)
{
    QFile f(path);
    // The 1024-byte cap stops an unrelated large file from being read whole; the exact length
    // check is left to parseDosCal.
    if (!f.exists() || f.size() > 1024 || !f.open(QIODevice::ReadOnly))
        return false;
    return parseDosCal(f.readAll(), out);
}

} // namespace parvane::dos
