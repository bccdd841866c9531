/*
 * Keeps a separate graphState that InitGraphState resets; the setting, mapping and drawing
 * functions ignore their arguments and change nothing, while the two label formatters return an
 * empty text and so need a buffer of at least one byte.
 */
#include "graph/graphxyc.h"
// TODO(stub)
namespace graphxyc {
GraphState graphState;
void InitGraphState() { graphState = GraphState{}; }
void SetPlotArea(std::int16_t, std::int16_t, std::int16_t, std::int16_t) {}
void SetWorldRanges(double, double, double, double, double, double) {}
void SetAxisNames(std::string_view, std::string_view) {}
void ComputeMappingX() {}
void ComputeMappingY() {}
void DrawAxes(bool) {}
void MovePen(double, double) {}
void DrawLineTo(double, double, std::int16_t) {}
void DrawAnkText(std::int16_t, std::int16_t, std::string_view, std::int16_t) {}
void DrawText(std::int16_t, std::int16_t, std::string_view, std::int16_t) {}
void FormatIntegerLabel(double, char* text, std::size_t) { text[0] = 0; }
void FormatTickLabel(double, char* text, std::size_t) { text[0] = 0; }
}
