// Layer editing/, above grid/: the commands that change cell texts.
//
// Cell entry and the row and cell commands: insert and delete rows, delete, copy and move cells.
#pragma once

#include "core/strvar.h"

// The clipboard of copy and move.
struct Clipboard {
  StrVar<78> clip_text;
  StrVar<78> clip_value;
  StrVar<78> clip_source_col;
  StrVar<78> clip_source_row;
};
extern Clipboard clipboard;

void enter_or_paste();
void cell_entry();
void insert_row();
void delete_row();
void delete_data();
void copy_cell();
void move_cell();
void complete_copy();
void complete_move();
