// Direct cell operations on the screen grid. Rows 1-25, columns 1-80; callers keep every
// rectangle inside the grid.
#pragma once

#include <string_view>

#include "screen/screen.h"

namespace kv::screen {

void QFILL(Screen& screen, int row, int column, int height, int width, unsigned char ch,
           unsigned char attr);
// Into the screen's save store from `storeIndex` on, and back.
void QSAVE(Screen& screen, int row, int column, int height, int width, int storeIndex);
void QREST(Screen& screen, int row, int column, int height, int width, int storeIndex);
void QTEXT(Screen& screen, int row, int column, std::string_view text, unsigned char attr);
void QCENTRE(Screen& screen, int row, int leftColumn, int rightColumn, std::string_view text,
             unsigned char attr);

}  // namespace kv::screen
