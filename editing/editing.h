// Layer editing/, above grid/: the commands that change cell texts.
//
// Cell entry and the row and cell commands: insert and delete rows, delete, copy and move cells.
#pragma once

#include "core/strvar.h"

// The clipboard of copy and move: the cell's text, its value and the source's column and row as
// decimal texts, each in a field of this many bytes.
constexpr size_t CLIPBOARD_FIELD_CAPACITY = 78;
struct Clipboard {
  StrVar<CLIPBOARD_FIELD_CAPACITY> clip_text;
  StrVar<CLIPBOARD_FIELD_CAPACITY> clip_value;
  StrVar<CLIPBOARD_FIELD_CAPACITY> clip_source_col;
  StrVar<CLIPBOARD_FIELD_CAPACITY> clip_source_row;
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
