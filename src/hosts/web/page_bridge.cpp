/*
 * Carries the host's calls out to JavaScript: each C++ function forwards to an EM_JS stub of the
 * same purpose, whose body runs in the page, and only the wait suspends the program.
 */
#include "hosts/web/page_bridge.h"

#include <emscripten.h>

// Each function calls the page object that the page's script set up as
// Module.kurvixPage before the program started.
EM_ASYNC_JS(void, kurvix_page_wait, (int timeoutMs), { await Module.kurvixPage.wait(timeoutMs); });
// Needs no page object. The result has fractions of a millisecond.
EM_JS(double, kurvix_page_now, (), { return performance.now(); });
// The pointer arrives in JavaScript as a plain byte offset into the program's memory, where 640 x
// 480 x 4 = 1228800 bytes are the picture.
EM_JS(void, kurvix_page_show, (const std::uint8_t* rgba), { Module.kurvixPage.show(rgba); });
EM_JS(void, kurvix_page_tone_on, (int hz), { Module.kurvixPage.toneOn(hz); });
EM_JS(void, kurvix_page_tone_off, (), { Module.kurvixPage.toneOff(); });
EM_JS(void, kurvix_page_place_input, (int x, int y, int w, int h), { Module.kurvixPage.placeInput(x, y, w, h); });
EM_JS(void, kurvix_page_arrow_shown, (int shown), { Module.kurvixPage.arrowShown(shown !== 0); });
EM_JS(void, kurvix_page_ended, (int kind), { Module.kurvixPage.ended(kind); });
EM_JS(void, kurvix_page_started, (), { Module.kurvixPage.started(); });
EM_JS(void, kurvix_page_printed, (), { Module.kurvixPage.printed(); });

namespace hosts::web::page {

// The script can call the exported functions during this wait, so callers must recheck their state
// afterwards.
void Wait(int timeoutMs) { kurvix_page_wait(timeoutMs); }
double Now() { return kurvix_page_now(); }
void Show(const std::uint8_t* rgba) { kurvix_page_show(rgba); }
void ToneOn(int frequencyHz) { kurvix_page_tone_on(frequencyHz); }
void ToneOff() { kurvix_page_tone_off(); }
void PlaceInput(int x, int y, int width, int height) { kurvix_page_place_input(x, y, width, height); }
// The flag crosses as 1 or 0; the stub's comparison makes it a JavaScript boolean again.
void ArrowShown(bool shown) { kurvix_page_arrow_shown(shown ? 1 : 0); }
void Ended(int kind) { kurvix_page_ended(kind); }
void Started() { kurvix_page_started(); }
void Printed() { kurvix_page_printed(); }

}  // namespace hosts::web::page
