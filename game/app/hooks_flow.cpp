// The game flow's hook: the demo step.
#include "app/hooks.h"
#include "machine/modules.h"
#include "app/pending.h"

void flow_register_hooks() { modules.demo_step = demo_step; }
