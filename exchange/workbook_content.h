// What the workbook reader gives back from an xlsx or ods file: one sheet's cells as the file
// holds them, before anything is made of them for a worksheet. The reader is a module of its own
// (exchange/workbook_reader/), loaded when a workbook is first read; this is the one interface
// between it and the program, so it holds only plain data.
#pragma once

#include <string>
#include <vector>

enum class WorkbookFileKind { Xlsx, Ods };

enum class SourceValueKind { Empty, Text, Number, Boolean, Error, Date };

// A value or a formula's cached result. Text: UTF-8. Number and Boolean (0 or 1): number. Error:
// text ("#DIV/0!"). Date: number is the xlsx serial day (days since 1899-12-30, the time as its
// fraction); an ods date or time value keeps its ISO text ("2024-01-15", "PT10H30M00S").
struct SourceValue {
  SourceValueKind kind = SourceValueKind::Empty;
  std::string text;
  double number = 0;
};

struct SourceCell {
  int col = 0; // 1-based: A1 is column 1, row 1
  int row = 0;
  SourceValue value;
  // The formula as the file writes it, its "=" or "of:=" taken off; empty for none. A cell of a
  // shared formula (xlsx) that gives only the group holds the group's first cell's formula, and
  // shared_from that cell, so that its references can be moved by the distance between them.
  std::string formula;
  int shared_from_col = 0;
  int shared_from_row = 0;
  bool array = false;
  std::string number_format; // xlsx: the cell's format code ("0.00"); empty for General
  std::string shown;         // ods: the text the file shows for the value
  std::string comment;       // UTF-8, the paragraphs joined by line feeds
};

struct SourceRange {
  int first_col = 0, first_row = 0, last_col = 0, last_row = 0;
};

struct SourceSheet {
  std::string name;
  std::vector<SourceCell> cells; // in reading order: row by row, left to right
  // Widths of the columns within the limits, in characters of the default font (xlsx's unit); 0
  // where the file gives none.
  std::vector<double> widths;
  std::vector<SourceRange> merged;
  // The first cell that holds something beyond the limits (col 0 when none); reading stops there.
  SourceCell beyond;
};

struct WorkbookRequest {
  std::string path;  // a host path
  std::string sheet; // UTF-8; empty for the first sheet
  int max_col = 0;   // the limits of the cells kept
  int max_row = 0;
};

struct WorkbookContent {
  WorkbookFileKind kind = WorkbookFileKind::Xlsx;
  std::vector<std::string> sheet_names;
  bool sheet_found = false;
  SourceSheet sheet;
  std::string error; // why the file could not be read; empty when it was
};

// The module's one function, found by this name.
using ReadWorkbookFunction = void (*)(const WorkbookRequest &request, WorkbookContent &content);
inline constexpr const char *READ_WORKBOOK_SYMBOL = "mta_read_workbook";
