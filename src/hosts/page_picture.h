// What a window or a web page shows: a picture of the page with what lies
// over it there only, never in the page, a screenshot or a print: the mouse
// driver's arrow and the input method's composition at the console's cursor.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "hosts/composition_text.h"
#include "platform/vga.h"

namespace hosts {

class PagePicture {
public:
    // The arrow at page pixel (x, y) (hot spot at its top left), or none.
    void SetArrow(bool shown, int x, int y);
    // The composition (UTF-8; empty: none).  True when it changed.
    bool SetComposition(std::string_view utf8);
    bool Composing() const { return !composition_.empty(); }

    // The current page with the arrow and the composition (drawn from the
    // cell column, row) over it.
    const platform::vga::Page& Compose(int column, int row);
    // Where the composition was drawn last (page pixels; empty: none).
    const CompositionBox& Composed() const { return composed_; }

private:
    std::unique_ptr<platform::vga::Page> picture_ = std::make_unique<platform::vga::Page>();
    bool arrowShown_ = false;
    int arrowX_ = 0, arrowY_ = 0;
    std::string composition_;
    CompositionBox composed_;
};

}  // namespace hosts
