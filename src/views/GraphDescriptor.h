#pragma once
// What a graph window is made of, as data: its curve slots and how each maps
// to a Y scale and a plot-style group, its Y scales and x-axis modes with the
// settings that hold their ranges, and where in the application state its
// tests, curves, lines, zoom and list layout live. The window and its dialogs
// read everything through a descriptor, so a second graph (carburetors) is a
// second descriptor, not a second window.
#include "core/AppState.h"
#include "views/ScaleBox.h"

#include <QString>
#include <cstdint>
#include <span>

namespace parvane::views {

// One Y scale of the chart.
struct YScaleDef {
    int number = 0; // the control's scale number
    ScaleEnds ProjectSettings::*ends = nullptr; // lo = bottom, hi = top, stored units
    BoxFormat box; // how its range is shown and typed
};

// One x-axis mode.
struct XModeDef {
    int mode = 0;
    ScaleEnds ProjectSettings::*ends = nullptr; // lo = left, hi = right, stored units
    BoxFormat box;
    float maxStep = 1;
    float minStep = 0.0005f;
    const char* readoutFormat = "#0.0000";
};

// A row of range boxes in the graph setup: its caption and the x-axis mode
// or Y scale number whose range it edits.
struct SetupRow {
    const char* caption;
    int number;
};

struct GraphDescriptor {
    QString windowName; // the active-window name the main window tells graphs by
    QString caption;
    QString setupCaption; // the setup dialog's title
    QString setupTabPrefix; // before the X/Y tab names ("Graph ")
    QString backColorTitle; // the background colour dialog's title
    bool carb = false;
    int slotCount = 0;
    int styleGroupCount = 0;
    std::span<const YScaleDef> yScales;
    std::span<const XModeDef> xModes;
    std::span<const SetupRow> setupX; // x-axis modes
    std::span<const SetupRow> setupY; // Y scales; with an extra slot the last one is the extra scale
    // The slot whose name the operator gives ("AuxName"); 0 when none.
    int extraSlot = 0;
    // The scale lists of the setup, scale number = index + 1.
    std::span<const char* const> scaleChoices;
    std::span<const char* const> xModeChoices;
    // The x-axis mode of each entry of xModeChoices; empty: entry i is mode i + 1.
    std::span<const int> xModeChoiceModes;
    std::span<const char* const> styleGroupNames;
    int (*scaleNoForItem)(int32_t dataId, const Units& units) = nullptr;
    int (*styleGroupForItem)(int32_t dataId) = nullptr;
    // Scale names: short (axis) and long (scale title).
    QString (*scaleShortName)(int scaleNo, const AppState& st) = nullptr;
    QString (*scaleLongName)(int scaleNo, const AppState& st) = nullptr;
    QString (*xModeName)(int mode, const Units& units) = nullptr;

    // Where the graph's state lives.
    LoadedTestList& (*tests)(AppState& st) = nullptr;
    DataItem& (*slot)(AppState& st, int s) = nullptr; // s = 1..slotCount
    FlowTest* (*reference)(AppState& st) = nullptr;
    int16_t AppState::*highlight = nullptr;
    int16_t AppState::*referenceIndex = nullptr;

    ZoomWindow ProjectSettings::*zoom = nullptr;
    CursorLines ProjectSettings::*cursor = nullptr;
    float ProjectSettings::*lineStep = nullptr;
    bool ProjectSettings::*colorByTest = nullptr;
    bool ProjectSettings::*gridLines = nullptr;
    bool ProjectSettings::*cursorLines = nullptr;
    bool ProjectSettings::*thickLines = nullptr;
    bool ProjectSettings::*twoScales = nullptr;
    bool ProjectSettings::*annotate = nullptr;
    QString ProjectSettings::*annotation = nullptr;
    int16_t ProjectSettings::*gridThreshold = nullptr;
    int16_t ProjectSettings::*printNotes = nullptr;
    int16_t ProjectSettings::*leftScale = nullptr;
    int16_t ProjectSettings::*rightScale = nullptr;
    int16_t ProjectSettings::*layout = nullptr;
    int32_t ProjectSettings::*xMode = nullptr;
    int32_t ProjectSettings::*backColor = nullptr;
    float ProjectSettings::*listsWidth = nullptr; // pane sizes, twips
    float ProjectSettings::*listsHeight = nullptr;
    std::span<int32_t> (*styles)(ProjectSettings& s) = nullptr;
    std::span<int32_t> (*legend)(ProjectSettings& s) = nullptr;
    std::span<int16_t> (*curveOrder)(ProjectSettings& s) = nullptr; // 1..slotCount at 1..
    std::span<int16_t> (*testListWidths)(ProjectSettings& s) = nullptr;
    std::span<int16_t> (*curveListWidths)(ProjectSettings& s) = nullptr;
    std::span<int16_t> (*testColumnOrder)(ProjectSettings& s) = nullptr;
    std::span<int16_t> (*curveColumnOrder)(ProjectSettings& s) = nullptr;

    int helpLists = 16;
    int helpChart = 17;
    int helpSetup = 18;
    int helpCurve = 20;

    const YScaleDef* yScale(int number) const;
    const XModeDef* xModeDef(int mode) const;
    // The setup's x-axis list: entry of a mode and mode of an entry (0 and
    // the first mode when unknown).
    int xModeChoiceOf(int mode) const;
    int xModeOfChoice(int entry) const;
};

const GraphDescriptor& headGraphDescriptor();
const GraphDescriptor& carbGraphDescriptor();

// The carburetor graph's slot tables: barrel depressions go on the mercury
// scale while carburetor depressions are shown in mercury.
int carbScaleNoForItem(int32_t dataId, bool carbInHg);
int carbStyleGroupForItem(int32_t dataId);

// The head graph's slot tables.
int headScaleNoForItem(int32_t dataId); // 0 for ids no slot carries (7 gives 11)
int headStyleGroupForItem(int32_t dataId);

// Plot styles: 0 line, 1 points, 2 both; anything else draws as a line.
int cleanStyle(int32_t style);

// The extra scale's name as the program may use it: trimmed, without "=",
// "[" and "]" (they break the project file's keys built from it); "Extra"
// when nothing is left.
QString cleanExtraName(const QString& typed);
// True when that name is already another head curve's name (its keys would
// collide with that curve's).
bool extraNameTaken(const QString& name, const DataItemTables& items);

} // namespace parvane::views
