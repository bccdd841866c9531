// The web host: the program in a web page.  The page is drawn into the
// page's canvas, keys come from the browser's keyboard events and the input
// method's composition, the beep sounds through Web Audio, and the program's
// waits pause its code while the browser goes on (nothing runs while the
// program waits for a key).  What a person does in the page beyond typing
// (opening a settings file, an example, the downloads) reaches the host
// through the functions the page's script calls (web_exports.cpp).
#pragma once

#include "hosts/host_options.h"
#include "hosts/session.h"

namespace hosts::web {

// Runs the program in the page, start after start, for as long as the page
// is open: a new start comes when the page opens a settings file or an
// example, or with a key after the program ended.
void RunPage(ProgramEntry entry, SettingsText settingsText);

}  // namespace hosts::web
