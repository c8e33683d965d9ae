// Direct cell operations on the screen grid. Rows 1-25, columns 1-80; callers keep every
// rectangle inside the grid.
#pragma once

#include <string_view>

namespace kv::screen {

void QFILL(int row, int column, int height, int width, unsigned char ch, unsigned char attr);
void QSAVE(int row, int column, int height, int width, int storeIndex);
void QREST(int row, int column, int height, int width, int storeIndex);
void QTEXT(int row, int column, std::string_view text, unsigned char attr);
void QCENTRE(int row, int leftColumn, int rightColumn, std::string_view text, unsigned char attr);

}  // namespace kv::screen
