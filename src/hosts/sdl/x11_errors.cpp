#include "hosts/sdl/x11_errors.h"

#include <dlfcn.h>

#include "platform/dos_process.h"

namespace hosts::sdl {

namespace {

struct LossState {
    bool (*insideRun)() = nullptr;
    bool lost = false;
};
LossState loss;

// Xlib's IOErrorHandler, int (*)(Display*): it leaves Xlib by unwinding (the
// C libraries on the way are built with unwind tables).
int OnIoError(void*) {
    loss.lost = true;
    if (loss.insideRun != nullptr && loss.insideRun()) platform::process::EndRun(platform::process::EndKind::Lost);
    throw DisplayLost{};
}

// Xlib's ErrorHandler, int (*)(Display*, XErrorEvent*).
int OnRequestError(void*, void*) { return 0; }

}  // namespace

void WatchX11Errors(bool (*insideRun)()) {
    loss.insideRun = insideRun;
    // SDL links Xlib itself: the handlers are set in that same copy, found
    // without loading anything.
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (xlib == nullptr) return;
    using IoHandler = int (*)(void*);
    using SetIoHandler = IoHandler (*)(IoHandler);
    using Handler = int (*)(void*, void*);
    using SetHandler = Handler (*)(Handler);
    if (auto set = reinterpret_cast<SetIoHandler>(dlsym(xlib, "XSetIOErrorHandler"))) set(&OnIoError);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetErrorHandler"))) set(&OnRequestError);
    dlclose(xlib);
}

bool DisplayWasLost() { return loss.lost; }

}  // namespace hosts::sdl
