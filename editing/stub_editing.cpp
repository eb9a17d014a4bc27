// Placeholder until editing lands.
#include "editing/editing.h"
// Empty command bodies stand in for the editing layer; only reset_editing acts, putting the
// clipboard back to its initial state.
Clipboard clipboard;
void enter_or_paste() {}
void cell_entry() {}
void insert_row() {}
void delete_row() {}
void delete_data() {}
void copy_cell() {}
void move_cell() {}
void complete_copy() {}
void complete_move() {}
void reset_editing() { clipboard = Clipboard{}; }
