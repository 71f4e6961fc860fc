#pragma once
namespace parvane {

class Program;
class frmMain;

// Every window library's openers, registered with the program over the frame.
// Each library adds one line to this function when its windows land.
void registerWindows(Program& program, frmMain& frame);

} // namespace parvane
