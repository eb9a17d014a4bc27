// A shared object that loads but holds none of libxlsxwriter's functions: the tests put it where
// the program looks for libxlsxwriter.so.4.
extern "C" {
int not_a_workbook_function() { return 0; }
}
