// The whole process back to where a new run starts: the state every test
// begins from, so that tests pass in any order and in one process.
#pragma once

// The machine image cleared, no code pointers, no open files, the modules'
// hooks as the program installs them, the fatal hook and video memory at
// their defaults, the key map's defaults, the real clock at the host's starting
// timer rate with no tick, keyboard, pointer or script handler, no exit steps, the
// speaker at power-on with no listener and full volumes, no scripted input,
// and the enhanced view's drawing state of a new run.
void process_reset();
