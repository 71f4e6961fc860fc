// benchsim: a simulated flow bench on pseudo-terminals.
//
//   benchsim --hardware 4 --link /tmp/bench
//
// prints the device path of each port it serves and runs until stopped. Point
// the program at it with PARVANE_COM<n>=<path>.
#include "Simulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <csignal>
#include <cstdio>

using namespace benchsim;

namespace {

// An option not given leaves out untouched, so the field keeps its struct value rather than the
// default text declared with the option.
bool number(const QCommandLineParser& p, const char* name, double& out)
{
    if (!p.isSet(name))
        return true;
    bool ok = false;
    out = p.value(name).toDouble(&ok);
    if (!ok)
        std::fprintf(stderr, "benchsim: --%s needs a number\n", name);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("benchsim");
    // The handlers quit the event loop, so app.exec returns and main ends normally.
    std::signal(SIGINT, [](int) { QCoreApplication::quit(); });
    std::signal(SIGTERM, [](int) { QCoreApplication::quit(); });

    QCommandLineParser p;
    p.setApplicationDescription(
        "Simulated flow bench electronics, meters and motor controller on pseudo-terminals.");
    p.addHelpOption();
    p.addOptions({
        { "hardware", "Electronics version: 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12.", "n", "4" },
        { "model", "Model code for version 8 (0-4 text models, 5 binary).", "n", "0" },
        { "link", "Create a symbolic link to the sensor port here.", "path" },
        { "dc-link", "Serve a vacuum-motor controller port, linked here.", "path" },
        { "swirl-link", "Serve a swirl meter port, linked here.", "path" },
        { "tumble-link", "Serve a tumble meter port, linked here.", "path" },
        { "dial", "Dial indicator format: A or B.", "A|B", "A" },
        { "swirl-in-frame", "Version 11: the swirl value travels in the sensor frame." },
        { "tumble-in-frame", "Version 11: the tumble values travel in the sensor frame." },
        { "no-depression-control", "The depression is fixed instead of following the motors." },
        { "depression", "Fixed depression (in H2O) without depression control.", "inH2O", "28" },
        { "exhaust", "Flow the exhaust side (negative ranges)." },
        { "valve-diameter", "Valve diameter of the test piece (in).", "in", "1.8" },
        { "lift", "Starting valve lift (in).", "in", "0" },
        { "range1", "Full-scale flow of range 1 (CFM); each range doubles it.", "cfm", "25" },
        { "manometer",
            "The flow channel carries manometer inches (benches that read percent from a table)." },
        { "ranges", "Full-scale flows of ranges 1, 2, ... (CFM), comma-separated; replaces --range1.",
            "list" },
        { "v3-pair-window", "Version 3: largest gap (s) between the two S of a request; 0 accepts any.", "s",
            "0.05" },
        { "metric", "Versions 12 and 8 Rev. D report metric units." },
        { "electronics-mode", "Flow Com / Companion electronics mode byte (5: automatic ranges).", "mode",
            "0" },
        { "range-change", "Seconds a range change keeps the bench temperature moving.", "s", "2" },
        { "scenario", "Scenario file of timed events.", "file" },
        { "log", "Append every command received to this file.", "file" },
    });
    // process handles --help itself and exits on unknown options.
    p.process(app);

    SimulatorOptions opt;
    bool ok = false;
    // The declared default "4" applies when --hardware is absent, so this fails only on
    // non-numeric text.
    opt.device.hardware = p.value("hardware").toInt(&ok);
    if (!ok) {
        std::fprintf(stderr, "benchsim: --hardware needs a number\n");
        return 2;
    }
    // Non-numeric model text silently becomes 0.
    opt.device.modelCode = p.value("model").toInt();
    // "B" in either case selects 2; any other text selects 1.
    opt.device.dlgKind = p.value("dial").compare("B", Qt::CaseInsensitive) == 0 ? 2 : 1;
    opt.device.swirlInFrame = p.isSet("swirl-in-frame");
    opt.device.tumbleInFrame = p.isSet("tumble-in-frame");
    opt.device.metric = p.isSet("metric");
    opt.device.cal.manometerFlow = p.isSet("manometer");
    opt.bench.depressionControl = !p.isSet("no-depression-control");
    opt.bench.intake = p.isSet("exhaust") ? -1 : 1;
    double lift = 0;
    // Stops at the first bad option, after that option has printed its own message.
    if (!number(p, "depression", opt.bench.fixedDepression)
        || !number(p, "valve-diameter", opt.piece.valveDiameter) || !number(p, "lift", lift)
        || !number(p, "range1", opt.bench.range1FullScale)
        || !number(p, "v3-pair-window", opt.device.version3PairWindow)
        || !number(p, "range-change", opt.device.rangeChangeSeconds))
        return 2;
    // The mode is read as a number and truncated, so "5.9" becomes 5.
    double mode = 0;
    if (!number(p, "electronics-mode", mode))
        return 2;
    opt.device.electronicsMode = int(mode);

    if (p.isSet("ranges")) {
        // Each comma-separated part is trimmed, so "25, 50,100" is accepted. An empty part such as
        // in "25,,50", or a value of zero or less, ends the program.
        for (const QString& part : p.value("ranges").split(u',')) {
            bool good = false;
            const double v = part.trimmed().toDouble(&good);
            if (!good || v <= 0) {
                std::fprintf(stderr, "benchsim: --ranges needs positive numbers separated by commas\n");
                return 2;
            }
            opt.bench.rangeFlows.push_back(v);
        }
    }

    // The sensor link may be empty; the port is still opened because openPort defaults to true for
    // it.
    opt.links[int(Port::Sensor)] = p.value("link");
    const char* extra[3] = { "dc-link", "swirl-link", "tumble-link" };
    // extra[i-1] names the link option for port index i, from DC at 1 to Tumble at 3.
    for (int i = 1; i < 4; ++i) {
        if (p.isSet(extra[i - 1])) {
            opt.links[i] = p.value(extra[i - 1]);
            opt.openPort[i] = true;
        }
    }
    // Each meter is simulated only when its port is served.
    opt.device.swirlMeter = opt.openPort[int(Port::Swirl)];
    opt.device.tumbleMeter = opt.openPort[int(Port::Tumble)];

    if (p.isSet("scenario")) {
        QFile f(p.value("scenario"));
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "benchsim: cannot read %s\n", qPrintable(f.fileName()));
            return 2;
        }
        std::string error;
        // A bad scenario ends the program before any port is opened.
        if (!parseScenario(f.readAll().toStdString(), opt.scenario, error)) {
            std::fprintf(stderr, "benchsim: %s: %s\n", qPrintable(f.fileName()), error.c_str());
            return 2;
        }
    }

    Simulator sim(opt);
    // The lift goes to the bench the simulator built from opt.
    sim.bench().setLift(lift);
    if (!sim.start()) {
        std::fprintf(stderr, "benchsim: %s\n", qPrintable(sim.errorString()));
        return 1;
    }
    // Prints one "name path" line per served port and flushes, so a script reading the output sees
    // the paths at once.
    for (Port port : { Port::Sensor, Port::DC, Port::Swirl, Port::Tumble }) {
        if (!sim.devicePath(port).isEmpty())
            std::printf("%s %s\n", portName(port), qPrintable(sim.devicePath(port)));
    }
    std::fflush(stdout);

    std::unique_ptr<QFile> logFile;
    if (p.isSet("log")) {
        logFile = std::make_unique<QFile>(p.value("log"));
        if (!logFile->open(QIODevice::Append | QIODevice::Text)) {
            std::fprintf(stderr, "benchsim: cannot write %s\n", qPrintable(logFile->fileName()));
            return 2;
        }
    }
    // logged is the index of the next unwritten log entry. Each signal writes every entry added
    // since the last one, and entries are consumed even without a log file.
    size_t logged = 0;
    QObject::connect(&sim, &Simulator::commandReceived, &sim, [&](int) {
        const auto& log = sim.device().log();
        for (; logged < log.size(); ++logged) {
            const LoggedCommand& c = log[logged];
            QString hex;
            for (uint8_t b : c.bytes)
                hex += QString::asprintf("%02X ", b);
            // Each line holds the time (width 10, three decimals), the port name padded to six
            // characters, the bytes as hex pairs such as "53 0D", two spaces and the device's
            // description.
            const QString line = QString::asprintf("%10.3f %-6s ", c.time, portName(c.port)) + hex.trimmed()
                + "  " + QString::fromStdString(c.what) + "\n";
            if (logFile) {
                logFile->write(line.toUtf8());
                logFile->flush();
            }
        }
    });
    QObject::connect(&sim, &Simulator::unplugged, &sim, [](int port) {
        std::printf("%s unplugged\n", portName(Port(port)));
        std::fflush(stdout);
    });
    // Exit codes are 2 for bad arguments or files, 1 when the ports cannot be opened, and
    // otherwise whatever the event loop returns.
    return app.exec();
}
