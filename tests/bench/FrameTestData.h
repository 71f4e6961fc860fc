#pragma once
// Golden frames, written out by hand field by field; each CRC was computed
// with an independent CRC-16/XMODEM tool, never with the code under test.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace golden {

using Bytes = std::vector<uint8_t>;

// Version 2: Temp1 2048, Temp2 1024, range word 768, pitot 1595, depression
// 2200, flow 3200, aux 1500, dial A "012345" inch, status 0x28 (intake, record).
inline const Bytes kVer2 = { 0x00, 0x00, 0x00, 0x08, 0x00, 0x04, 0x00, 0x03, 0x3B, 0x06, 0x98, 0x08, 0x80,
    0x0C, 0xDC, 0x05, 0x01, 0x23, 0x45, 0x05, 0x00, 0x28, 0x96, 0x8B };

// Version 3/4/7/9: Aux2 1500, Temp2 1000, Temp1 2000, range word 1792,
// pitot 990, depression 990, flow 1000, aux 1234, dial B "12345" m=4 inch,
// status 0x50 (lift valid, record, exhaust), 7 valve steps.
inline const Bytes kVer3 = { 0xDC, 0x05, 0xE8, 0x03, 0xD0, 0x07, 0x00, 0x07, 0xDE, 0x03, 0xDE, 0x03, 0xE8,
    0x03, 0xD2, 0x04, 0x08, 0x21, 0x43, 0x45, 0x01, 0x50, 0x07, 0xC3, 0x1B };

// kVer3 with 8 valve steps instead of 7.
inline const Bytes kVer3Steps8 = { 0xDC, 0x05, 0xE8, 0x03, 0xD0, 0x07, 0x00, 0x07, 0xDE, 0x03, 0xDE, 0x03,
    0xE8, 0x03, 0xD2, 0x04, 0x08, 0x21, 0x43, 0x45, 0x01, 0x50, 0x08, 0x32, 0xF4 };

// Version 11: flow 3200, depression 2200, pitot 2200, Temp2 1000, Temp1 2000,
// range word 2560, aux 1500, aux2 1750, dial A "002540" negative mm, status
// 0x60 (lift valid, intake), tumble/swirl words 0x8064 (-100) and 200.
inline const Bytes kVer3Ext = { 0x80, 0x0C, 0x98, 0x08, 0x98, 0x08, 0xE8, 0x03, 0xD0, 0x07, 0x00, 0x0A, 0xDC,
    0x05, 0xD6, 0x06, 0x00, 0x25, 0x40, 0x16, 0x00, 0x60, 0x00, 0x64, 0x80, 0xC8, 0x00, 0x40, 0x4E };

// Version 12, English: flags 0x49 (test pressure 10, record, ack), range code
// 3, pitot 12500, air speed 2345, depression 28000, flow 4567, temperature 725.
inline const Bytes kTKB = { 0x49, 0x03, 0xD4, 0x30, 0x29, 0x09, 0x60, 0x6D, 0xD7, 0x11, 0xD5, 0x02, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x44, 0xCD };
// The same values, flags 0x22 (test pressure 28, metric, m3/min), range code 10.
inline const Bytes kTKBMetric = { 0x22, 0x0A, 0xD4, 0x30, 0x29, 0x09, 0x60, 0x6D, 0xD7, 0x11, 0xD5, 0x02,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x82, 0x4B };

// Rev. D: flags 0x06 (record, ack, metric), mode 1, group 5, byte 3 = 2,
// pitot 254, air speed 300, depression 7112, flow 1000, flag byte 0x08.
inline const Bytes kPV_D = { 0x06, 0x01, 0x05, 0x02, 0xFE, 0x00, 0x2C, 0x01, 0xC8, 0x1B, 0xE8, 0x03, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0xA2, 0x56 };
// The same with mode byte 4 (valid CRC).
inline const Bytes kPV_DMode4 = { 0x06, 0x04, 0x05, 0x02, 0xFE, 0x00, 0x2C, 0x01, 0xC8, 0x1B, 0xE8, 0x03,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x41, 0x29 };

// Companion, 84 bytes: fields (offset, bytes) over zeros, then CRC 0x85 0x12.
inline Bytes companion()
{
    Bytes f(84, 0);
    const std::vector<std::pair<size_t, Bytes>> fields = {
        { 0, { 0xC0 } }, // status: record, lift valid
        { 1, { 0x4F, 0xA0 } }, // flow count 20384
        { 3, { 0x81, 0x00 } }, // depression count 33024
        { 5, { 0x20, 0x00 } }, // pitot count 8192
        { 9, { 0x57, 0xFF } }, // temperature 2: segment 5, position 2047
        { 11, { 0x90, 0x00 } }, // temperature 1: segment 9, position 0
        { 15, { 0x80, 0x00 } }, // aux count 32768
        { 17, { 0x02, 0x58 } }, // range flow 600
        { 19, { 0x40, 0x00 } }, // span 16384
        { 22, { 0x01 } }, // e(1) = 1
        { 36, { 0x0F, 0xA0 } }, // Z(0) 4000
        { 38, { 0x01, 0x00 } }, // Z(1) 256
        { 52, { 0x20, 0x00 } }, // F(0) 8192
        { 54, { 0x00, 0xFE } }, // F(1) 254
        { 56, { 0x01, 0x00 } }, // F(2) 256
        { 66, { 0x00, 0x64 } }, // F(7) 100
        { 70, { 0x03 } }, // range 3
        { 76, { 0x08, 0x20, 0x45, 0x20, 0x00 } }, // dial B "02540" m=2 (mm)
        { 81, { 0x09 } }, // valve steps
        { 82, { 0x85, 0x12 } }, // CRC
    };
    for (const auto& [at, bytes] : fields)
        std::copy(bytes.begin(), bytes.end(), f.begin() + long(at));
    return f;
}

// Flow Com text frame of `length` (328 or 316) bytes: '0' filler between STX
// and ETX, fields written at their offsets. Same values as the Companion frame
// plus record status, SwirlPort 7 aux channel values and range status exhaust.
inline Bytes flowCom(size_t length = 328)
{
    std::string t(length, '0');
    t.front() = '\x02';
    t.back() = '\x03';
    const std::vector<std::pair<size_t, std::string>> fields = {
        { 1, "40" }, // status: record
        { 39, "4FA0" }, // flow count
        { 45, "8100" }, // depression count
        { 51, "2000" }, // pitot count
        { 63, "57FF" }, // temperature 2: segment 5, position 0x7FF
        { 69, "9000" }, // temperature 1: segment 9, position 0
        { 81, "8000" }, // aux count
        { 119, "0258" }, // range flow 600
        { 123, "4000" }, // span
        { 129, "01" }, // e(1)
        { 175, "0FA0" }, // Z(0)
        { 179, "0100" }, // Z(1)
        { 207, "2000" }, // F(0)
        { 211, "00FE" }, // F(1)
        { 215, "0100" }, // F(2)
        { 235, "0064" }, // F(7)
        { 289, "03" }, // range
        { 291, "02" }, // mode
        { 305, "01" }, // range status: exhaust
    };
    for (const auto& [at, text] : fields)
        t.replace(at, text.size(), text);
    return Bytes(t.begin(), t.end());
}

} // namespace golden
