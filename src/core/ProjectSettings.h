#pragma once
// The operator's working settings kept in the project file that no other part
// of the application state holds already. Members carry the file's key names
// (an indexed key "TListW" & i is the array TListW); keys whose stem repeats
// in several sections get a name that says which list they order. Values as
// stored: singles, 16/32-bit integers, flags as bool. Ranges inclusive.
//
// The defaults live with the keys (ProjectFile.cpp): a new state gets them
// from DefaultIniValues, so there is one list of them.
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

namespace parvane {

// The zoom window of a graph, fractions of the full scale.
struct ZoomWindow {
    float Y1Z {}, Y2Z {}, X1Z {}, X2Z {};
    bool operator==(const ZoomWindow&) const = default;
};

// Cursor lines of a graph window, in x-axis units.
struct CursorLines {
    float LftLine {}, RhtLine {}, VLine {}, RefLine {};
    bool RefUsed {};
    bool operator==(const CursorLines&) const = default;
};

// One low..high pair of scale ends.
struct ScaleEnds {
    float lo {};
    float hi {};
    bool operator==(const ScaleEnds&) const = default;
};

// A test named in the "LOADED" section: reopened at start-up, and written back
// unchanged while no reader can open it.
struct LoadedEntry {
    QString File;
    QString Nam;
    int32_t Kind {};
    bool inDB {};
    int32_t ID {};
    bool Tag {}; // shown
    bool RTag {}; // the list's reference test
    bool operator==(const LoadedEntry&) const = default;
};

// Find-tests criteria (the test finder's last search).
struct FindCriteria {
    QString LdOp;
    QString LdCust;
    QDate LdFDat {};
    QDate LdTDat {};
    bool LdADat {};
    bool LdTdy {};
    int16_t LdIE {};
    int16_t LdTKind {};
    std::array<int16_t, 4> LdUAO {};
    std::array<int16_t, 4> LdFld {};
    std::array<int16_t, 4> LdRel {};
    std::array<QString, 4> LdPrm;
    std::array<int16_t, 3> LdSrt {};
    std::array<int16_t, 5> ShCol {};
    bool operator==(const FindCriteria&) const = default;
};

struct ProjectSettings {
    // "GRAPH": port map window options.
    bool Nums {};
    bool Stacked {};
    bool UScale {};
    float MapsPer {};
    // Head graph.
    ZoomWindow zoom {};
    int16_t GridTh {};
    bool ColorCtrl {};
    bool Grids {};
    float CrsrStp {};
    bool CrsrLines {};
    bool ThkLine {};
    CursorLines cursor {};
    bool Annotate {};
    int16_t GPrintNotes {};
    int16_t MPrintNotes {};
    std::array<int16_t, 5> CListW {}; // head curve list 0..4
    std::array<int16_t, 9> TListW {}; // head test list 0..8
    std::array<int16_t, 6> MListW {}; // port map test list 0..5
    QString GAnnotation;
    int32_t GBkgClr {};
    int32_t MBkgClr {};
    std::array<int32_t, 13> PStyle {}; // per curve group: 0 line, 1 points, 2 both
    std::array<int32_t, 6> GLegend {};
    // Carburetor graph.
    ZoomWindow czoom {}; // "CY1Z" ..
    int16_t CGridThd {};
    bool CColorCtrl {};
    bool CGLines {};
    float CCrsrStp {};
    bool CCrsrLines {};
    bool CThkLine {};
    CursorLines ccursor {}; // "CLftLine" .. "CRefUsed"
    bool CAnnotate {};
    int16_t CPrintNotes {};
    std::array<int16_t, 5> CCListW {};
    std::array<int16_t, 9> CTListW {};
    int32_t CBkgClr {};
    std::array<int32_t, 6> CPStyle {};
    std::array<int32_t, 6> CGLegend {};

    // "G SCALES": head graph x scales (Lft/Rht) and y scales (Bot/Top).
    ScaleEnds Lift {}, LD {}, Dpr {}, Hg {}, Crtn {};
    ScaleEnds Cfm {}; // "Cfm Scale Left", "CfmRht"
    ScaleEnds CfmY {}, CfmD {}, PcntD {}, Sw {}, Temp {};
    ScaleEnds LiftY {}, PcOf {}, Ex {}, Vel {}, Coef {}, Depr {}, HgY {};
    bool Scales2 {};
    int16_t LftScale {};
    int16_t RhtScale {};
    int32_t XScale {};
    // Carburetor graph scales.
    ScaleEnds CDpr {}, CHg {}, CCfm {}; // x: "CDeprLft".., "CHgLft".., "CCfmLft"..
    ScaleEnds CCfmY {}, CCfmD {}, CPcD {}, Jet {}, CDepr {}, CHgY {}, EquJet {};
    bool CScales2 {};
    int16_t CLftScale {};
    int16_t CRhtScale {};
    int32_t CXScale {};

    // "WINDOWS": layout sizes in twips.
    float P0H {}, P0W {}, P2H {}, BP0H {}, BP0W {}, BP2H {};
    int16_t GLay {};
    float MP0H {}, MP0W {}, MP2H {};
    float CP0H {}, CP0W {}, CP2H {}, CBP0H {}, CBP0W {}, CBP2H {};
    int16_t CLay {};
    bool MTbar {};
    int16_t FontSz {};
    float SUCW0 {}, SUCW1 {}, HdCW0 {}, HdCW1 {};

    // "KBD": data sheet column order 1..29 (index 0 unused).
    std::array<int16_t, 30> KbdColOrd {}; // "Col" & i & "Ord"
    bool MKbdMode {};

    // "C LIST": curve list column orders 0..4 and curve orders (index 0 unused).
    std::array<int16_t, 5> CurveColOrd {}; // head, "Col" & i & "Ord"
    std::array<int16_t, 39> CrvRw {}; // head curves 1..38
    std::array<int16_t, 5> CCurveColOrd {}; // carburetor
    std::array<int16_t, 29> CCrvRw {}; // carburetor curves 1..28

    // "REPORTS".
    bool UAnn {};
    QString Ann;
    bool Note {}, Date {}, Time {}, Col80 {};
    QString headingTop; // heading element -1: kept in memory only
    QStringList Hdng; // headings 0..n ("HdLnes" is n)
    std::array<int32_t, 6> Lgnd {};
    std::array<int16_t, 6> LgWd {};
    int32_t IER_I1 {}, IER_I2 {}, IER_E1 {}, IER_E2 {};
    std::array<float, 13> IER_Lft {}; // 1..12
    std::array<bool, 7> IER_Col {}; // 1..6

    // "RT_PRINT": printed channels 0..77.
    std::array<bool, 78> CH {};

    // "OTHER".
    QString TInc;
    QString TKPath;
    float DprPLv {};
    float LiftInc {};
    float DspIntv {};
    int32_t TempDec {}, FlwDec {}, DprDec {};
    int32_t MRMthd {};
    float DCRng {};
    int32_t MRSmpls {};
    float MRSecs {};
    int32_t CustID {};
    QString Oper;
    bool FNOnI {};
    bool LdOnI {};
    std::array<int16_t, 9> DBLdW {}; // index -2..6 at 0..8
    float AFR {};
    int32_t TSetupID {};

    // "LOADED": list column orders and the find criteria.
    std::array<int16_t, 9> TestColOrd {}; // head test list, "Col" & i & "Ord"
    std::array<int16_t, 6> MColOrd {}; // port map test list
    std::array<int16_t, 9> CTestColOrd {}; // carburetor test list, "CCol " & i & "Ord"
    FindCriteria find {};
    // Entries that could not be reopened for want of a reader; kept so the
    // file does not lose them.
    std::vector<LoadedEntry> keptHead, keptMap, keptCarb;

    bool operator==(const ProjectSettings&) const = default;
};

} // namespace parvane
