// Direct cell operations on the screen grid. Rows 1-25, columns 1-80; callers keep every
// rectangle inside the grid.
#pragma once

#include <span>
#include <string_view>

#include "platform/grid.h"

#include "screen/screen.h"

namespace kv::screen {

void QFILL(Screen& screen, int row, int column, int height, int width, unsigned char ch,
           unsigned char attr);
// The rectangle's cells into `saved` row by row, and back; `saved` holds height x width cells.
void QSAVE(const Screen& screen, int row, int column, int height, int width,
           std::span<platform::Cell> saved);
void QREST(Screen& screen, int row, int column, int height, int width,
           std::span<const platform::Cell> saved);
void QTEXT(Screen& screen, int row, int column, std::string_view text, unsigned char attr);
void QCENTRE(Screen& screen, int row, int leftColumn, int rightColumn, std::string_view text,
             unsigned char attr);

}  // namespace kv::screen
