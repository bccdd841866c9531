/*
 * Puts the emulated services into their starting state and runs one program on them. ResetMachine
 * comes first; RunProgram then calls the entry and turns the way it ended into a kind and an exit
 * status.
 */
#include "platform/machine.h"

#include "platform/console.h"
#include "platform/files.h"
#include "platform/fpu.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/observer.h"
#include "platform/speaker.h"
#include "platform/trace.h"
#include "platform/vga.h"

namespace platform {

// Each setting follows the Reset of its service, which would otherwise overwrite it: mouse::Reset
// puts the button count back to 2.
void ResetMachine(const MachineConfig& config) {
    vga::Reset();
    vga::SetRefuseMode(config.refuseVideoMode);
    console::Reset();
    keyboard::Reset();
    files::Reset();
    mouse::Reset();
    mouse::SetDriverButtons(config.mouseButtons);
    printer::Reset();
    printer::SetSink(config.printerSink);
    clock::Reset();
    if (config.clock) clock::SetFixed(*config.clock);
    speaker::Reset();
    fpu::Reset();
    trace::Reset();
    process::Reset();
    process::SetParameters(config.parameters);
    observer::SetListener(nullptr);
    SetHost(config.host);
}

RunResult RunProgram(void (*entry)()) {
    process::EndKind kind = process::EndKind::Quit;
    {
        // The program's arithmetic, cut toward zero, for the run only.
        fpu::RunScope arithmetic;
        try {
            entry();
        } catch (const process::Ended& ended) {
            // Only process::Ended is caught; another exception leaves RunProgram without the final
            // trace line.
            kind = ended.kind;
        }
    }
    printer::Flush();
    trace::Line(std::string("end ") + process::EndName(kind));
    return RunResult{kind, process::ExitStatus(kind)};
}

}  // namespace platform
