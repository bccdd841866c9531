// Saving the form and reading the saved file back: the same form, the same
// screen.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "form/window_table.h"
#include "hosts/raw_keys.h"
#include "hosts/scripted_host.h"
#include "platform/dos_process.h"
#include "platform/files.h"
#include "platform/machine.h"
#include "platform/text.h"
#include "settings/main_form.h"
#include "settings/settings_file.h"
#include "settings/settings_writer.h"
#include "shell/shell.h"
#include "support.h"

namespace process = platform::process;
using settings::SavedForm;
using support::Sj;

namespace {

// Every byte and bit of the form that a settings file holds, and the Name.
std::string FormBytes() {
    std::string out;
    const auto text = [&](std::string_view t) {
        out += t;
        out += '\0';
    };
    const auto number = [&](double v) { out += std::to_string(std::bit_cast<std::uint64_t>(v)) + ' '; };
    text(form::Window(settings::kNameLine)->text.View());
    text(form::Window(settings::kFormulaLine)->text.View());
    const form::SubWindow* e = form::Window(settings::kAreaLine)->subWindows->entries;
    for (int i : {settings::kXHighEntry, settings::kXLowEntry, settings::kXTickEntry, settings::kYHighEntry,
                  settings::kYLowEntry, settings::kYTickEntry})
        number(e[i].realValue);
    text(e[settings::kXNameEntry].text.View());
    text(e[settings::kYNameEntry].text.View());
    for (int k = 0; k < settings::kCoefficientCount; ++k) {
        const form::WindowRecord& row = *form::Window(static_cast<std::uint16_t>(settings::kFirstCoefficientLine + k));
        text(row.pairName.View());
        text(row.pairText.View());
    }
    return out;
}

// Writes a form into the program's form, as if it had been typed.
void PutForm(const SavedForm& f) {
    form::Window(settings::kNameLine)->text = f.plotName.View();
    form::Window(settings::kFormulaLine)->text = f.formula.View();
    form::SubWindow* e = form::Window(settings::kAreaLine)->subWindows->entries;
    e[settings::kXHighEntry].realValue = f.x.high;
    e[settings::kXLowEntry].realValue = f.x.low;
    e[settings::kXTickEntry].realValue = f.x.tick;
    e[settings::kXNameEntry].text = f.x.name.View();
    e[settings::kYHighEntry].realValue = f.y.high;
    e[settings::kYLowEntry].realValue = f.y.low;
    e[settings::kYTickEntry].realValue = f.y.tick;
    e[settings::kYNameEntry].text = f.y.name.View();
    for (int k = 0; k < settings::kCoefficientCount; ++k) {
        form::WindowRecord& row = *form::Window(static_cast<std::uint16_t>(settings::kFirstCoefficientLine + k));
        row.pairName = f.rows[k].name.View();
        row.pairText = f.rows[k].expression.View();
    }
}

// The screen with the axis panel open: from the form's first wait (the Name
// selected), down to the Area line and Enter.
std::string ScreenWithTheAxisPanel() {
    support::Keys().SetKeys(support::kDown + support::kEnter);
    const platform::RunResult r = platform::RunProgram(shell::MainLoop);
    EXPECT_EQ(r.kind, process::EndKind::Keys);
    return support::Screen();
}

struct Saved {
    std::string bytes;
    std::string form;     // FormBytes() of the form that was saved
    std::string screen;   // its screen with the axis panel open
};

// The program started on `file` (provided as `name`), its form then changed
// by `change`, and saved.
template <class Change>
Saved StartChangeAndSave(const std::string& name, const std::string& file, bool utf8, Change change) {
    support::Boot({name});
    platform::files::Provide(name, file);
    Saved s;
    const platform::RunResult r = support::RunMain();
    EXPECT_EQ(r.kind, process::EndKind::Keys) << support::Row(0);
    if (r.kind != process::EndKind::Keys) return s;
    change();
    std::string fault;
    EXPECT_TRUE(settings::SettingsFileOfTheForm(utf8, s.bytes, fault)) << fault;
    s.form = FormBytes();
    s.screen = ScreenWithTheAxisPanel();
    return s;
}

// The saved file read back by the program, with the same Name typed.
void ExpectReadsBackAsSaved(const Saved& saved, const std::string& plotName, const std::string& context) {
    support::Boot({"saved.fx"});
    platform::files::Provide("saved.fx", saved.bytes);
    const platform::RunResult r = support::RunMain();
    ASSERT_EQ(r.kind, process::EndKind::Keys) << context << ": " << support::Row(0) << support::Row(1) << support::Row(2)
                                              << "\n" << platform::SjisToUtf8(saved.bytes);
    form::Window(settings::kNameLine)->text = plotName;   // the Name is not read back
    EXPECT_EQ(FormBytes(), saved.form) << context << "\n" << platform::SjisToUtf8(saved.bytes);
    EXPECT_EQ(ScreenWithTheAxisPanel(), saved.screen) << context;
}

std::string Example(const char* name) {
    std::ifstream in(std::string(KURVIX_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
    std::stringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

// Every example, saved in either encoding, reads back as the form it gave.
TEST(SettingsRoundTripTest, EveryExample) {
    for (const char* name : {"damped.fx", "erf.fx", "pole.fx", "throw.fx"}) {
        for (const bool utf8 : {false, true}) {
            const std::string plotName = Sj("例 ") + name;
            const Saved saved = StartChangeAndSave(name, Example(name), utf8, [&] {
                form::Window(settings::kNameLine)->text = plotName;
            });
            ASSERT_FALSE(saved.bytes.empty()) << name;
            ExpectReadsBackAsSaved(saved, plotName, std::string(name) + (utf8 ? " UTF-8" : " Shift-JIS"));
        }
    }
}

// ------------------------------------------------------------ random forms

class RandomForms {
public:
    explicit RandomForms(std::uint32_t seed) : rng_(seed) {}

    SavedForm Next(bool utf8) {
        SavedForm f;
        f.plotName = Text(Pick(30), kPrintable, false);
        do {
            f.formula = Text(Pick(82), kFormulaBytes, false);
        } while (!f.formula.Empty() && f.formula[0] == ' ');
        for (settings::SavedAxis* a : {&f.x, &f.y}) {
            a->high = Number();
            a->low = Number();
            a->tick = Number();
            a->name = Text(Pick(81), kAxisNameBytes, !utf8);
        }
        const int used = 1 + static_cast<int>(Pick(16));
        for (int k = 0; k < used; ++k) {
            std::string name(1, kUpper[Pick(kUpper.size())]);
            const std::size_t length = Pick(4) == 0 ? Pick(81) : Pick(8);
            while (name.size() < length) name += kNameBytes[Pick(kNameBytes.size())];
            f.rows[k].name = name;
            f.rows[k].expression = Text(Pick(81), kExpressionBytes, false);
        }
        return f;
    }

private:
    static constexpr std::string_view kUpper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static constexpr std::string_view kNameBytes = "ABCXYZabcxyz0129_";
    static constexpr std::string_view kPrintable =
        " !#$%&()*+-./0123456789:;<=>?@ABCXYZ[\\]^_`abcxyz{|}~'\",";
    static constexpr std::string_view kFormulaBytes = "XAB*+-/^()[]{}.0123456789ESinCosPAI ';:,\"\t";
    static constexpr std::string_view kAxisNameBytes = " -_()[]/*+.0123456789XYZxyzms,;:\t";
    static constexpr std::string_view kExpressionBytes = "XAB*+-/^()[]{}.0123456789ESinCosPAI'\"\t:";

    std::size_t Pick(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(rng_() % n); }

    // Up to `max` bytes of single bytes from `bytes` and Japanese, never a
    // double-byte character cut; with lineEnds, now and then a CR LF.
    std::string Text(std::size_t max, std::string_view bytes, bool lineEnds) {
        static const char* const kJapanese[] = {"あ", "時間", "ｱ", "ｶﾀｶﾅ", "Ｘ", "軸", "変位", "秒", "①", "―", "≒", "表"};
        std::string out;
        for (;;) {
            std::string piece;
            const std::size_t kind = Pick(10);
            if (kind < 3) piece = Sj(kJapanese[Pick(std::size(kJapanese))]);
            else if (kind == 3 && lineEnds) piece = "\r\n";
            else piece = std::string(1, bytes[Pick(bytes.size())]);
            if (out.size() + piece.size() > max) return out;
            out += piece;
        }
    }

    // Values of every kind that a settings file reads: small, decimal, huge,
    // tiny, signed zero, any bits within the reader's range.
    double Number() {
        switch (Pick(7)) {
        case 0: return static_cast<double>(static_cast<int>(Pick(20001)) - 10000);
        case 1: return (static_cast<double>(Pick(2000001)) - 1000000) / std::pow(10.0, static_cast<double>(Pick(8)));
        case 2: return Pick(2) ? 0.0 : -0.0;
        case 3: return std::uniform_real_distribution<double>(-1e4, 1e4)(rng_);
        case 4: return (Pick(2) ? 1 : -1) * std::uniform_real_distribution<double>(1, 10)(rng_) *
                       std::pow(10.0, static_cast<double>(static_cast<int>(Pick(614)) - 307));
        default: {
            for (;;) {
                const double v = std::bit_cast<double>((static_cast<std::uint64_t>(rng_()) << 32) | rng_());
                if (std::isfinite(v) && (std::fabs(v) >= 1e-307 && std::fabs(v) < 1e308)) return v;
            }
        }
        }
    }

    std::mt19937 rng_;
};

// A few hundred forms of every kind that a settings file holds, saved in
// either encoding, read back by the program: the same form to the bit, the
// same screen.
// Without a settings file the form holds placeholder rows C0 ... C?; the
// last six have names no settings file can hold.  Nobody set them, so the
// form saves without them and reads back with the other ten.
TEST(SettingsRoundTripTest, BuiltInFormSavesWithoutThePlaceholdersNoFileCanHold) {
    support::Boot();
    ASSERT_EQ(support::RunMain().kind, process::EndKind::Keys);
    std::string bytes, fault;
    ASSERT_TRUE(settings::SettingsFileOfTheForm(false, bytes, fault)) << fault;
    EXPECT_NE(bytes.find("\r\nC9=2.0\r\n"), std::string::npos) << platform::SjisToUtf8(bytes);
    EXPECT_EQ(bytes.find("C:="), std::string::npos) << platform::SjisToUtf8(bytes);

    support::Boot({"saved.fx"});
    platform::files::Provide("saved.fx", bytes);
    ASSERT_EQ(support::RunMain().kind, process::EndKind::Keys) << support::Row(0);
    EXPECT_EQ(std::string(form::Window(settings::kFormulaLine)->text.View()), "2*Sin(x)*Cos(y)^2");
    for (int k = 0; k < settings::kCoefficientCount; ++k) {
        const form::WindowRecord& row = *form::Window(static_cast<std::uint16_t>(settings::kFirstCoefficientLine + k));
        const std::string name(row.pairName.View()), text(row.pairText.View());
        EXPECT_EQ(name, k < 10 ? std::string(settings::DefaultCoefficientName(k)) : "") << k;
        EXPECT_EQ(text, k < 10 ? "2.0" : "") << k;
    }

    // A placeholder the user set again is the user's: refused with its row.
    support::Boot();
    ASSERT_EQ(support::RunMain().kind, process::EndKind::Keys);
    form::Window(settings::kFirstCoefficientLine + 12)->pairText = "3";
    EXPECT_FALSE(settings::SettingsFileOfTheForm(false, bytes, fault));
    EXPECT_NE(fault.find("coefficient row 13"), std::string::npos) << fault;
}

TEST(SettingsRoundTripTest, RandomForms) {
    RandomForms forms(20261219);
    const std::string start = "X\r\n1 0 1 'x'\r\n1 0 1 'y'\r\nA=1\r\n";
    int saved = 0;
    for (int round = 0; round < 300; ++round) {
        const bool utf8 = round % 2 == 1;
        const SavedForm f = forms.Next(utf8);
        const Saved s = StartChangeAndSave("start.fx", start, utf8, [&] { PutForm(f); });
        ASSERT_FALSE(s.bytes.empty()) << round;
        ExpectReadsBackAsSaved(s, std::string(f.plotName.View()), "round " + std::to_string(round));
        if (HasFailure()) return;
        ++saved;
    }
    EXPECT_EQ(saved, 300);
}

// Forms that settings files gave, files mutated byte by byte: each one that a
// settings file can hold reads back as itself; each refusal says why.
TEST(SettingsRoundTripTest, FormsOfMutatedFiles) {
    std::vector<std::string> seeds;
    for (const char* name : {"damped.fx", "erf.fx", "pole.fx", "throw.fx"}) seeds.push_back(Example(name));
    seeds.push_back("'c\r\n;d\r\n 'e\r\n1 0 1 'x\r\ny' 1e300 -1e-300 1 'y' A=1,B=2 C=3;comment\r\nD=X\t*2\r\n");
    const char favoured[] = "'\";:= ,/\r\n\x1A\x1E\t0123456789.+-eEAa_\x82\x83\xED";
    std::mt19937 rng(4242);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    int held = 0, refused = 0;
    for (int round = 0; round < 600; ++round) {
        std::string file = seeds[pick(seeds.size())];
        for (std::size_t e = 1 + pick(4); e > 0 && !file.empty(); --e) {
            const std::size_t at = pick(file.size());
            const char byte = pick(3) == 0 ? static_cast<char>(rng() % 256) : favoured[pick(sizeof favoured - 1)];
            if (pick(2)) file[at] = byte;
            else file.insert(at, 1, byte);
        }
        support::Boot({"m.fx"});
        platform::files::Provide("m.fx", file);
        if (support::RunMain().kind != process::EndKind::Keys) continue;   // the file's own error
        const bool utf8 = round % 2 == 1;
        std::string bytes, fault;
        if (!settings::SettingsFileOfTheForm(utf8, bytes, fault)) {
            EXPECT_FALSE(fault.empty());
            EXPECT_EQ(fault.find('\n'), std::string::npos) << fault;
            ++refused;
            continue;
        }
        Saved saved;
        saved.bytes = bytes;
        saved.form = FormBytes();
        saved.screen = ScreenWithTheAxisPanel();
        ExpectReadsBackAsSaved(saved, "", "round " + std::to_string(round));
        if (HasFailure()) return;
        ++held;
    }
    // Both kinds came up often enough to mean something.
    EXPECT_GT(held, 100);
    EXPECT_GT(refused, 10);
}

// ------------------------------------------------- at any wait of the program

// A host that saves the form at every wait, as the window's save key may.
class SavingHost : public hosts::ScriptedHost {
public:
    void Idle() override {
        std::string bytes, fault;
        if (settings::SettingsFileOfTheForm(waits % 2 == 1, bytes, fault)) {
            ++saved;
            last = bytes;
        } else {
            faults.push_back(fault);
        }
        ++waits;
        ScriptedHost::Idle();
    }
    int waits = 0, saved = 0;
    std::string last;
    std::vector<std::string> faults;
};

TEST(SettingsSaveAtAnyWaitTest, EveryWaitGivesTheFormAsItIsOrSaysWhy) {
    // A start-up error that waits for a key: there is no form yet.
    {
        SavingHost host;
        host.Keys(hosts::RawKeystrokes("k"));
        platform::MachineConfig config;
        config.host = &host;
        platform::ResetMachine(config);
        support::ResetModules();
        platform::files::Provide(settings::kDefaultFileName, "X\r\n1 0 1 'x'\r\n1 0 1 'y'\r\n" + std::string(89, 'N'));
        EXPECT_EQ(platform::RunProgram(shell::Main).kind, process::EndKind::Error);
        EXPECT_EQ(host.saved, 0);
        ASSERT_FALSE(host.faults.empty());
        EXPECT_EQ(host.faults[0], "the form is not there yet");
    }
    // The form's waits, the line editor's while the formula is typed, the
    // drawing's, the form's again.
    SavingHost host;
    std::string raw = "\rtest\r" + support::kUp + "\r";
    for (int i = 0; i < 20; ++i) raw += support::kDel;
    raw += "A*X\r";
    for (int i = 0; i < 19; ++i) raw += support::kDown;
    raw += "\r";   // Draw
    host.Keys(hosts::RawKeystrokes(raw));
    platform::MachineConfig config;
    config.host = &host;
    config.parameters = {"f.fx"};
    config.clock = platform::clock::DateTime{2026, 12, 19, 9, 5, 0};
    platform::ResetMachine(config);
    support::ResetModules();
    platform::files::Provide("f.fx", "Sin(X)\r\n1 0 1 'x'\r\n1 -1 1 'y'\r\nA=1\r\n");
    EXPECT_EQ(platform::RunProgram(shell::Main).kind, process::EndKind::Keys);
    EXPECT_GT(host.saved, 20);
    EXPECT_TRUE(host.faults.empty()) << host.faults[0];
    // The last wait saw the formula as typed, and the Name.
    EXPECT_NE(host.last.find("\nA*X"), std::string::npos) << host.last;
    EXPECT_NE(host.last.find("' Name test"), std::string::npos) << host.last;
}

}  // namespace
