// The game flow's hooks: the demo step, and the stand-ins of the services the
// flow calls whose modules are not built yet.
#include "app/hooks.h"
#include "app/pending.h"
#include "machine/modules.h"

void flow_register_hooks() {
  modules.demo_step = demo_step;
  pending_register();
}
