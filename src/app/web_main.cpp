// Kurvix in a web page: the program on the emulated PC, run by the web host
// for as long as the page is open.
#include "hosts/web/web_host.h"
#include "settings/settings_writer.h"
#include "shell/shell.h"

int main() {
    hosts::web::RunPage(shell::Main, settings::SettingsFileOfTheForm);
    return 0;
}
