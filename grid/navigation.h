// Cursor movement, paging, jumps and searches on the worksheet.
#pragma once

#include "core/strvar.h"

extern StrVar<40> search_word;

void cursor_down();
void cursor_up();
void cursor_right();
void cursor_left();
void page_down();
void page_up();
void go_to_row(int row);
void jump_to_top();
void jump_to_end();
void jump_prompt();
void search_down_prompt();
void search_up_prompt();
void search_down();
void search_up();
