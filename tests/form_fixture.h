// The fixture of the form's tests: a booted machine with the window table
// started, small forms and panels to set up, the key loop run on a key
// script, and the screen read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/dos_process.h"
#include "platform/vga.h"
#include "support.h"
#include "form/form_keys.h"
#include "form/form_testing.h"
#include "form/window_table.h"

namespace form_fixture {

// Row r of the console from column `from` on, as UTF-8.
inline std::string RowFrom(int r, int from) {
    const std::string row = support::Row(r);
    return row.size() > static_cast<std::size_t>(from) ? row.substr(static_cast<std::size_t>(from)) : std::string();
}

// The form's state, for a test to set up and check.
inline form::FormState& State() { return form::FormStateForTesting(); }

inline std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

inline bool CellHasColour(int column, int row, int colour) {
    for (int y = row * 16; y < row * 16 + 16; ++y)
        for (int x = column * 8; x < column * 8 + 8; ++x)
            if (platform::vga::ReadPixel(x, y) == colour) return true;
    return false;
}

class FormFixture : public ::testing::Test {
protected:
    void SetUp() override {
        support::Boot();
        form::InitWindows();
    }

    // Runs the key loop on a key script: the selection, or nothing when the
    // script ran out first.
    static std::optional<form::FormSelection> Run(const std::string& keys) {
        support::Keys().SetKeys(keys);
        form::FormSelection s{99, 99};
        try {
            form::RunForm(s);
        } catch (const platform::process::Ended&) {
            return std::nullopt;
        }
        return s;
    }

    // A form of `count` windows in one column from row 2, each a plain
    // integer line labelled "Wn".
    static void SmallForm(int count) {
        form::SetFormLayout(0, 2, 27, 26, 1);
        State().lastWindow = static_cast<std::uint16_t>(count - 1);
        for (int i = 0; i < count; ++i) {
            form::WindowRecord& w = *form::Window(static_cast<std::uint16_t>(i));
            w.label = "W" + std::to_string(i);
            w.kind = form::IntegerField;
            w.intValue = static_cast<std::int16_t>(i);
            w.width = 17;
        }
    }

    // Gives window `window` a one-column panel at (x, y) with `count` entries.
    static form::SubWindowBlock& Panel(std::uint16_t window, int count, std::uint16_t x = 30,
                                       std::uint16_t y = 4) {
        form::CreateSubWindows(window);
        form::InitSubWindows(window, x, y);
        form::Window(window)->hasSubWindows = true;
        form::SubWindowBlock& b = *form::Window(window)->subWindows;
        b.rowsPerColumn = 16;
        b.columnWidth = 19;
        b.lastIndex = static_cast<std::uint16_t>(count - 1);
        return b;
    }
};

}  // namespace form_fixture
