// korvex-enhanced: plays Korvex from the player's own DOS executable.
#include "app/startup.h"

int main(int argc, char** argv) { return startup_main(argc, argv); }
