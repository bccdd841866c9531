// The host's own messages (the options, --help, the outputs, the window) in
// the user's language: English in the sources, translated through the message
// catalogue "kurvix" (po/ in the sources) when the locale asks for a language
// it has.  What the emulated PC shows is the program's own text and is never
// translated.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace hosts {

// The message in the user's language (the English text when there is no
// translation).  Every English text given here is collected into the
// catalogue by `make po`.  The first message of a run reads the user's
// locale for messages only (LC_MESSAGES: numbers, character classes and
// everything else stay as the program expects them) and opens the
// catalogue; a run that says nothing never does (a tenth of a render's
// start).
const char* Tr(const char* english);

// The system's reason for the error number, in the user's language as the
// messages are (strerror, after the catalogues are set up).
const char* SystemReason(int error);

// Marks a text for the catalogue where it is defined (in a table); it is
// translated where it is shown, with Tr.
constexpr const char* TrMark(const char* english) { return english; }

// The pattern with %s (or %1$s ... %9$s, for a translation that puts them in
// another order) replaced by the arguments; %% is a percent sign.
std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args);

}  // namespace hosts
