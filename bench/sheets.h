// The two sheets that the benchmarks and the byte meter work on, as worksheet files.
#pragma once

#include <string>

// Every cell a formula: each sums the whole column to its left (column A sums G), 150 cells a sum.
std::string heaviest_sheet_file();
// 150 rows of six numbers with their @SUM in column G.
std::string typical_sheet_file();

// The same sheet in sc's file format (rows from 0, @sum over A0:F0), for measuring sc beside us.
std::string sc_sheet_file(const std::string &worksheet_file);
