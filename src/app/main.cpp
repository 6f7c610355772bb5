/*
 * Passes the process arguments to hw::app::main and returns its result.
 */
#include "app/Commands.h"

int main(int argc, char** argv) { return hw::app::main(argc, argv); }
