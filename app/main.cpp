// The process entry point: the real terminal and host, then the program.
#include "app/program.h"

int main(int argc, char **argv) { return mta_main(argc, argv); }
