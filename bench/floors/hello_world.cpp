// The start-up floor of a C++ program: the process, the C++ runtime, one
// line written.
#include <iostream>

int main() {
    std::cout << "hello, world\n";
    return 0;
}
