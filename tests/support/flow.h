// The game flow's tests' common ground: the sample game started as the Ui
// fixture does, with the second library's directory and RAD_ERED read as the
// title does, and the messages the flow shows in its balloons watched.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/ui.h"

class Flow : public Ui {
 protected:
  void SetUp() override;
};

// KX_KEYS items from a number of seconds after now on, one a second (the
// garage drops the keys typed while a car arrives). Setting a script ends a
// watch of the messages: call watch_messages after it.
void script_later(int seconds, const std::vector<std::string>& items);

// From now on, records each of these messages whose first line shows in a
// speech balloon while the game waits (scripted input keeps running).
void watch_messages(const std::vector<int16_t>& numbers);
// The messages seen since watch_messages, in order.
const std::vector<int16_t>& messages_seen();
// The flow's messages of the sample.
const std::vector<int16_t>& flow_messages();
