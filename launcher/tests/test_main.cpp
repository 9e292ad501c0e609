// The launcher's window-free parts need the toolkit's base library set up,
// and no display.
#include <gtest/gtest.h>
#include <wx/init.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  wxInitializer toolkit;
  if (!toolkit.IsOk()) return 1;
  return RUN_ALL_TESTS();
}
