/*
 * These readers take nothing from the file and leave their arguments unchanged.
 */
#include "settings/mydskio.h"
// TODO(stub)
namespace mydskio {
bool ReadLine(int, char*, std::size_t) { return false; }
void ReadRealNum(int, double&, bool&, bool&) {}
void ReadNumberToken(int, char*, bool&, bool&) {}
}
