#include "hosts/messages.h"

#include <libintl.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <vector>

#include "hosts/program_files.h"

namespace hosts {

namespace {

constexpr const char* kDomain = "kurvix";

void SetUpMessages() {
    std::setlocale(LC_MESSAGES, "");
    bindtextdomain(kDomain, LocaleDir().c_str());
    // The messages are UTF-8 whatever the locale's character set, as the
    // program's own messages on standard error are.
    bind_textdomain_codeset(kDomain, "UTF-8");
    // The system's reasons (strerror) come from the C library's own
    // catalogue: in UTF-8 too, also when the character set of the locale is
    // not.
    bind_textdomain_codeset("libc", "UTF-8");
}

// Once a run; errno is kept, since a message often comes with its reason.
void EnsureMessages() {
    const int saved = errno;
    static const bool ready = (SetUpMessages(), true);
    (void)ready;
    errno = saved;
}

}  // namespace

const char* Tr(const char* english) {
    EnsureMessages();
    return dgettext(kDomain, english);
}

const char* SystemReason(int error) {
    EnsureMessages();
    return std::strerror(error);
}

std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args) {
    const std::vector<std::string_view> list(args);
    std::string out;
    std::size_t next = 0;  // the argument of the next plain %s
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c != '%' || i + 1 >= pattern.size()) {
            out += c;
            continue;
        }
        const char d = pattern[i + 1];
        if (d == '%') {
            out += '%';
            ++i;
        } else if (d == 's') {
            if (next < list.size()) out += list[next];
            ++next;
            ++i;
        } else if (d >= '1' && d <= '9' && i + 3 < pattern.size() && pattern[i + 2] == '$' &&
                   pattern[i + 3] == 's') {
            const std::size_t n = static_cast<std::size_t>(d - '1');
            if (n < list.size()) out += list[n];
            i += 3;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace hosts
