// Observation points of the program for tools that watch a run (the batch
// report): the notices it shows and the samples of a drawing.  Calling them
// changes nothing in the program; without a listener they do nothing.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform::observer {

class Listener {
public:
    virtual ~Listener() = default;
    // A notice (Shift-JIS) that waits for a key was shown.
    virtual void Notice(std::string_view) {}
    // One sample of a drawing: index from 0, X, Y; ok false when the
    // evaluation failed (Y meaningless); visible; the error bits it added.
    virtual void Sample(int, double, double, bool, bool, std::uint8_t) {}
    // A drawing started / ended; drawnToEnd false when it stopped on one of
    // its own error messages.
    virtual void DrawStarted() {}
    virtual void DrawEnded(bool) {}
    // The form's key loop found no key and is about to wait.
    virtual void FormWaiting() {}
};

void SetListener(Listener* l);
void Notice(std::string_view sjis);
void Sample(int index, double x, double y, bool ok, bool visible, std::uint8_t bits);
void DrawStarted();
void DrawEnded(bool drawnToEnd);
void FormWaiting();

}  // namespace platform::observer
