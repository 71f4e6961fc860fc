#pragma once
// The three report setups: "Report Setup" (heading, legend, switches and the
// sixty report definitions, edited on a copy), the intake/exhaust report's
// tests, lifts and columns, and the measuring printout's channels. What they
// compute (column lists, x box shifting, channel copies) is plain code here.
#include "core/AppState.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <span>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabBar;

namespace parvane {
class AppContext;
}

namespace parvane::views {

// The column combo of report kind 0..5: the code of each list position, and
// its text. Compare kinds start with the statistics, then "[Blank]", the
// curves in `curveOrder` (slot at row 1..), then the range and manometer codes.
std::vector<int32_t> reportColumnCodes(int kind, std::span<const int16_t> curveOrder);
QStringList reportColumnTexts(int kind, std::span<const int16_t> curveOrder, const DataItemTables& items);
// List position of a code (the "[Blank]" position for a code not listed).
int reportColumnPosition(const std::vector<int32_t>& codes, int32_t code);

// "List Data by:" of a kind, and the x mode of an entry and back.
QStringList reportXAxisTexts(int kind);
int reportXModeOfEntry(int kind, int entry);
int reportEntryOfXMode(int kind, int mode);

// Insert and Delete on the x boxes: compare data shifts single boxes, compare
// area whole intervals (left and right end together). `box` is 0..23.
void insertXBox(std::array<QString, 24>& boxes, int box, bool area);
void deleteXBox(std::array<QString, 24>& boxes, int box, bool area);
// The left and right box of interval 0..11, and the interval of a box.
int intervalLeftBox(int interval);
int intervalOfBox(int box);

// The measuring printout's flags copied to the carburetor channels.
void copyCarbChannels(std::array<bool, 78>& flags);

class ReportSetup : public QDialog {
    Q_OBJECT
public:
    ReportSetup(AppContext& ctx, QWidget* parent = nullptr);

    // The tab shown (0 "General", 2.. report kind + 2) and the definition
    // being edited of each kind.
    void selectTab(int tab);
    void selectDefinition(int definition);
    QComboBox* columnCombo(int i) const { return cmbContents[size_t(i)]; }
    QComboBox* xAxisCombo() const { return cmbXAxis; }
    QLineEdit* xBox(int i) const { return txtLift[size_t(i)]; }
    QPushButton* insertButton() const { return cmdInsert; }
    QPushButton* deleteButton() const { return cmdDelete; }
    // The working copy of the definitions.
    const std::array<std::array<ReportDefinition, kReportKinds>, kReportDefinitions>& copy() const
    {
        return copy_;
    }

    void accept() override;

private:
    void buildGeneral(QWidget* page);
    void buildReportPage(QWidget* page);
    void tabChanged(int tab);
    void showDefinition();
    void storeDefinition();
    void retitleXFrame();
    void insertOrDelete(bool insert);
    void xBoxLeft(int box);
    ReportDefinition& current();
    int kind() const { return tab_ - 2; }

    AppContext& ctx_;
    std::array<std::array<ReportDefinition, kReportKinds>, kReportDefinitions> copy_ {};
    std::array<int, kReportKinds> chosen_ {};
    int tab_ = 0;
    bool reportShown_ = false;
    int focusBox_ = -1;
    std::vector<int32_t> codes_;

    QTabBar* TabStrip1;
    QStackedWidget* pages_;
    QPlainTextEdit* txtHeading;
    std::array<QComboBox*, 6> cmbPrintLegend {};
    std::array<QLineEdit*, 6> txtLegendColumnWidth {};
    QCheckBox* chkAnnotate;
    QCheckBox* opt80Col;
    QCheckBox* optIncDate;
    QCheckBox* optIncTime;
    std::array<QRadioButton*, 10> optCustomRep {};
    QLineEdit* txtCustomRepTitle;
    QComboBox* cmbXAxis;
    QCheckBox* chkNotes;
    QCheckBox* chkAvg;
    std::array<QComboBox*, 8> cmbContents {};
    QGroupBox* fraX;
    std::array<QLineEdit*, 24> txtLift {};
    std::array<QLabel*, 24> lblLift {};
    std::array<QLabel*, 12> lblTo {};
    QPushButton* cmdInsert;
    QPushButton* cmdDelete;
};

// "Intake / Exhaust Report": four tests, twelve lifts, six columns.
class frmIE_ReportSetup : public QDialog {
    Q_OBJECT
public:
    frmIE_ReportSetup(AppContext& ctx, QWidget* parent = nullptr);
    QComboBox* testCombo(int i) const { return cmbTest[size_t(i)]; }
    QLineEdit* liftBox(int i) const { return txtLift[size_t(i)]; }
    // The tests chosen (null for none), after "Make Report".
    const std::array<const FlowTest*, 4>& chosen() const { return chosen_; }
    void accept() override;

private:
    AppContext& ctx_;
    std::array<QComboBox*, 4> cmbTest {};
    std::array<QLineEdit*, 12> txtLift {};
    std::array<QCheckBox*, 6> chkColumns {};
    std::array<const FlowTest*, 4> chosen_ {};
};

// ConfigureIE_Report: the dialog, modal; `onMake` gets the chosen tests when
// "Make Report" is pressed.
void ConfigureIE_Report(
    AppContext& ctx, QWidget* parent, std::function<void(const std::array<const FlowTest*, 4>&)> onMake);

// "Configure Real-time Screen Printout": the printed channels.
class frmRTReportSetup : public QDialog {
    Q_OBJECT
public:
    frmRTReportSetup(AppContext& ctx, QWidget* parent = nullptr);
    QCheckBox* channel(int id) const;
    void accept() override;

private:
    AppContext& ctx_;
    std::vector<std::pair<int, QCheckBox*>> chkChanPrinted;
};

} // namespace parvane::views
